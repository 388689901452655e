// Large maps on screen, in process and rendered offscreen:
//   repaint: one full repaint of a 1400 x 900 canvas view showing a document of
//            5,000 areas on a 4000 x 3000 image, antialiasing on, at zooms
//            25 % (every area in view), 33 % and 100 % (target 12 ms)
//   scroll:  one page down or up with the scroll bar, until painted (16 ms)
//   zoom:    one zoom step of the canvas, until painted (16 ms), also with
//            the layer of areas off (every area painting itself)
//   viewer:  the code viewer switched to another document, painted, for
//            2,000 and 20,000 areas (30 ms, the same for both); the first
//            showing of a document lays out its whole text and is the max
// The lines "ROW key value" are read by bench_startidle for its table.
#include "benchcanvas.h"
#include "ulv.h"
#include "ulvhtmlviewer.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvscene.h"
#include "ulvsceneitem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Bench::ImageHeight;
using Bench::ImageWidth;
using Bench::PaintCounter;


// Areas on a grid over the image, shapes in turn: rectangle, circle, polygon.
std::unique_ptr<ULVModel> makeDocument(const QString &imagePath, int count, const QColor &color)
{
    auto doc = std::make_unique<ULVModel>();
    doc->setImageAttribute(ULV::ATTR_USEMAP, QStringLiteral("#big"));
    doc->setImageAttribute(ULV::ATTR_SRC, imagePath);
    doc->setImageAttribute(ULV::ATTR_ALT, QStringLiteral("big"));
    const int columns = 100;
    const int rows = qMax(1, (count + columns - 1) / columns);
    const int cellWidth = ImageWidth / columns;
    const int cellHeight = qMax(1, ImageHeight / rows);
    for (int k = 0; k < count; ++k) {
        const int x = (k % columns) * cellWidth;
        const int y = (k / columns) * cellHeight;
        const int kind = k % 3;
        QString coords;
        int shape = ULV::RectShape;
        if (kind == 0) {
            coords = QStringLiteral("%1,%2,%3,%4").arg(x + 4).arg(y + 4).arg(x + cellWidth - 4).arg(y + cellHeight - 8);
        } else if (kind == 1) {
            shape = ULV::CircleShape;
            coords = QStringLiteral("%1,%2,%3").arg(x + cellWidth / 2).arg(y + cellHeight / 2).arg(qMin(cellWidth, cellHeight) / 3);
        } else {
            shape = ULV::PolyShape;
            coords = QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8")
                         .arg(x + 5).arg(y + 5).arg(x + cellWidth - 5).arg(y + 8).arg(x + cellWidth - 10)
                         .arg(y + cellHeight - 5).arg(x + 4).arg(y + cellHeight - 10);
        }
        auto *item = new ULVSceneItem(shape); // owned by its area
        item->setCoords(coords);
        auto *area = new ULVItem(item); // owned by the document
        area->setAttribute(ULV::ATTR_SHAPE, shape == ULV::RectShape ? ULV::SHAPE_RECT
                                            : shape == ULV::CircleShape ? ULV::SHAPE_CIRCLE
                                                                        : ULV::SHAPE_POLY);
        area->setAttribute(ULV::ATTR_COORDS, item->coords());
        area->setAttribute(ULV::ATTR_HREF, QStringLiteral("salles/salle-%1.html").arg(k));
        area->setAttribute(ULV::ATTR_ALT, QStringLiteral("Salle %1 & annexe").arg(k));
        area->setAttribute(ULV::ATTR_TITLE, QStringLiteral("Salle num\u00e9ro %1").arg(k));
        area->setColor(color);
        doc->addItem(area);
    }
    doc->recordChange(ULV::FromCommand, ULV::GeneralChange);
    return doc;
}

double medianOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

double maxOf(const std::vector<double> &ms)
{
    return *std::max_element(ms.begin(), ms.end());
}

std::vector<double> timed(int runs, const std::function<void()> &step)
{
    std::vector<double> ms;
    for (int k = 0; k < runs; ++k) {
        QElapsedTimer timer;
        timer.start();
        step();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return ms;
}

void drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Runs the event loop long enough for a zoom to settle: the canvas caches
// the areas' pixmaps again only once the zoom has stopped changing.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
    drain();
}

