#include "ulvscene.h"

#include <QGraphicsView>

ULVScene::ULVScene(QGraphicsView *view)
    : QGraphicsScene(view)
    , m_view(view)
{
    view->setMouseTracking(true);
}
