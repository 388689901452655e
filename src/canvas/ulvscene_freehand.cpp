// Freehand capture: while the button is held the canvas keeps one vertex every
// N mouse moves, N being chosen by the document's smoothing level; on release
// the vertices become a polygon area, exactly as with the polygon tool.
#include "ulvscene.h"

#include <QGraphicsLineItem>

void ULVScene::startFreeHand()
{
    m_lastX = m_pressX;
    m_lastY = m_pressY;
    m_points.append(QPointF(m_pressX, m_pressY));
    m_drawing = true;
}

int ULVScene::freeHandPeriod() const
{
    // Levels 0 to 3 give 4, 6, 8 and 10 moves per vertex; a level outside the
    // menu must not make the period zero or negative.
    return qMax(1, 10 - m_samplingValue);
}

void ULVScene::sampleFreeHand(double x, double y)
{
    ++m_moveCount;
    if (m_moveCount % freeHandPeriod() != 0)
        return;
    addRubberLine(QPointF(m_lastX, m_lastY), QPointF(x, y));
    m_points.append(QPointF(x, y));
    m_lastX = x;
    m_lastY = y;
}
