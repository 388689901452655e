// Draws the program's own pictures at build time, so that no binary picture is
// kept in the sources: the application icon (every size of the desktop's icon
// theme and a scalable one), the two handle pictures and the menu icons that
// the icon theme has no fitting picture for.
//
// usage: ulvpixmaps OUTPUT_DIR   (writes OUTPUT_DIR/ulv, /ui and /menus)

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <cstdio>

namespace {

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The application icon: a landscape picture with a clickable polygon drawn on
// it, the outline bright and its vertices white so they read on any picture.
// Drawn on a 128-unit square; small sizes get thicker lines and no vertices so
// the polygon still shows. No clipping, since the SVG writer does not keep it:
// the hills are cut to the frame as a path instead.
void paintAppIcon(QPainter &p, bool small)
{
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF tile(6, 6, 116, 116);
    QPainterPath frame;
    frame.addRoundedRect(tile, 20, 20);

    QLinearGradient sky(0, 6, 0, 122);
    sky.setColorAt(0, QColor(0x5a, 0xb4, 0xf0));
    sky.setColorAt(1, QColor(0x1f, 0x6f, 0xb8));
    p.fillPath(frame, sky);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xe0, 0x6a));
    p.drawEllipse(QPointF(92, 34), 13, 13);
    QPainterPath hills;
    hills.moveTo(0, 96);
    hills.cubicTo(30, 70, 56, 74, 78, 90);
    hills.cubicTo(96, 80, 114, 78, 128, 86);
    hills.lineTo(128, 128);
    hills.lineTo(0, 128);
    hills.closeSubpath();
    QLinearGradient grass(0, 70, 0, 128);
    grass.setColorAt(0, QColor(0x6c, 0xc2, 0x4a));
    grass.setColorAt(1, QColor(0x2f, 0x7d, 0x32));
    p.setBrush(grass);
    p.drawPath(hills.intersected(frame));

    // the drawn area: translucent fill, dark halo under a bright outline
    const QPolygonF area({QPointF(24, 46), QPointF(62, 24), QPointF(100, 58),
                          QPointF(84, 100), QPointF(36, 92)});
    p.setBrush(QColor(255, 120, 0, 70));
    p.setPen(QPen(QColor(0, 0, 0, 110), small ? 14 : 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(area);
    p.setPen(QPen(QColor(0xff, 0x8a, 0x00), small ? 9 : 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(area);
    if (!small) {
        for (const QPointF &pt : area) {
            p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2.5));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(pt.x() - 5, pt.y() - 5, 10, 10));
        }
    }

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x0d, 0x3d, 0x6e), small ? 6 : 3));
    p.drawPath(frame);
}

QImage appIcon(int size)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.scale(size / 128.0, size / 128.0);
    paintAppIcon(p, size < 32);
    return image;
}

// The scalable icon for the desktop's icon theme: the same drawing as the
// large pictures.
bool saveAppIconSvg(const QString &path)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(128, 128));
    svg.setResolution(96); // 128 px wide where a renderer takes the size as given
    svg.setViewBox(QRectF(0, 0, 128, 128));
    svg.setTitle(QStringLiteral("Ulvane"));
    svg.setDescription(QStringLiteral("Ulvane application icon"));
    QPainter p;
    if (!p.begin(&svg)) {
        std::fprintf(stderr, "ulvpixmaps: cannot write %s\n", qPrintable(path));
        return false;
    }
    paintAppIcon(p, false);
    return p.end();
}

// Resize handle: a white square with a dark border, readable on light and dark
// pictures alike.
QImage resizer()
{
    QImage image = canvas(9, 9);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.fillRect(0, 0, 9, 9, QColor(0x20, 0x20, 0x20));
    p.fillRect(1, 1, 7, 7, Qt::white);
    p.fillRect(2, 2, 5, 5, QColor(0x33, 0x8c, 0xe8));
    return image;
}

// Polygon vertex handle: a round dot, white ring on a dark edge.
QImage polygonPoint()
{
    QImage image = canvas(9, 9);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(0.5, 0.5, 8, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0x5d, 0x33));
    p.drawEllipse(QRectF(2.5, 2.5, 4, 4));
    return image;
}

QPainterPath flagShape()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(1.5, 5.5, 19, 12), 1.5, 1.5);
    return path;
}

