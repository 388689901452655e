// Snapping speed in a 5,000-area document on a 4000 x 3000 canvas, grid and
// area snapping both on, zoom 100 %.
//   index:  the areas put into the spatial index, once per gesture (at its
//           first move or press)
//   query:  one snapped mouse position (target: 1 ms per mouse move)
//   drag:   one mouse move of an area dragged with snapping on, against the
//           same move with snapping off; the difference is snapping's cost
#include "benchcanvas.h"
#include "ulv.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvscene.h"
#include "ulvsceneitem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <time.h>

namespace {

constexpr int Columns = 100;
constexpr int Rows = 50;

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::unique_ptr<ULVModel> makeDocument()
{
    auto doc = std::make_unique<ULVModel>();
    for (int row = 0; row < Rows; ++row) {
        for (int col = 0; col < Columns; ++col)
            doc->addItem(Bench::gridArea(row, col, Columns).release()); // the document owns its areas
    }
    doc->recordChange(ULV::FromCommand, ULV::GeneralChange);
    return doc;
}

void mouse(QWidget *viewport, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
}

void report(const char *what, std::vector<double> cpu, std::vector<double> wall, double target)
{
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    const size_t n = cpu.size();
    std::printf("  %-28s median %.4f ms, p99 %.4f ms, worst %.4f ms CPU; worst %.4f ms wall (%zu samples",
                what, cpu[n / 2], cpu[std::min(n - 1, n * 99 / 100)], cpu.back(), wall.back(), n);
    if (target > 0)
        std::printf(", target %.0f ms: %s)\n", target, cpu.back() <= target ? "met" : "MISSED");
    else
        std::printf(")\n");
}

// Drags the area at `start` by a few pixels per move; CPU and wall time per move.
void drag(QGraphicsView &view, const QPointF &start, std::vector<double> *cpu, std::vector<double> *wall)
{
    const QPoint at = view.mapFromScene(start);
    mouse(view.viewport(), QEvent::MouseMove, at, Qt::NoButton);
    mouse(view.viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    QElapsedTimer timer;
    for (int i = 1; i <= 200; ++i) {
        const QPoint to = at + QPoint((i % 40) * 3, (i % 25) * 2);
        const double c0 = threadCpuMs();
        timer.start();
        mouse(view.viewport(), QEvent::MouseMove, to, Qt::LeftButton);
        wall->push_back(timer.nsecsElapsed() / 1e6);
        cpu->push_back(threadCpuMs() - c0);
    }
    mouse(view.viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::unique_ptr<ULVModel> doc = makeDocument();
    QGraphicsView view;
    view.resize(1400, 900);
    auto *scene = new ULVScene(&view); // child of the view
    view.setScene(scene);
    view.show();
    doc->setChangeOrigin(ULV::FromMapsExplorer);
    scene->updateFromModel(doc.get());
    std::printf("%d areas, grid 10 px, snapping to grid and areas, zoom %.0f %%\n", int(doc->items().size()),
                scene->zoom());

    scene->setSnapping(true, true);
    scene->setGrid(false, 10);
    // The first query builds the index (a gesture does it once, at its start).
    double c0 = threadCpuMs();
    scene->snapPoint(QPointF(10, 10));
    std::printf("  %-28s %.2f ms CPU (once per gesture)\n", "index of every area", threadCpuMs() - c0);

    std::vector<double> cpu;
    std::vector<double> wall;
    QRandomGenerator random(5000);
    QElapsedTimer timer;
    for (int i = 0; i < 20000; ++i) {
        const QPointF p(random.bounded(4000.0), random.bounded(3000.0));
        c0 = threadCpuMs();
        timer.start();
        scene->snapPoint(p);
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(threadCpuMs() - c0);
    }
    report("query per mouse move", cpu, wall, 1.0);

    // A whole dragged move through the view, with and without snapping.
    const QPointF area(12 * 40 + 20, 7 * 60 + 30);
    std::vector<double> offCpu, offWall, onCpu, onWall;
    scene->setSnapping(false, false);
    drag(view, area, &offCpu, &offWall);
    scene->setSnapping(true, true);
    drag(view, area, &onCpu, &onWall);
    report("drag move, snapping off", offCpu, offWall, 0);
    report("drag move, snapping on", onCpu, onWall, 0);
    std::sort(offCpu.begin(), offCpu.end());
    std::sort(onCpu.begin(), onCpu.end());
    std::printf("  %-28s %.4f ms CPU (median difference, target 1 ms)\n", "snapping's share of a move",
                onCpu[onCpu.size() / 2] - offCpu[offCpu.size() / 2]);
    return 0;
}
