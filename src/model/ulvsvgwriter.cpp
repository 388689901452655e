#include "ulvsvgwriter.h"

#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <optional>

#include "ulv.h"
#include "ulvgeometry.h"
#include "ulvitem.h"
#include "ulvmodel.h"

namespace {

// Escapes text for an attribute value in double quotes or for element text.
// Control characters XML cannot hold are left out.
QString xmlEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1StringView("&amp;"); break;
        case u'<': out += QLatin1StringView("&lt;"); break;
        case u'>': out += QLatin1StringView("&gt;"); break;
        case u'"': out += QLatin1StringView("&quot;"); break;
        case u'\t': out += QLatin1StringView("&#9;"); break;
        case u'\n': out += QLatin1StringView("&#10;"); break;
        case u'\r': out += QLatin1StringView("&#13;"); break;
        default:
            if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                out += c;
        }
    }
    return out;
}

QString number(double value)
{
    return formatCoordinate(value);
}

void appendAttribute(QString &out, QLatin1StringView name, const QString &value)
{
    out += u' ';
    out += name;
    out += QLatin1StringView("=\"");
    out += xmlEscaped(value);
    out += u'"';
}

// The SVG element of a shape, or an empty text when no click can reach it.
QString shapeElement(const ULV::Shape &shape, const QSizeF &imageSize)
{
    if (shape.kind == ULV::DefaultShape) {
        return QStringLiteral("<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" fill=\"transparent\"/>")
            .arg(number(imageSize.width()), number(imageSize.height()));
    }
    if (shape.empty)
        return {};
    switch (shape.kind) {
    case ULV::CircleShape:
        return QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"transparent\"/>")
            .arg(number(shape.centre.x()), number(shape.centre.y()), number(shape.radius));
    case ULV::PolyShape: {
        QString points;
        for (const QPointF &p : shape.polygon) {
            if (!points.isEmpty())
                points += u' ';
            points += number(p.x()) + u',' + number(p.y());
        }
        // Browsers fill area polygons by the even-odd rule.
        return QStringLiteral("<polygon points=\"%1\" fill=\"transparent\" fill-rule=\"evenodd\"/>").arg(points);
    }
    default:
        // An area's outline belongs to it; a rectangle of zero width still
        // catches clicks on its line in a map, but has nothing to paint in
        // SVG, so it is given a hairline stroke that catches them instead.
        if (shape.rect.width() <= 0 || shape.rect.height() <= 0) {
            return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"transparent\" "
                                  "stroke=\"transparent\" stroke-width=\"1\"/>")
                .arg(number(shape.rect.x()), number(shape.rect.y()), number(shape.rect.width()),
                     number(shape.rect.height()));
        }
        return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"transparent\"/>")
            .arg(number(shape.rect.x()), number(shape.rect.y()), number(shape.rect.width()),
                 number(shape.rect.height()));
    }
}

} // namespace

QSizeF mapImageSize(const ULVModel &model)
{
    // A percentage is a share of the container, not the image's pixels.
    const auto pixels = [&model](const QString &name) -> std::optional<double> {
        const QString value = model.imageAttribute(name);
        if (value.contains(u'%'))
            return std::nullopt;
        return ULV::htmlNumber(value);
    };
    const auto width = pixels(ULV::ATTR_WIDTH);
    const auto height = pixels(ULV::ATTR_HEIGHT);
    if (width && height && *width > 0 && *height > 0)
        return QSizeF(*width, *height);
    if (model.image() && !model.image()->isNull())
        return QSizeF(model.image()->size());
    const QString path = model.imagePath();
    if (!path.isEmpty()) {
        const QSize size = QImageReader(path).size();
        if (size.isValid() && !size.isEmpty())
            return QSizeF(size);
    }
    QRectF extent;
    for (const ULVItem *item : model.items()) {
        const ULV::Shape shape = ULV::htmlShape(item->attribute(ULV::ATTR_SHAPE), item->attribute(ULV::ATTR_COORDS));
        if (shape.empty)
            continue;
        QRectF box;
        if (shape.kind == ULV::CircleShape)
            box = QRectF(shape.centre.x() - shape.radius, shape.centre.y() - shape.radius, 2 * shape.radius,
                         2 * shape.radius);
        else if (shape.kind == ULV::PolyShape)
            box = shape.polygon.boundingRect();
        else
            box = shape.rect;
        extent = extent.isNull() ? box : extent.united(box);
    }
    if (extent.right() <= 0 || extent.bottom() <= 0)
        return {};
    return QSizeF(extent.right(), extent.bottom());
}

QByteArray svgDocument(const ULVModel &model, const QSizeF &imageSize)
{
    const QString w = number(std::max(0.0, imageSize.width()));
    const QString h = number(std::max(0.0, imageSize.height()));
    QString out;
    out += QLatin1StringView("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // No width or height: the picture takes its container's width and keeps
    // the image's proportions.
    out += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "viewBox=\"0 0 %1 %2\" preserveAspectRatio=\"xMinYMin meet\"")
               .arg(w, h);
    const QString imageAlt = model.imageAttribute(ULV::ATTR_ALT);
    if (!imageAlt.isEmpty()) {
        out += QLatin1StringView(" role=\"img\"");
        appendAttribute(out, QLatin1StringView("aria-label"), imageAlt);
    }
    out += QLatin1StringView(">\n");
    if (!imageAlt.isEmpty())
        out += QLatin1StringView("  <title>") + xmlEscaped(imageAlt) + QLatin1StringView("</title>\n");
    const QString src = model.imageAttribute(ULV::ATTR_SRC);
    if (!src.isEmpty()) {
        // href for today's browsers, xlink:href for older SVG readers.
        out += QLatin1StringView("  <image");
        appendAttribute(out, QLatin1StringView("href"), src);
        appendAttribute(out, QLatin1StringView("xlink:href"), src);
        out += QStringLiteral(" x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" preserveAspectRatio=\"none\"/>\n").arg(w, h);
    }
    const QVector<ULVItem *> items = model.items();
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        const ULVItem *item = *it;
        const ULV::Shape shape = ULV::htmlShape(item->attribute(ULV::ATTR_SHAPE), item->attribute(ULV::ATTR_COORDS));
        const QString element = shapeElement(shape, imageSize);
        if (element.isEmpty())
            continue;
        out += QLatin1StringView("  <a");
        // As in today's browsers, an area with an href is a link, nohref or not.
        const QMap<QString, QString> attributes = item->attributes();
        const bool isLink = attributes.contains(ULV::ATTR_HREF);
        const QString href = attributes.value(ULV::ATTR_HREF);
        if (isLink) {
            appendAttribute(out, QLatin1StringView("href"), href);
            appendAttribute(out, QLatin1StringView("xlink:href"), href);
        }
        const QString target = item->attribute(ULV::ATTR_TARGET);
        if (isLink && !target.isEmpty())
            appendAttribute(out, QLatin1StringView("target"), target);
        const QString alt = item->attribute(ULV::ATTR_ALT);
        const QString title = item->attribute(ULV::ATTR_TITLE);
        const QString name = alt.isEmpty() ? title : alt;
        if (!name.isEmpty())
            appendAttribute(out, QLatin1StringView("aria-label"), name);
        out += u'>';
        // The tooltip a browser shows over a map's area is its title.
        if (!title.isEmpty())
            out += QLatin1StringView("<title>") + xmlEscaped(title) + QLatin1StringView("</title>");
        out += element;
        out += QLatin1StringView("</a>\n");
    }
    out += QLatin1StringView("</svg>\n");
    return out.toUtf8();
}
