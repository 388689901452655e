// Canvas speed on a large document: 5,000 areas on a 4000 x 3000 image, shown
// in a real view rendered offscreen.
//   drag:   one mouse move of a dragged area, including the repaint it causes
//           (target: 16 ms, one frame at 60 Hz)
//   reload: a document switch, updateFromModel with another document, including
//           the repaint (target: 300 ms)
#include "benchcanvas.h"
#include "ulv.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvscene.h"
#include "ulvsceneitem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWindow>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Bench::ImageHeight;
using Bench::ImageWidth;
using Bench::PaintCounter;
constexpr int Columns = 100;
constexpr int Rows = 50;
constexpr int CellWidth = ImageWidth / Columns;   // 40
constexpr int CellHeight = ImageHeight / Rows;    // 60


// One area per grid cell, shapes in turn: rectangle, circle, polygon.
std::unique_ptr<ULVModel> makeDocument(const QString &imagePath, const QColor &color)
{
    auto doc = std::make_unique<ULVModel>();
    doc->setImageAttribute(ULV::ATTR_USEMAP, QStringLiteral("#big"));
    doc->setImageAttribute(ULV::ATTR_SRC, imagePath);
    doc->setImageAttribute(ULV::ATTR_ALT, QStringLiteral("big.png"));
    for (int row = 0; row < Rows; ++row) {
        for (int col = 0; col < Columns; ++col) {
            std::unique_ptr<ULVItem> area = Bench::gridArea(row, col, Columns);
            area->setAttribute(ULV::ATTR_HREF, QStringLiteral("page%1.html").arg(row * Columns + col));
            area->setAttribute(ULV::ATTR_ALT, QStringLiteral("area %1").arg(row * Columns + col));
            area->setColor(color);
            doc->addItem(area.release()); // the document owns its areas
        }
    }
    doc->recordChange(ULV::FromCommand, ULV::GeneralChange);
    return doc;
}

struct Figures {
    double median = 0;
    double p95 = 0;
    double max = 0;
};

Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    Figures f;
    f.median = ms[ms.size() / 2];
    f.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    f.max = ms.back();
    return f;
}

// Mouse events straight to the viewport, as the window system would deliver them.
void mouse(QWidget *viewport, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
}

void drainEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// What the main window does when it installs a document.
void install(ULVScene &scene, ULVModel *doc)
{
    doc->setChangeOrigin(ULV::FromMapsExplorer);
    scene.updateFromModel(doc);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    const QString imagePath = Bench::makeImage(dir, QStringLiteral("big.png"));
    std::unique_ptr<ULVModel> a = makeDocument(imagePath, Qt::red);
    std::unique_ptr<ULVModel> b = makeDocument(imagePath, Qt::blue);
    std::printf("setup: two documents of %d areas on a %d x %d image in %lld ms\n",
                int(a->items().size()), ImageWidth, ImageHeight, timer.elapsed());

    QGraphicsView view;
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.resize(1400, 900);
    auto *scene = new ULVScene(&view); // child of the view
    view.setScene(scene);
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    view.show();
    for (int i = 0; i < 50 && !view.windowHandle()->isExposed(); ++i)
        drainEvents();
    std::printf("viewport %d x %d, antialiasing %s, platform %s\n", view.viewport()->width(),
                view.viewport()->height(), a->antialiasing() ? "on" : "off",
                qPrintable(QGuiApplication::platformName()));

    // Full reload: switch between the two documents, each time repainting.
    std::vector<double> reload;
    install(*scene, a.get());
    view.viewport()->repaint();
    drainEvents();
    for (int i = 0; i < 12; ++i) {
        ULVModel *next = (i % 2 == 0) ? b.get() : a.get();
        timer.restart();
        install(*scene, next);
        view.viewport()->repaint();
        reload.push_back(timer.nsecsElapsed() / 1e6);
        drainEvents();
    }

    // Drag: press on an area near the middle of the viewport, then move.
    install(*scene, a.get());
    drainEvents();
    const QPointF start(12 * CellWidth + 20, 7 * CellHeight + 30); // a rectangle's middle
    const QPoint at = view.mapFromScene(start);
    mouse(view.viewport(), QEvent::MouseMove, at, Qt::NoButton);
    timer.restart();
    mouse(view.viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    const double pressMs = timer.nsecsElapsed() / 1e6;
    drainEvents();
    ULVSceneItem *dragged = scene->currentItem();
    const QPointF before = dragged ? dragged->pos() : QPointF();

    std::vector<double> move;
    int unpainted = 0;
    for (int i = 1; i <= 240; ++i) {
        const QPoint pos = at + QPoint(i % 120, (i * 7) % 90);
        const int paintsBefore = counter.paints;
        timer.restart();
        mouse(view.viewport(), QEvent::MouseMove, pos, Qt::LeftButton);
        // the repaint the move asked for, through the event loop
        for (int k = 0; k < 10 && counter.paints == paintsBefore; ++k)
            QCoreApplication::processEvents();
        move.push_back(timer.nsecsElapsed() / 1e6);
        unpainted += counter.paints == paintsBefore ? 1 : 0;
    }
    const QPoint last = at + QPoint(240 % 120, (240 * 7) % 90);
    timer.restart();
    mouse(view.viewport(), QEvent::MouseButtonRelease, last, Qt::NoButton);
    const double releaseMs = timer.nsecsElapsed() / 1e6;
    const QPointF after = dragged ? dragged->pos() : QPointF();

    // The same moves, each followed by a forced synchronous repaint of the whole viewport.
    std::vector<double> forced;
    mouse(view.viewport(), QEvent::MouseButtonPress, last, Qt::LeftButton);
    drainEvents();
    for (int i = 1; i <= 120; ++i) {
        timer.restart();
        mouse(view.viewport(), QEvent::MouseMove, last - QPoint(i % 60, i % 45), Qt::LeftButton);
        view.viewport()->repaint();
        forced.push_back(timer.nsecsElapsed() / 1e6);
        drainEvents();
    }
    mouse(view.viewport(), QEvent::MouseButtonRelease, last, Qt::NoButton);

    const Figures r = figures(reload);
    const Figures m = figures(move);
    const Figures fm = figures(forced);
    std::printf("full reload (document switch + repaint), %d runs: median %.1f ms, max %.1f ms"
                " (target <= 300 ms)\n", int(reload.size()), r.median, r.max);
    std::printf("drag, one mouse move + its repaint, %d moves: median %.2f ms, p95 %.2f ms,"
                " max %.2f ms (target <= 16 ms); moves without repaint: %d\n",
                int(move.size()), m.median, m.p95, m.max, unpainted);
    std::printf("drag, one mouse move + a forced repaint of the whole viewport: median %.2f ms, p95 %.2f ms,"
                " max %.2f ms\n", fm.median, fm.p95, fm.max);
    std::printf("press on the area (select, recorded): %.1f ms; release (coords written,"
                " recorded): %.1f ms\n", pressMs, releaseMs);
    std::printf("dragged area moved from (%g, %g) to (%g, %g)\n", before.x(), before.y(),
                after.x(), after.y());
    scene->updateFromModel(nullptr);
    return 0;
}
