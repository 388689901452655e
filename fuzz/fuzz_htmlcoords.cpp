// The browsers' reading of shape and coords: any text gives a list of finite
// numbers (never -0), a shape that agrees with the numbers, and hit tests that
// neither crash nor hang.
#include "fuzz_common.h"
#include "ulvgeometry.h"

#include <cmath>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size);
    // The first line is the shape attribute, the rest the coords.
    const qsizetype lineEnd = text.indexOf(u'\n');
    const QStringView shape = lineEnd < 0 ? QStringView() : QStringView(text).left(lineEnd);
    const QStringView coords = lineEnd < 0 ? QStringView(text) : QStringView(text).mid(lineEnd + 1);

    const QVector<double> numbers = ULV::htmlNumberList(coords);
    for (double value : numbers)
        FUZZ_ASSERT(std::isfinite(value) && !(value == 0.0 && std::signbit(value)));
    // Reading again what the numbers print as gives the same numbers.
    QString printed;
    for (double value : numbers)
        printed += QString::number(value, 'g', 17) + u',';
    FUZZ_ASSERT(ULV::htmlNumberList(printed) == numbers);

    const ULV::Shape area = ULV::htmlShape(shape, coords);
    if (!area.empty && area.kind == ULV::PolyShape)
        FUZZ_ASSERT(area.polygon.size() == numbers.size() / 2 && area.polygon.size() >= 3);
    if (!area.empty && area.kind == ULV::CircleShape)
        FUZZ_ASSERT(area.radius > 0);
    if (!area.empty && area.kind == ULV::RectShape)
        FUZZ_ASSERT(area.rect.left() <= area.rect.right() && area.rect.top() <= area.rect.bottom());
    for (double value : numbers) {
        ULV::shapeContains(area, QPointF(value, value), QSizeF(100, 100));
        if (area.empty)
            FUZZ_ASSERT(!ULV::shapeContains(area, QPointF(value, value), QSizeF(100, 100)));
    }
    return 0;
}
