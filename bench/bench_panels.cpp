// Times the side panels on a document of 5,000 areas: one refresh of the code
// viewer (new text, colouring, marked line), one refresh of the area
// properties panel, and the whole round of one typed value (write-back,
// recorded change, refresh of the panel, the code viewer and the status bar).

#include "ulv.h"
#include "ulvhtmlviewer.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvproperties.h"
#include "ulvpropertiestable.h"
#include "ulvsceneitem.h"
#include "ulvstatusbar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The panels below use indexes up to this count, and area 2500 is picked by number further down,
// so a smaller document needs that line changed too.
constexpr int areaCount = 5000;
// An odd count gives a true middle sample, index 12 of 25. It also decides which document the
// whole-text measurement shows first.
constexpr int runs = 25;

// Lays the areas out 100 to a row in cells of 12 pixels, each shape 10 pixels wide, so neighbours
// stay 2 pixels apart. Area 205 gets x = 60 and y = 24, and as 205 % 3 is 1 it is the rectangle
// 60,24,70,34. Area 3 is a circle, 41,5,5.
void fill(ULVModel &model)
{
    model.setImageAttribute(ULV::ATTR_USEMAP, QStringLiteral("#plan"));
    model.setImageAttribute(ULV::ATTR_SRC, QStringLiteral("plan.png"));
    model.setImageAttribute(ULV::ATTR_ALT, QStringLiteral("plan.png"));
    for (int k = 0; k < areaCount; ++k) {
        auto *sceneItem = new ULVSceneItem(k % 3 == 0 ? ULV::CircleShape : ULV::RectShape);
        const int x = k % 100 * 12;
        const int y = k / 100 * 12;
        if (k % 3 == 0)
            sceneItem->setCoords(QStringLiteral("%1,%2,5").arg(x + 5).arg(y + 5));
        else
            sceneItem->setCoords(QStringLiteral("%1,%2,%3,%4").arg(x).arg(y).arg(x + 10).arg(y + 10));
        auto *item = new ULVItem(sceneItem);
        // Read back from the scene item, so setCoords must come first; the attribute and the drawn
        // shape then start from the same text.
        item->setAttribute(ULV::ATTR_COORDS, sceneItem->coords());
        item->setAttribute(ULV::ATTR_SHAPE, k % 3 == 0 ? ULV::SHAPE_CIRCLE : ULV::SHAPE_RECT);
        item->setAttribute(ULV::ATTR_HREF, QStringLiteral("salles/salle-%1.html").arg(k));
        item->setAttribute(ULV::ATTR_ALT, QStringLiteral("Salle %1 & annexe").arg(k));
        item->setAttribute(ULV::ATTR_TITLE, QStringLiteral("Salle numéro %1").arg(k));
        model.addItem(item);
    }
}

struct Figures
{
    double median = 0;
    double worst = 0;
};

