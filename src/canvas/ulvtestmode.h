#ifndef ULVTESTMODE_H
#define ULVTESTMODE_H

#include <QCursor>
#include <QGraphicsObject>
#include <QPainterPath>
#include <QObject>
#include <QPointer>
#include <QVector>

#include "ulvgeometry.h"
#include "ulvhittester.h"

class QGraphicsScene;
class QGraphicsView;
class ULVModel;

// What test mode draws over the canvas: the area a click would activate,
// filled, and the outlines of the areas it hides at that point, dashed.
class ULVTestOverlay : public QGraphicsObject
{
    Q_OBJECT
public:
    void show(const ULV::Shape &winner, const QVector<ULV::Shape> &hidden, const QSizeF &imageSize);
    void clear();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

private:
    QPainterPath m_winner;
    QVector<QPainterPath> m_hidden;
    QRectF m_bounds;
};

// Test mode: while on, the canvas edits nothing and answers the question a
// visitor's mouse asks instead: which area would a click here activate? The
// answer comes from the same hit tester as the checker's, at the whole pixel
// a browser reports for that mouse position. The area is highlighted, the
// cursor becomes a pointing hand over a link, a tooltip gives the area's title
// (or alt) and href, and hovered() tells the href to the status bar.
//
// It sits on the scene as an event filter, so the canvas's own tools never see
// a press while it is on. The overlay item is kept by the scene while shown;
// a canvas refresh may take it out, and it is put back at the next move.
class ULVTestMode : public QObject
{
    Q_OBJECT
public:
    ULVTestMode(QGraphicsScene *scene, QGraphicsView *view);
    ~ULVTestMode() override;

    bool isActive() const { return m_active; }
    void setActive(bool on);
    // The document whose areas are tried; read again at the next move.
    void setModel(ULVModel *model);

    // The area a click at scene point p activates (-1: none), with the areas
    // it hides there; what a mouse move shows.
    int hoverAt(const QPointF &scenePoint);
    int hoveredArea() const { return m_hovered; }
    QVector<int> hiddenAreas() const { return m_hidden; }
    ULVTestOverlay *overlay() const { return m_overlay.data(); }

Q_SIGNALS:
    // The href under the mouse (empty over no area or an area without link).
    void hovered(const QString &href);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshHits();
    void hideOverlay();

    QPointer<QGraphicsScene> m_scene; // not owned
    QPointer<QGraphicsView> m_view;   // not owned
    QPointer<ULVModel> m_model;
    quint64 m_hitsRevision = 0;    // document revision the hit tester was built from
    const ULVModel *m_hitsModel = nullptr;
    ULVHitTester m_hits;
    bool m_active = false;
    int m_hovered = -1;
    QVector<int> m_hidden;
    QPointer<ULVTestOverlay> m_overlay; // in the scene while shown, see the class comment
    QCursor m_savedCursor;
};

#endif // ULVTESTMODE_H
