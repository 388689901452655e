#ifndef ULVZOOMFIT_H
#define ULVZOOMFIT_H

#include <QRectF>
#include <QSizeF>

namespace ULV {

// The fitted zoom never goes beyond these, in percent: a tiny image is not
// blown up past the largest zoom step, a huge one not shrunk to nothing.
constexpr double MinFitZoom = 1.0;
constexpr double MaxFitZoom = 600.0;

// The zoom in percent at which `content` (scene units) fits whole into
// `available` (device pixels), rounded down to a hundredth of a percent so that
// it never overflows by rounding; clamped to MinFitZoom..MaxFitZoom. 100 when
// either size is empty.
double fitZoom(const QSizeF &content, const QSizeF &available);

// What "zoom to area" fits: the area's box with a margin of a tenth of its size
// on every side (at least 4 pixels), so that its outline and handles show.
QRectF areaFitRect(const QRectF &box);

} // namespace ULV

#endif // ULVZOOMFIT_H
