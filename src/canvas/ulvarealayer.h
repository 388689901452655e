#ifndef ULVAREALAYER_H
#define ULVAREALAYER_H

#include <QGraphicsItem>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <functional>

class ULVSceneItem;

// One picture of many areas, painted once at the view's scale and blitted at
// every repaint. With thousands of areas on screen the view's own work for
// each item (and each antialiased fill) costs far more than the blit; the
// areas taken in paint nothing themselves (ItemHasNoContents) but stay in the
// scene for the mouse, the index and their handles.
//
// The layer lies under every area that paints itself: the scene keeps the
// current area and whatever comes after it and overlaps it out of the layer,
// so the stacking the user sees is unchanged. A changed area repaints only its
// old and new places in the picture; another scale or other render hints
// repaint it all. Where the view's transform is not a plain scale on whole
// device pixels, or the picture would be too large, the layer paints its
// areas directly.
class ULVAreaLayer : public QGraphicsItem
{
public:
    // Largest picture, in device pixels (16 MB).
    static constexpr qint64 MaxPixels = 4 * 1024 * 1024;

    // liveAreaChanged: called after any area of the layer, painted by it or
    // not (see ULVSceneItem::setLayer), changed its place or look.
    explicit ULVAreaLayer(std::function<void()> liveAreaChanged);
    ~ULVAreaLayer() override;

    // Whether a picture of areas within `sceneBounds` at `scale` has at most
    // maxPixels device pixels.
    static bool fits(const QRectF &sceneBounds, double scale, qint64 maxPixels = MaxPixels);

    // Called by the areas (see ULVSceneItem::setLayer).
    void takeArea(ULVSceneItem *area);
    void releaseArea(ULVSceneItem *area);
    void areaChanged(ULVSceneItem *area);

    // The scale of the view, which sets how far beyond its areas' outlines
    // the layer paints.
    void setViewScale(double scale);

    // While many areas come and go at once (a new zoom, another mode), the
    // layer notes no single places: the whole picture is painted again after.
    void setBulkChange(bool on);
    // Whether the picture will be painted whole at the next paint anyway
    // (never painted, or at another scale than the view's).
    bool pictureOutdated() const { return m_picture.isNull() || m_scaleX != m_viewScale || m_scaleY != m_viewScale; }

    // The areas in the picture, for tests and the benchmark.
    int areaCount() const { return m_count; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    // Notes where a layered area now is and marks that place to be painted.
    void place(ULVSceneItem *area);
    // Marks a scene rectangle of the picture to be painted again.
    void invalidate(const QRectF &sceneRect);
    void repaintDirty();
    // Paints the layer's areas meeting sceneRect, in stacking order.
    void paintAreas(QPainter *painter, const QRectF &sceneRect, const QTransform &sceneToDevice) const;
    static QRectF reach(const QRectF &sceneRect, double scale);

    std::function<void()> m_liveAreaChanged;
    int m_count = 0;
    double m_viewScale = 1.0;
    bool m_bulkChange = false;
    QRectF m_bounds;        // holds the places of every area taken in
    QImage m_picture;       // device pixels m_device, premultiplied
    QRect m_device;         // the picture's place, the scene origin at 0,0
    double m_scaleX = 0.0;
    double m_scaleY = 0.0;
    QPainter::RenderHints m_hints;
    QRegion m_dirty;        // picture pixels to paint again
};

#endif // ULVAREALAYER_H
