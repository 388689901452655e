/*
 * Computes the zoom at which a content fits a view, and the widened box to fit for a single area.
 */
#include "ulvzoomfit.h"

#include <algorithm>
#include <cmath>

namespace ULV {

double fitZoom(const QSizeF &content, const QSizeF &available)
{
    // Written as !(x > 0) so that NaN is caught along with zero and negative sizes.
    if (!(content.width() > 0) || !(content.height() > 0) || !(available.width() > 0)
        || !(available.height() > 0))
        return 100.0;
    const double scale = std::min(available.width() / content.width(), available.height() / content.height());
    // 300 by 100 into 200 by 100 gives a scale of 0.6666..., floored to 66.66 percent.
    const double percent = std::floor(scale * 100.0 * 100.0) / 100.0;
    if (!std::isfinite(percent))
        return 100.0;
    return std::clamp(percent, MinFitZoom, MaxFitZoom);
}

QRectF areaFitRect(const QRectF &box)
{
    const QRectF r = box.normalized();
    // A box of 100 by 20 gets margins of 10 and 4.
    const double mx = std::max(4.0, r.width() / 10.0);
    const double my = std::max(4.0, r.height() / 10.0);
    return r.adjusted(-mx, -my, mx, my);
}

} // namespace ULV