// Runs the event loop until the viewport has painted once more.
void untilPainted(const PaintCounter &counter, int before)
{
    for (int k = 0; k < 20 && counter.paints == before; ++k)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString imagePath = Bench::makeImage(dir, QStringLiteral("big.jpg"));
    std::unique_ptr<ULVModel> doc = makeDocument(imagePath, 5000, Qt::red);

    QGraphicsView view;
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.resize(1400, 900);
    auto *scene = new ULVScene(&view); // child of the view
    view.setScene(scene);
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    view.show();
    for (int i = 0; i < 50 && !view.windowHandle()->isExposed(); ++i)
        drain();
    // the frame and the scroll bars around a viewport of 1400 x 900
    view.resize(view.size() + QSize(1400, 900) - view.viewport()->size());
    drain();
    doc->setChangeOrigin(ULV::FromMapsExplorer);
    scene->updateFromModel(doc.get());
    scene->setAntialiasing(true);
    drain();
    std::printf("bench_bigview: %d areas on %d x %d, viewport %d x %d, antialiasing on, platform %s\n",
                int(doc->items().size()), ImageWidth, ImageHeight, view.viewport()->width(),
                view.viewport()->height(), qPrintable(QGuiApplication::platformName()));

    double worstRepaint = 0;
    for (const double zoom : {25.0, 33.0, 100.0}) {
        scene->setZoom(zoom);
        settle();
        const std::vector<double> ms = timed(30, [&] { view.viewport()->repaint(); });
        std::printf("full repaint at %3.0f %%: median %.2f ms, max %.2f ms (target <= 12 ms)\n", zoom, medianOf(ms),
                    maxOf(ms));
        worstRepaint = std::max(worstRepaint, medianOf(ms));
    }

    // Where the time goes: the image alone, the areas alone.
    {
        std::unique_ptr<ULVModel> imageOnly = makeDocument(imagePath, 0, Qt::red);
        std::unique_ptr<ULVModel> areasOnly = makeDocument(QString(), 5000, Qt::red);
        for (ULVModel *part : {imageOnly.get(), areasOnly.get()}) {
            part->setChangeOrigin(ULV::FromMapsExplorer);
            scene->updateFromModel(part);
            scene->setAntialiasing(true);
            for (const double zoom : {25.0, 66.0, 100.0, 200.0}) {
                scene->setZoom(zoom);
                settle();
                const std::vector<double> ms = timed(20, [&] { view.viewport()->repaint(); });
                std::printf("  %s at %3.0f %%: median %.2f ms\n", part == imageOnly.get() ? "image alone" : "areas alone",
                            zoom, medianOf(ms));
            }
        }
        scene->updateFromModel(doc.get());
        scene->setAntialiasing(true);
    }

    // The areas going into the layer of areas and out of it again, at 25 %.
    {
        scene->setZoom(25);
        settle();
        std::vector<double> in, out;
        for (int k = 0; k < 5; ++k) {
            QElapsedTimer timer;
            timer.start();
            scene->setLayering(false);
            out.push_back(double(timer.nsecsElapsed()) / 1e6);
            view.viewport()->repaint();
            timer.restart();
            scene->setLayering(true);
            in.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            view.viewport()->repaint();
            std::printf("  layer repainted whole at 25 %%: %.2f ms\n", double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("areas into the layer: median %.2f ms; out of it: median %.2f ms\n", medianOf(in), medianOf(out));
    }

    scene->setZoom(100);
    settle();
    QScrollBar *bar = view.verticalScrollBar();
    int step = 0;
    const std::vector<double> scroll = timed(30, [&] {
        const int before = counter.paints;
        bar->triggerAction(step++ % 6 < 3 ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
        untilPainted(counter, before);
    });
    std::printf("scroll one page, to painted: median %.2f ms, max %.2f ms (target <= 16 ms)\n", medianOf(scroll),
                maxOf(scroll));

    const double zooms[] = {50, 66, 75, 100, 200, 100, 75, 66};
    const auto zoomSteps = [&] {
        int zoomStep = 0;
        return timed(32, [&] {
            const int before = counter.paints;
            scene->setZoom(zooms[zoomStep++ % 8]);
            untilPainted(counter, before);
        });
    };
    // every area painting itself, as the canvas did before it had a layer
    scene->setLayering(false);
    const std::vector<double> zoomUnlayered = zoomSteps();
    scene->setLayering(true);
    // antialiasing off: the same steps without the antialiased rasterizer
    scene->setAntialiasing(false);
    const std::vector<double> zoomAliased = zoomSteps();
    scene->setAntialiasing(true);
    scene->setZoom(66);
    settle();
    const std::vector<double> zoom = zoomSteps();
    std::printf("zoom step (50-200 %%), to painted: median %.2f ms, max %.2f ms (target <= 16 ms)\n",
                medianOf(zoom), maxOf(zoom));
    for (int k = 0; k < 8; ++k) {
        std::vector<double> to, toUnlayered, toAliased;
        for (size_t i = size_t(k); i < zoom.size(); i += 8) {
            to.push_back(zoom[i]);
            toUnlayered.push_back(zoomUnlayered[i]);
            toAliased.push_back(zoomAliased[i]);
        }
        std::printf("  step to %3.0f %%: median %.2f ms (every area painting itself: %.2f ms; antialiasing off:"
                    " %.2f ms)\n", zooms[k], medianOf(to), medianOf(toUnlayered), medianOf(toAliased));
    }
    std::printf("zoom step with antialiasing off: median %.2f ms\n", medianOf(zoomAliased));

    // The floor of a zoom step: the areas in view at the new zoom painted by
    // one painter straight into an image as large as the view, without the
    // view, its items or the image. Painting areas at a new scale costs at
    // least this on the toolkit's raster engine.
    for (const double percent : {50.0, 66.0, 100.0, 200.0}) {
        const double scale = percent / 100.0;
        const QSize size = view.viewport()->size();
        const QList<QGraphicsItem *> inView = scene->items(QRectF(0, 0, size.width() / scale, size.height() / scale),
                                                           Qt::IntersectsItemBoundingRect, Qt::AscendingOrder);
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        QStyleOptionGraphicsItem option;
        int painted = 0;
        for (const bool antialiased : {true, false}) {
            const std::vector<double> ms = timed(10, [&] {
                canvas.fill(Qt::white);
                QPainter painter(&canvas);
                painter.setRenderHint(QPainter::Antialiasing, antialiased);
                painted = 0;
                for (QGraphicsItem *item : inView) {
                    if (auto *area = qgraphicsitem_cast<ULVSceneItem *>(item)) {
                        painter.setTransform(area->sceneTransform() * QTransform::fromScale(scale, scale));
                        area->paint(&painter, &option, nullptr);
                        ++painted;
                    }
                }
            });
            std::printf("  %d areas in view at %3.0f %% painted alone, %s: median %.2f ms\n", painted, percent,
                        antialiased ? "antialiased" : "aliased", medianOf(ms));
        }
    }
    scene->updateFromModel(nullptr);

    // The code viewer, as big as a code dock, switched between two documents.
    ULVHTMLViewer viewer;
    viewer.resize(900, 400);
    PaintCounter viewerPaints;
    viewer.viewport()->installEventFilter(&viewerPaints);
    viewer.show();
    drain();
    double viewer20k = 0;
    for (const int count : {2000, 20000}) {
        std::unique_ptr<ULVModel> a = makeDocument(QString(), count, Qt::red);
        std::unique_ptr<ULVModel> b = makeDocument(QString(), count, Qt::blue);
        b->setCurrentItem(b->items().at(count / 2));
        viewer.updateFromModel(a.get());
        drain();
        step = 0;
        const std::vector<double> ms = timed(10, [&] {
            viewer.updateFromModel(step++ % 2 ? a.get() : b.get());
            viewer.viewport()->repaint();
        });
        std::printf("code viewer, switch to another document of %d areas, painted: median %.2f ms, max %.2f ms"
                    " (target <= 30 ms)\n", count, medianOf(ms), maxOf(ms));
        if (count == 20000)
            viewer20k = medianOf(ms);
        viewer.updateFromModel(nullptr);
    }

    std::printf("ROW repaint %.1f\nROW scroll %.1f\nROW zoom %.1f\nROW viewer %.1f\n", worstRepaint,
                medianOf(scroll), medianOf(zoom), viewer20k);
    return 0;
}