// Runs the step 25 times without a warm-up call, so a slow first call counts and can become the
// worst figure. Work that should stay out of the samples has to be done before the call.
Figures measure(const std::function<void()> &step)
{
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void print(QTextStream &out, const QString &what, const Figures &f, const QString &target)
{
    out << what << ": median " << QString::number(f.median, 'f', 2) << " ms, worst "
        << QString::number(f.worst, 'f', 2) << " ms" << (target.isEmpty() ? QString() : "  (target " + target + ")")
        << "\n";
    // Shows each figure before the next measurement starts, even when the output goes to a pipe.
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    // The platform is read when QApplication is constructed, so this has to come before it. A
    // value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    ULVModel model;
    fill(model);
    const QVector<ULVItem *> items = model.items();
    model.setCurrentItem(items.last());
    model.recordChange(ULV::FromCommand, ULV::GeneralChange);

    ULVHTMLViewer viewer;
    viewer.resize(900, 400);
    viewer.show();
    ULVProperties itemPanel(1);
    itemPanel.resize(300, 300);
    itemPanel.show();
    ULVStatusbar statusBar;
    // Delivers the events queued by the show() calls now, so that they don't land in the first
    // sample.
    QCoreApplication::processEvents();

    out << "bench_panels: " << areaCount << " areas, " << model.code(false).size()
        << " characters of map code, " << runs << " runs each\n";

    print(out, QStringLiteral("map code text alone (code(false))"),
          measure([&] { (void)model.code(false); }), QString());

    // Code viewer. Each run changes what the refresh must show: another
    // current area (same text), one area's value (one line of new text), or
    // another document of the same size (all new text).
    ULVModel other;
    fill(other);
    other.setImageAttribute(ULV::ATTR_ALT, QStringLiteral("autre.png"));
    other.setCurrentItem(other.items().first());
    // Shared by the lambdas below and never reset, so each measurement goes on from the index
    // where the previous one stopped.
    int step = 0;
    // Puts the first full text in place outside the timer; the runs that follow then measure a
    // change of current area alone.
    viewer.updateFromModel(&model);
    print(out, QStringLiteral("code viewer refresh, other current area"), measure([&] {
              // 997 and 5000 share no factor, so the steps jump across the document (0, 997, 1994,
              // ...) and repeat no area for 5,000 runs.
              model.setCurrentItem(items.at((step++ * 997) % areaCount));
              viewer.updateFromModel(&model);
          }),
          QStringLiteral("<= 40 ms"));
    print(out, QStringLiteral("code viewer refresh, one area changed"), measure([&] {
              ULVItem *item = items.at((step++ * 997) % areaCount);
              // The line above has already raised step, so the first run here changes area 4925
              // (25 * 997 % 5000) to changed-26.html. The number is new on each run, which
              // guarantees new text.
              item->setAttribute(ULV::ATTR_HREF, QStringLiteral("changed-%1.html").arg(step));
              model.setCurrentItem(item);
              viewer.updateFromModel(&model);
          }),
          QStringLiteral("<= 40 ms"));
    print(out, QStringLiteral("code viewer refresh, one area changed, with repaint"), measure([&] {
              ULVItem *item = items.at((step++ * 997) % areaCount);
              item->setAttribute(ULV::ATTR_HREF, QStringLiteral("changed-%1.html").arg(step));
              model.setCurrentItem(item);
              viewer.updateFromModel(&model);
              // repaint() paints at once, inside the timed step; update() would merely queue the
              // painting for later.
              viewer.viewport()->repaint();
          }),
          QString());
    print(out, QStringLiteral("code viewer refresh, another document (whole text)"), measure([&] {
              // Three measurements of 25 runs leave step at 75, so the first run shows the other
              // document and is a real switch. With an even number of runs it would start on the
              // document already shown.
              viewer.updateFromModel(step++ % 2 ? &other : &model);
          }),
          QStringLiteral("<= 40 ms"));

    print(out, QStringLiteral("area properties panel refresh"), measure([&] {
              model.setCurrentItem(items.at((step++ * 997) % areaCount));
              itemPanel.setModel(&model);
          }),
          QStringLiteral("<= 5 ms"));
    print(out, QStringLiteral("area properties panel refresh, same area"),
          measure([&] { itemPanel.setModel(&model); }), QStringLiteral("<= 5 ms"));

    // One typed value: the cell changes, the table writes back and records,
    // and the views refresh as the main window does.
    QObject context;
    // Connected after the refresh figures are taken, so these handlers add nothing to them. The
    // context object lives in this thread, so the refresh runs inside the signal's emission, and
    // it is destroyed before the model and views that the lambda refers to.
    QObject::connect(&model, &ULVModel::changed, &context, [&] {
        if (model.changeOrigin() != ULV::FromImageProperties)
            itemPanel.setModel(&model);
        viewer.updateFromModel(&model);
        statusBar.updateFromModel(&model);
    });
    model.setCurrentItem(items.at(2500));
    itemPanel.setModel(&model);
    ULVPropertiesTable *table = itemPanel.table();
    int altRow = -1;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == ULV::ATTR_ALT)
            altRow = row;
    }
    int typed = 0;
    print(out, QStringLiteral("recorded change alone (document snapshot)"), measure([&] {
              model.recordChange(ULV::FromCommand, ULV::ToolChange);
          }),
          QString());
    print(out, QStringLiteral("one typed value, whole round (write-back, record, refresh)"),
          measure([&] {
              // The counter makes each text differ from the last, because a table item given the
              // text it already holds reports no change and the round would not start.
              table->item(altRow, 1)->setText(QStringLiteral("Salle B %1").arg(typed++));
          }),
          QString());
    return 0;
}
