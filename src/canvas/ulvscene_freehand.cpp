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
    m_gesture = Gesture::FreeHand;
}

int freeHandSamplingPeriod(int smoothingLevel)
{
    // The most smoothed level keeps the most vertices. A level outside the
    // menu must not make the period zero or negative.
    return qMax(1, 4 + 2 * smoothingLevel);
}

void ULVScene::sampleFreeHand(double x, double y)
{
    ++m_moveCount;
    if (m_moveCount % samplingPeriod() != 0)
        return;
    addRubberLine(QPointF(m_lastX, m_lastY), QPointF(x, y));
    m_points.append(QPointF(x, y));
    m_lastX = x;
    m_lastY = y;
}
