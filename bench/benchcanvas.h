#ifndef BENCHCANVAS_H
#define BENCHCANVAS_H

// What the canvas benchmarks share: a large picture, a paint counter for the
// view, and the areas of a regular grid over the picture.

#include "ulv.h"
#include "ulvgeometry.h"
#include "ulvitem.h"

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QObject>
#include <QPainter>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace Bench {

constexpr int ImageWidth = 4000;
constexpr int ImageHeight = 3000;

// Counts a widget's paints, to be sure each timed step was repainted.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A 4000 x 3000 picture with a gradient and thin lines, saved in the folder
// under fileName (its extension chooses the format); its path.
inline QString makeImage(const QTemporaryDir &dir, const QString &fileName)
{
    QImage image(ImageWidth, ImageHeight, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, ImageWidth, ImageHeight);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(230, 200, 120));
    p.fillRect(image.rect(), gradient);
    p.setPen(QColor(255, 255, 255, 60));
    for (int x = 0; x < ImageWidth; x += 97)
        p.drawLine(x, 0, ImageWidth - x, ImageHeight);
    p.end();
    const QString path = dir.filePath(fileName);
    image.save(path);
    return path;
}

// The area of one 40 x 60 cell of a grid with the given number of columns,
// shapes in turn: rectangle, circle, polygon of five vertices.
inline std::unique_ptr<ULVItem> gridArea(int row, int col, int columns)
{
    const int x = col * 40;
    const int y = row * 60;
    const int kind = (row * columns + col) % 3;
    QString coords;
    int shape = ULV::RectShape;
    if (kind == 0) {
        coords = QStringLiteral("%1,%2,%3,%4").arg(x + 4).arg(y + 4).arg(x + 36).arg(y + 52);
    } else if (kind == 1) {
        shape = ULV::CircleShape;
        coords = QStringLiteral("%1,%2,15").arg(x + 20).arg(y + 30);
    } else {
        shape = ULV::PolyShape;
        coords = QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
                     .arg(x + 5).arg(y + 5).arg(x + 35).arg(y + 8).arg(x + 30)
                     .arg(y + 40).arg(x + 20).arg(y + 55).arg(x + 4).arg(y + 35);
    }
    std::unique_ptr<ULVItem> area = ULVItem::forShape(shape, coords);
    area->setAttribute(ULV::ATTR_SHAPE, shapeName(shape));
    return area;
}

} // namespace Bench

#endif // BENCHCANVAS_H