void flagOutline(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.drawPath(flagShape());
}

QImage flagFr()
{
    QImage image = canvas(22, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(flagShape());
    p.fillRect(QRectF(1, 5, 7, 13), QColor(0x00, 0x23, 0x95));
    p.fillRect(QRectF(8, 5, 7, 13), Qt::white);
    p.fillRect(QRectF(14.5, 5, 7, 13), QColor(0xed, 0x29, 0x39));
    p.setClipping(false);
    flagOutline(p);
    return image;
}

// The English flag, simplified so that it stays legible at 22 pixels.
QImage flagEn()
{
    QImage image = canvas(22, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(flagShape());
    const QColor blue(0x01, 0x21, 0x69), red(0xc8, 0x10, 0x2e);
    p.fillRect(QRectF(1, 5, 20, 13), blue);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(1, 5), QPointF(21, 18));
    p.drawLine(QPointF(21, 5), QPointF(1, 18));
    p.setPen(QPen(red, 1));
    p.drawLine(QPointF(1, 5), QPointF(21, 18));
    p.drawLine(QPointF(21, 5), QPointF(1, 18));
    p.fillRect(QRectF(8.5, 5, 5, 13), Qt::white);
    p.fillRect(QRectF(1, 9, 20, 5), Qt::white);
    p.fillRect(QRectF(9.5, 5, 3, 13), red);
    p.fillRect(QRectF(1, 10, 20, 3), red);
    p.setClipping(false);
    flagOutline(p);
    return image;
}

// Antialiasing: a jagged stair step on the left, the same edge smooth on the right.
QImage aliasing()
{
    QImage image = canvas(22, 22);
    QPainter p(&image);
    const QColor ink(0x1f, 0x5f, 0xa8);
    for (int i = 0; i < 5; ++i)
        p.fillRect(QRect(2 + i * 2, 16 - i * 3, 2, 3), ink);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12.5, 19), QPointF(20, 3.5));
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.drawLine(QPointF(11, 2), QPointF(11, 20));
    return image;
}

// Trace: a blot of colour (the region clicked) with the polygon that follows
// its outline, vertices as white dots, and the click in its middle.
QImage trace()
{
    QImage image = canvas(22, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath blot;
    blot.moveTo(4, 9);
    blot.cubicTo(3, 3, 11, 1, 15, 4);
    blot.cubicTo(20, 7, 21, 13, 17, 17);
    blot.cubicTo(13, 21, 5, 20, 4, 15);
    blot.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6f, 0xb8, 0xf0, 170));
    p.drawPath(blot);
    const QPolygonF outline({QPointF(3.5, 9), QPointF(8, 3.5), QPointF(16, 4), QPointF(19.5, 11),
                             QPointF(16.5, 18), QPointF(7, 18.5), QPointF(3.5, 14)});
    const QColor ink(0x1f, 0x5f, 0xa8);
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(outline);
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::white);
    for (const QPointF &vertex : outline)
        p.drawEllipse(vertex, 1.6, 1.6);
    // The click: a small cross.
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.5, 8.5), QPointF(11.5, 14.5));
    p.drawLine(QPointF(8.5, 11.5), QPointF(14.5, 11.5));
    return image;
}

bool save(const QImage &image, const QString &path)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "ulvpixmaps: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ulvpixmaps OUTPUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    // every size of the desktop's icon theme, also used for the window icon
    for (int size : {16, 32, 48, 64, 128, 256})
        ok &= save(appIcon(size), out + QStringLiteral("/ulv/ulv%1.png").arg(size));
    ok &= saveAppIconSvg(out + QStringLiteral("/ulv/ulv.svg"));
    ok &= save(resizer(), out + QStringLiteral("/ui/resizer.png"));
    ok &= save(polygonPoint(), out + QStringLiteral("/ui/polygonPoint.png"));
    ok &= save(flagFr(), out + QStringLiteral("/menus/flagFr.png"));
    ok &= save(flagEn(), out + QStringLiteral("/menus/flagEn.png"));
    ok &= save(aliasing(), out + QStringLiteral("/menus/aliasing.png"));
    ok &= save(trace(), out + QStringLiteral("/menus/trace.png"));
    return ok ? 0 : 1;
}
