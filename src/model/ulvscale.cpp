/*
 * Resizes a map in memory by multiplying the areas' coords and the image's width and height by one
 * factor. scaleFactorForWidth turns a wanted width into that factor, and scaleModel applies it in
 * two passes. The first pass works out every new text into local lists, and the second writes them
 * to the items, their scene items and the image attributes. A number that does not fit therefore
 * stops the work before the document is touched.
 */
#include "ulvscale.h"

#include <QVector>

#include <cmath>
#include <limits>

#include "ulv.h"
#include "ulvgeometry.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"
#include "ulvsvgwriter.h"

namespace {

// The scaled whole number, or false when it leaves the range our coords
// reader takes.
bool scaled(double value, double factor, int *result)
{
    const double product = value * factor;
    // The limit is tested before rounding: 2147483646.7 passes and still rounds to a value an int
    // can hold.
    if (!std::isfinite(product) || std::abs(product) >= double(std::numeric_limits<int>::max()))
        return false;
    *result = roundHalfAway(product);
    return true;
}

} // namespace

double scaleFactorForWidth(const ULVModel &model, double width)
{
    const double natural = mapImageSize(model).width();
    // Written as negated comparisons so that NaN is refused too. The 0 returned here is a factor
    // scaleModel rejects.
    if (!(natural > 0) || !(width > 0) || !std::isfinite(width))
        return 0.0;
    return width / natural;
}

bool scaleModel(ULVModel &model, double factor, QString *errorMessage)
{
    const auto fail = [errorMessage](const QString &message) {
        if (errorMessage)
            *errorMessage = message;
        return false;
    };
    if (!std::isfinite(factor) || !(factor > 0))
        return fail(QStringLiteral("the factor must be a number above zero"));

    // Everything is computed first, so that a failure changes nothing.
    const QVector<ULVItem *> items = model.items();
    // Holds one text per item in the same order, because the second pass matches them by index.
    QStringList coords;
    coords.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        CoordValues values;
        if (!readCoordValues(items.at(i)->attribute(ULV::ATTR_COORDS), &values)) {
            coords << items.at(i)->attribute(ULV::ATTR_COORDS); // nothing to scale: kept
            continue;
        }
        QString text;
        for (const double value : values) {
            int result = 0;
            // With factor 1.5, "10,20,5" becomes 15, 30 and 7.5, written as "15,30,8".
            if (!scaled(value, factor, &result))
                return fail(QStringLiteral("area %1: a scaled coordinate is too large").arg(i + 1));
            if (!text.isEmpty())
                text += u',';
            text += QString::number(result);
        }
        coords << text;
    }
    QString sizes[2];
    const QString names[2] = {ULV::ATTR_WIDTH, ULV::ATTR_HEIGHT};
    for (int k = 0; k < 2; ++k) {
        const QString value = model.imageAttribute(names[k]);
        const auto number = ULV::htmlNumber(value);
        // An empty or non-numeric size is carried over as it is.
        if (value.isEmpty() || !number) {
            sizes[k] = value;
            continue;
        }
        int result = 0;
        if (!scaled(*number, factor, &result))
            return fail(QStringLiteral("the image's %1 scaled is too large").arg(names[k]));
        sizes[k] = QString::number(result);
    }

    for (int i = 0; i < items.size(); ++i) {
        ULVItem *item = items.at(i);
        item->setAttribute(ULV::ATTR_COORDS, coords.at(i));
        // An item may have no scene item; where there is one, it must get the same coords as the
        // attribute.
        if (item->sceneItem())
            item->sceneItem()->setCoords(coords.at(i));
    }
    const QMap<QString, QString> image = model.imageAttributes();
    for (int k = 0; k < 2; ++k) {
        // Only attributes already present are set, so scaling never adds a width or height.
        if (image.contains(names[k]))
            model.setImageAttribute(names[k], sizes[k]);
    }
    return true;
}
