#ifndef ULVSCENE_H
#define ULVSCENE_H

#include <QGraphicsScene>

class QGraphicsView;
class QMenu;
class ULVModel;

// The canvas shown in the main window's central view. (Frame only.)
class ULVScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit ULVScene(QGraphicsView *view);

    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }

Q_SIGNALS:
    void mouseMoved(int x, int y);
    void zoomRequested(int delta);

private:
    QGraphicsView *m_view = nullptr;
    QMenu *m_contextMenu = nullptr;
};

#endif // ULVSCENE_H
