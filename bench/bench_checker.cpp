// Times the map checker and the areas list on a document of 5,000 areas on a
// 1,600 x 1,200 image: rectangles, circles and polygons of 8 to 12 vertices in
// a loose grid, every tenth area overlapping its neighbour, every hundredth
// wholly covered by the one before it, some without alt or with a "#" link.
//
// Figures: the whole check (every check on), the hit tester's build alone,
// and the areas list's refresh after one edited area and after a selection
// change.

#include "ulv.h"
#include "ulvareaslist.h"
#include "ulvchecker.h"
#include "ulvhittester.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int areaCount = 5000;
constexpr int runs = 25;

QString polygonCoords(double cx, double cy, double radius, int vertices)
{
    QStringList parts;
    for (int v = 0; v < vertices; ++v) {
        const double angle = 2 * M_PI * v / vertices;
        const double r = radius * (v % 2 ? 0.75 : 1.0);
        parts << QString::number(std::round(cx + r * std::cos(angle)))
              << QString::number(std::round(cy + r * std::sin(angle)));
    }
    return parts.join(u',');
}

void fill(ULVModel &model, const QString &imagePath)
{
    model.setImageAttribute(ULV::ATTR_USEMAP, QStringLiteral("#plan"));
    model.setImageAttribute(ULV::ATTR_SRC, imagePath);
    model.setImageAttribute(ULV::ATTR_ALT, QStringLiteral("Plan"));
    // 100 columns of 16 pixels, 50 rows of 24: areas of 14 to 22 pixels.
    for (int k = 0; k < areaCount; ++k) {
        const int col = k % 100;
        const int row = k / 100;
        const double x = col * 16 + 1;
        const double y = row * 24 + 1;
        const int kind = k % 3;
        QString shape;
        QString coords;
        if (k % 100 == 99) {
            // wholly under the area before it
            shape = ULV::SHAPE_RECT;
            coords = QStringLiteral("%1,%2,%3,%4").arg(x - 14).arg(y + 2).arg(x - 10).arg(y + 6);
        } else if (kind == 0) {
            shape = ULV::SHAPE_RECT;
            const int grow = k % 10 == 0 ? 8 : 0; // overlaps its right neighbour
            coords = QStringLiteral("%1,%2,%3,%4").arg(x).arg(y).arg(x + 14 + grow).arg(y + 22);
        } else if (kind == 1) {
            shape = ULV::SHAPE_CIRCLE;
            coords = QStringLiteral("%1,%2,7").arg(x + 7).arg(y + 11);
        } else {
            shape = ULV::SHAPE_POLY;
            coords = polygonCoords(x + 7, y + 11, 7, 8 + k % 5);
        }
        auto *sceneItem = new ULVSceneItem(kind == 1 ? ULV::CircleShape : kind == 0 ? ULV::RectShape : ULV::PolyShape);
        auto *item = new ULVItem(sceneItem);
        item->setAttribute(ULV::ATTR_SHAPE, shape);
        item->setAttribute(ULV::ATTR_COORDS, coords);
        sceneItem->setCoords(coords);
        item->setAttribute(ULV::ATTR_HREF, k % 50 == 7 ? QStringLiteral("#") : QStringLiteral("salles/salle-%1.html").arg(k));
        if (k % 40 != 3)
            item->setAttribute(ULV::ATTR_ALT, QStringLiteral("Salle %1").arg(k));
        model.addItem(item);
    }
}

struct Figures
{
    double median = 0;
    double worst = 0;
    double cpuMedian = 0;
};

// The thread's own processor time: on a machine shared with other builds the
// wall clock also counts the time others had the processor.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Figures measure(const std::function<void()> &step)
{
    std::vector<double> times;
    std::vector<double> cpu;
    for (int k = 0; k < runs; ++k) {
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    return {times[times.size() / 2], times.back(), cpu[cpu.size() / 2]};
}

void print(QTextStream &out, const QString &what, const Figures &f, const QString &target)
{
    out << what << ": median " << QString::number(f.median, 'f', 2) << " ms, worst "
        << QString::number(f.worst, 'f', 2) << " ms, CPU median " << QString::number(f.cpuMedian, 'f', 2) << " ms"
        << (target.isEmpty() ? QString() : "  (target " + target + ")") << "\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString imagePath = dir.filePath(QStringLiteral("plan.png"));
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.save(imagePath);

    ULVModel model;
    fill(model, imagePath);
    model.recordChange(ULV::FromCommand, ULV::GeneralChange);

    ULVChecker checker;
    QVector<ULVFinding> findings;
    print(out, QStringLiteral("hit tester build, 5,000 areas"),
          measure([&] { ULVHitTester hits(model); Q_UNUSED(hits.count()); }), QString());
    print(out, QStringLiteral("whole check, 5,000 areas"), measure([&] { findings = checker.check(model); }),
          QStringLiteral("50 ms"));
    const ULVFindingCounts counts = ULVFindingCounts::of(findings);
    out << "  findings: " << counts.errors << " errors, " << counts.warnings << " warnings, " << counts.hints
        << " hints\n";

    ULVAreasList list;
    list.resize(400, 600);
    list.show();
    list.updateFromModel(&model);
    list.setFindings(findings);
    QApplication::processEvents();

    const QVector<ULVItem *> items = model.items();
    int k = 0;
    print(out, QStringLiteral("areas list refresh after one edited area"), measure([&] {
              ULVItem *item = items.at(2500);
              item->setAttribute(ULV::ATTR_ALT, QStringLiteral("Salle modifiée %1").arg(++k));
              list.updateFromModel(&model);
          }),
          QStringLiteral("5 ms"));
    print(out, QStringLiteral("areas list refresh after a selection change"), measure([&] {
              model.setCurrentItem(items.at((++k * 37) % areaCount));
              list.updateFromModel(&model);
          }),
          QStringLiteral("5 ms"));
    print(out, QStringLiteral("areas list findings after one edit (same findings)"),
          measure([&] { list.setFindings(findings); }), QStringLiteral("5 ms"));
    return 0;
}
