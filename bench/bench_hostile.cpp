// Huge and hostile inputs opened through the main window, as a user would:
// each case prints how long the window was busy and the peak memory so far.
//   bench_hostile [folder for the generated files]
#include "ulv.h"
#include "ulvcontroler.h"
#include "ulvmodel.h"
#include "ulvtextfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Linux gives ru_maxrss in kilobytes, so 204800 becomes 200 MB. It is the high-water mark of the
// whole process and never falls: a small case run after a big one still shows the big one's peak.
long peakRssMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Leaves the map element open; the caller appends the areas and the closing tag.
QString header(const QString &src)
{
    return QStringLiteral("<img alt=\"big\" src=\"%1\" usemap=\"#big\"/>\n<map name=\"big\" id=\"big\">\n").arg(src);
}

// Places 8 x 8 squares on a grid of 10, 400 to a row: i = 401 gives "10,10,18,18". The padding
// sets the length of each alt text, and 0 leaves it empty.
QString manyAreas(int count, int padding)
{
    QString code = header(QStringLiteral("missing.png"));
    const QString pad(padding, QLatin1Char('x'));
    for (int i = 0; i < count; ++i) {
        const int x = (i % 400) * 10, y = (i / 400) * 10;
        code += QStringLiteral("    <area alt=\"%1\" coords=\"%2,%3,%4,%5\" href=\"seat%6.html\" shape=\"rect\" color=\"4294901760\"/>\n")
                    .arg(pad).arg(x).arg(y).arg(x + 8).arg(y + 8).arg(i);
    }
    return code + QStringLiteral("</map>\n");
}

// Walks an ellipse centred on 2000,1500, starting at 3900,1500. Radii of 1900 and 1400 keep all
// coordinates positive. Cut to whole pixels, 100,000 vertices on an outline of roughly 10,000
// pixels repeat many points in a row.
QString hugePolygon(int vertices)
{
    QString coords;
    // A pair takes at most ten characters with its commas, as in "3900,1500,", so twelve per
    // vertex avoids regrowing the string.
    coords.reserve(vertices * 12);
    for (int i = 0; i < vertices; ++i) {
        const double a = 6.283185307179586 * i / vertices;
        coords += QString::number(int(2000 + 1900 * std::cos(a))) + QLatin1Char(',')
            + QString::number(int(1500 + 1400 * std::sin(a))) + (i + 1 < vertices ? QStringLiteral(",") : QString());
    }
    return header(QStringLiteral("missing.png")) + QStringLiteral("    <area alt=\"\" coords=\"") + coords
        + QStringLiteral("\" href=\"\" shape=\"poly\"/>\n</map>\n");
}

// Puts a single area under all the levels, so the cost comes from depth and not from the number of
// areas. Code that recurses per element would need one stack frame for each level.
QString deepNesting(int depth)
{
    QString code = header(QStringLiteral("missing.png"));
    for (int i = 0; i < depth; ++i)
        code += QStringLiteral("<div>");
    code += QStringLiteral("<area shape=\"rect\" coords=\"1,1,5,5\"/>");
    for (int i = 0; i < depth; ++i)
        code += QStringLiteral("</div>");
    return code + QStringLiteral("\n</map>\n");
}

// Times one file from loading until the pending events are handled, then closes every document so
// that the next case starts with none open.
void run(ULVControler &window, const char *name, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    window.loadFile(path);
    QApplication::processEvents();
    const qint64 ms = timer.elapsed();
    // Without a current document the areas show as -1, which differs from an empty map's 0, and
    // the change and copy timings are skipped.
    ULVModel *model = window.currentModel();
    std::printf("%-34s %7lld ms  areas %7lld  image %s  peak RSS %5ld MB\n", name, ms,
                model ? qlonglong(model->items().size()) : -1LL,
                model && model->image() && !model->image()->isNull() ? "yes" : "no", peakRssMb());
    std::fflush(stdout);
    if (model) {
        timer.restart();
        model->recordChange(ULV::FromScene, ULV::GeneralChange);
        std::printf("%-34s %7lld ms\n", "  one recorded change", timer.elapsed());
        timer.restart();
        window.autosaveDocuments();
        std::printf("%-34s %7lld ms\n", "  crash-recovery copy", timer.elapsed());
        timer.restart();
        window.autosaveDocuments();
        std::printf("%-34s %7lld ms\n", "  copy timer, nothing changed", timer.elapsed());
    }
    // Answers the unsaved-changes question without a person; the change recorded above could
    // otherwise make closing wait for one.
    window.dialogs().askUnsaved = [](QWidget *, const QString &, const QString &) { return ULVDialogs::Discard; };
    while (window.currentModel())
        QMetaObject::invokeMethod(&window, "closeMap");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set before the window exists, so that standard paths it asks for lead to Qt's test locations
    // and not to the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();

    ULVControler window;
    // Prints warnings instead of showing a box that would hold up the run.
    window.dialogs().warning = [](QWidget *, const QString &, const QString &text) {
        std::printf("  warning: %s\n", qPrintable(text.left(160)));
    };
    window.show();

    const QString fiftyMb = dir + QStringLiteral("/fifty-mb.map");
    writeTextFile(fiftyMb, manyAreas(200000, 150));
    std::printf("generated %s: %lld MB\n", qPrintable(fiftyMb), QFile(fiftyMb).size() / (1024 * 1024));
    run(window, "50 MB map (200,000 areas)", fiftyMb);

    const QString hundredK = dir + QStringLiteral("/100k.map");
    writeTextFile(hundredK, manyAreas(100000, 0));
    run(window, "100,000 areas", hundredK);

    const QString polygon = dir + QStringLiteral("/polygon.map");
    writeTextFile(polygon, hugePolygon(100000));
    run(window, "polygon of 100,000 vertices", polygon);

    const QString deep = dir + QStringLiteral("/deep.map");
    writeTextFile(deep, deepNesting(100000));
    run(window, "elements nested 100,000 deep", deep);

    // an image far too large to decode: 20,000 x 20,000 pixels
    const QString hugeImage = dir + QStringLiteral("/huge.png");
    {
        // One bit per pixel keeps this buffer at 50 MB, where 32-bit pixels would take 1.6 GB. The
        // enclosing block frees it before the case is timed.
        QImage mono(20000, 20000, QImage::Format_Mono);
        mono.fill(0);
        mono.save(hugeImage);
    }
    const QString withHuge = dir + QStringLiteral("/huge-image.map");
    writeTextFile(withHuge, header(hugeImage) + QStringLiteral("</map>\n"));
    run(window, "20,000 x 20,000 image reference", withHuge);
    run(window, "20,000 x 20,000 image opened", hugeImage);

    const QString zero = dir + QStringLiteral("/device.map");
    // This device never reaches an end of file, so a plain read to the end would not return.
    writeTextFile(zero, header(QStringLiteral("/dev/zero")) + QStringLiteral("</map>\n"));
    run(window, "src pointing at /dev/zero", zero);
    return 0;
}
