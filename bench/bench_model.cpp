// Speed and memory of the map document core: writing and reading map code,
// recording a change, undo, and the image reuse on undo. Prints its figures.
//
//   bench_model            all timings, then the memory figure (child process)
//   bench_model --memory   only the memory figure of the 10,000-area document
//   bench_model --loop code|read|record|undo   repeats one operation on the
//                          10,000-area map, for a profiler

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"

namespace {

// Quotes, ampersands, angle brackets, line breaks, tabs, accents and an empty value exercise the
// escaping when code is written and the decoding when it is read back; measure compares the two
// texts.
const QStringList awkwardValues = {
    QStringLiteral("Salle \"Rivière\" & annexe"), QString::fromUtf8("Café, été, œuvre"),
    QStringLiteral("ligne un\nligne deux"), QStringLiteral("a < b && c > d"), QStringLiteral("plain text"),
    QString(), QStringLiteral("tab\there")};

// Six significant digits are enough for the half pixels used here: 8600.5 stays exact, and 12.0 is
// written as "12".
QString number(double v) { return QString::number(v, 'g', 6); }

// Draws from the caller's generator, so adding, removing or reordering a draw changes every area
// that follows, and with it the map being measured. The coords go to both the scene item and the
// attribute, which must agree.
void addArea(ULVModel &model, int shape, const QString &coords, QRandomGenerator &random)
{
    auto *item = new ULVItem(new ULVSceneItem(shape)); // the document owns it
    item->sceneItem()->setCoords(coords);
    item->setAttribute(QStringLiteral("coords"), coords);
    item->setAttribute(QStringLiteral("shape"), shapeName(shape));
    // One link in ten is a plain local path. The other nine contain an ampersand, which has to be
    // escaped in the code.
    const int kind = int(random.bounded(10));
    if (kind == 0)
        item->setAttribute(QStringLiteral("href"), QStringLiteral("/site/page%1.html").arg(random.bounded(1000)));
    else
        item->setAttribute(QStringLiteral("href"),
                           QStringLiteral("http://example.org/p?id=%1&lang=fr").arg(random.bounded(100000)));
    item->setAttribute(QStringLiteral("alt"), awkwardValues.at(int(random.bounded(awkwardValues.size()))));
    if (random.bounded(3) == 0)
        item->setAttribute(QStringLiteral("title"), awkwardValues.at(int(random.bounded(awkwardValues.size()))));
    item->setColor(QColor::fromRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    model.addItem(item);
}

// Steps once round the centre at equal angles, with each vertex at 60 to 100 percent of the
// radius, so the outline is jagged but does not wind back. Centres near zero can give negative
// coordinates.
QString polygonCoords(QRandomGenerator &random, int vertices, double cx, double cy, double radius)
{
    QString text;
    for (int i = 0; i < vertices; ++i) {
        const double angle = 6.283185307179586 * i / vertices;
        const double r = radius * (0.6 + 0.4 * random.generateDouble());
        double x = std::round(cx + r * std::cos(angle));
        double y = std::round(cy + r * std::sin(angle));
        // About one x in five gets a half, for instance 122 becoming 122.5, so that fractional
        // numbers are written and parsed as well.
        if (random.bounded(5) == 0)
            x += 0.5;
        if (!text.isEmpty())
            text += u',';
        text += number(x) + u',' + number(y);
    }
    return text;
}

// The source lies in a folder that is not expected to exist, which keeps image decoding out of the
// map code timings; imageReuse measures that separately.
void fillImage(ULVModel &model, const QString &name)
{
    model.setImageAttribute(QStringLiteral("usemap"), QStringLiteral("#") + name);
    model.setImageAttribute(QStringLiteral("alt"), QString::fromUtf8("Plan général"));
    model.setImageAttribute(QStringLiteral("src"), QStringLiteral("/nonexistent/") + name + QStringLiteral(".png"));
}

// The area count is also the seed, so a given count gives the same map again: the timings, the
// memory run and the profiler loop all work on the same 10,000 areas. Half are rectangles, three
// in ten circles, two in ten polygons.
std::unique_ptr<ULVModel> mixedMap(int areas)
{
    QRandomGenerator random{quint32(areas)};
    auto model = std::make_unique<ULVModel>();
    fillImage(*model, QStringLiteral("mixed"));
    for (int i = 0; i < areas; ++i) {
        const int pick = int(random.bounded(10));
        const int x = int(random.bounded(5000)), y = int(random.bounded(5000));
        if (pick < 5) {
            // The added 1 rules out empty shapes: bounded(300) gives 0 to 299, so sides run from 1
            // to 300. Circle radii run from 1 to 150 in the same way.
            addArea(*model, ULV::RectShape,
                    QStringLiteral("%1,%2,%3,%4").arg(x).arg(y).arg(x + 1 + random.bounded(300)).arg(y + 1 + random.bounded(300)),
                    random);
        } else if (pick < 8) {
            addArea(*model, ULV::CircleShape, QStringLiteral("%1,%2,%3").arg(x).arg(y).arg(1 + random.bounded(150)), random);
        } else {
            // bounded(57) gives 0 to 56, hence 8 to 64 vertices.
            addArea(*model, ULV::PolyShape, polygonCoords(random, 8 + int(random.bounded(57)), x, y, 200), random);
        }
    }
    return model;
}

// The opposite load to mixedMap: only 300 elements but 300,000 vertices, so almost all of the text
// is long coords values.
std::unique_ptr<ULVModel> worldMap()
{
    QRandomGenerator random(300);
    auto model = std::make_unique<ULVModel>();
    fillImage(*model, QStringLiteral("world"));
    for (int i = 0; i < 300; ++i)
        addArea(*model, ULV::PolyShape,
                polygonCoords(random, 1000, random.bounded(8000), random.bounded(4000), 600), random);
    return model;
}

// Counts only the calling thread; work handed to other threads would show in the elapsed time but
// not here.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The CPU time of this thread is printed beside the elapsed time: on a machine
// shared with other work the elapsed time also counts the waits for a core.
double lastCpuMs = 0;

// Median elapsed time of a few runs, in milliseconds (the median CPU time goes
// to lastCpuMs). prepare runs before each timed call.
double timeMs(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> times;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        // Passing nullptr gives an empty function, which must not be called. Preparation runs
        // before either clock is read, so its cost stays out of both figures.
        if (prepare)
            prepare();
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(threadCpuMs() - cpuStart);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    // The two lists are sorted separately, so the medians may come from different runs. The next
    // call overwrites this value, so callers copy it straight away.
    lastCpuMs = cpu[cpu.size() / 2];
    return times[times.size() / 2];
}

// The floor: one token pass of the stream reader over the same text, reading
// every attribute's name and value and building nothing.
qsizetype floorPass(const QString &code)
{
    // XML allows a single root element. Without the wrapper the reader would stop with an error at
    // a second top-level element and the floor would come out too low.
    const QString wrapped = QLatin1StringView("<root>") + code + QLatin1StringView("</root>");
    QXmlStreamReader reader(wrapped);
    reader.setNamespaceProcessing(false);
    qsizetype seen = 0;
    // atEnd is also true after a parse error, so malformed text ends the loop early instead of
    // hanging it.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &attribute : attributes)
                seen += attribute.qualifiedName().size() + attribute.value().size();
        }
    }
    return seen;
}

// Medians in milliseconds. Each elapsed figure is paired with a CPU figure that measure copies
// from lastCpuMs.
struct Figures {
    double code = 0, floor = 0, read = 0, record = 0, undo = 0;
    double codeCpu = 0, floorCpu = 0, readCpu = 0, recordCpu = 0, undoCpu = 0;
};

// Moves one area as the canvas does: new geometry, new coords text.
void moveOneArea(ULVModel &model, int step)
{
    // Needs at least one area. The middle item is looked up on each call, so no pointer is kept
    // across an undo. The x step alternates while y keeps growing: steps 1 and 2 together move it
    // by 0,2, so successive moves do not return to an earlier position.
    ULVItem *item = model.items().at(model.items().size() / 2);
    item->sceneItem()->moveBy(step % 2 ? 3 : -3, 1);
    item->setAttribute(QStringLiteral("coords"), item->sceneItem()->coords());
}

// The steps build on each other: the first timing fills code, which the floor and the reading then
// parse, so their ratios compare work on identical text. The model is left with moved areas and a
// longer history.
Figures measure(const char *label, ULVModel &model)
{
    Figures f;
    const int runs = 7;
    QString code;
    f.code = timeMs(runs, nullptr, [&] { code = model.code(true); });
    f.codeCpu = lastCpuMs;
    // A volatile sink makes the result of each pass count as used, so the compiler cannot drop the
    // work.
    volatile qsizetype sink = 0;
    f.floor = timeMs(runs, nullptr, [&] { sink = sink + floorPass(code); });
    f.floorCpu = lastCpuMs;
    std::unique_ptr<ULVModel> reader;
    bool ok = true;
    // Each run reads into a fresh model. Building it, and destroying the one from the run before,
    // happens in the untimed preparation. The call to readCode stands before && ok so that it
    // still runs after an earlier failure.
    f.read = timeMs(runs, [&] { reader = std::make_unique<ULVModel>(); },
                    [&] { ok = reader->readCode(code) && ok; });
    f.readCpu = lastCpuMs;
    // Checks the round trip on the last model read. A difference is reported but the measurements
    // go on, so look for this line before relying on the figures.
    if (!ok || reader->code(true) != code)
        std::printf("  !! %s: read-back differs\n", label);
    // Frees the second copy of the map before the recording and undo timings.
    reader.reset();

    // Records the state before the first move, so that the history has a starting point to go back
    // to.
    model.recordChange(ULV::FromCommand, ULV::GeneralChange);
    int step = 0;
    f.record = timeMs(runs, [&] { moveOneArea(model, ++step); },
                      [&] { model.recordChange(ULV::FromScene, ULV::GeneralChange); });
    f.recordCpu = lastCpuMs;
    // Each undo is measured after a fresh change, so that there is one to undo.
    f.undo = timeMs(runs, [&] {
        moveOneArea(model, ++step);
        model.recordChange(ULV::FromScene, ULV::GeneralChange);
    }, [&] { model.undo(); });
    f.undoCpu = lastCpuMs;

    // QString holds two bytes per UTF-16 unit, so 1,048,576 units print as 2.00 MB. This is the
    // size in memory, not that of a saved file.
    std::printf("%-14s code %5.2f MB  code(true) %8.2f ms  floor %7.2f ms  readCode %8.2f ms  "
                "recordChange %7.2f ms  undo %8.2f ms\n",
                label, code.size() * 2 / 1048576.0, f.code, f.floor, f.read, f.record, f.undo);
    std::printf("%-14s CPU time           code(true) %8.2f ms  floor %7.2f ms  readCode %8.2f ms  "
                "recordChange %7.2f ms  undo %8.2f ms\n",
                "", f.codeCpu, f.floorCpu, f.readCpu, f.recordCpu, f.undoCpu);
    // Dividing by the floor cancels much of the machine's speed, which makes these ratios easier
    // to compare between machines than the milliseconds.
    std::printf("%-14s ratios to floor (CPU): code(true) %.2f  readCode %.2f  recordChange %.2f  undo %.2f\n", "",
                f.codeCpu / f.floorCpu, f.readCpu / f.floorCpu, f.recordCpu / f.floorCpu, f.undoCpu / f.floorCpu);
    std::fflush(stdout);
    return f;
}

// The field name must include its colon. For "VmHWM:" the line "VmHWM:   123456 kB" is cut after
// the name, trimmed and split at the space, giving 123456. Returns -1 when the file cannot be
// opened or has no such line.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The text keeps the file's own line break, and the fallback has one too, so callers print it
// without adding another.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?\n");
    return QString::fromLatin1(file.readAll());
}

// Meant for a process of its own, since VmHWM is a peak that earlier work would already have
// raised. VmRSS is the present use, so the two differ by what has been given back.
int memoryRun()
{
    std::unique_ptr<ULVModel> model = mixedMap(10000);
    model->recordChange(ULV::FromCommand, ULV::GeneralChange);
    for (int i = 0; i < 30; ++i) {
        moveOneArea(*model, i);
        model->recordChange(ULV::FromScene, ULV::GeneralChange);
    }
    const qint64 codeBytes = model->code(true).size() * 2;
    std::printf("memory: 10,000-area map after 30 recorded changes (%d snapshots, %.1f MB stored, "
                "one code %.1f MB as UTF-16): peak RSS %.1f MB, RSS now %.1f MB  (target <= 250 MB)\n",
                model->history().count(), model->history().storedBytes() / 1048576.0, codeBytes / 1048576.0,
                statusKb("VmHWM:") / 1024.0, statusKb("VmRSS:") / 1024.0);
    // Undo all the way, as a user may.
    while (model->canUndo())
        model->undo();
    // Undoing may itself need more memory than recording did; a higher peak here than in the line
    // above shows by how much.
    std::printf("memory: after undoing every step: peak RSS %.1f MB\n", statusKb("VmHWM:") / 1024.0);
    return 0;
}

// The map and its code are built once, outside the loop, so the repeated operation dominates the
// profile. An unknown name matches no branch and ends normally without doing any work.
int loopRun(const QString &what)
{
    std::unique_ptr<ULVModel> model = mixedMap(10000);
    const QString code = model->code(true);
    model->recordChange(ULV::FromCommand, ULV::GeneralChange);
    const int rounds = what == QLatin1StringView("code") ? 300 : 30;
    for (int i = 0; i < rounds; ++i) {
        if (what == QLatin1StringView("code")) {
            volatile qsizetype size = model->code(true).size();
            Q_UNUSED(size);
        } else if (what == QLatin1StringView("read")) {
            ULVModel reader;
            reader.readCode(code);
        } else if (what == QLatin1StringView("record")) {
            moveOneArea(*model, i);
            model->recordChange(ULV::FromScene, ULV::GeneralChange);
        } else if (what == QLatin1StringView("undo")) {
            // Each round makes its own change to undo, so a profile of this mode also contains the
            // move and the recording.
            moveOneArea(*model, i);
            model->recordChange(ULV::FromScene, ULV::GeneralChange);
            model->undo();
        }
    }
    return 0;
}

// Compares undo with the image file untouched against undo after its modification time changed.
// The photo is generated first, so no sample file is needed.
void imageReuse()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    {
        // At four bytes per pixel this takes 96 MB; the block releases it before the model loads
        // its own copy.
        QImage photo(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(1, Qt::yellow);
        painter.fillRect(photo.rect(), gradient);
        // Thousands of coloured ellipses give the JPEG detail that a smooth gradient lacks, so
        // decoding has real work to do. The fixed seed repeats the same picture.
        QRandomGenerator random(7);
        for (int i = 0; i < 3000; ++i) {
            painter.setBrush(QColor::fromRgb(random.generate()));
            painter.drawEllipse(QPointF(random.bounded(6000), random.bounded(4000)), 40, 30);
        }
        painter.end();
        photo.save(path, "JPG", 90);
    }
    ULVModel model;
    QElapsedTimer timer;
    timer.start();
    model.setImageAttribute(QStringLiteral("src"), path);
    const double firstLoad = timer.nsecsElapsed() / 1e6;
    // Without a decoded image the comparison means nothing, for example when Qt has no JPEG
    // plugin, so the rest is skipped.
    if (!model.image() || model.image()->isNull()) {
        std::printf("image: the photo could not be decoded\n");
        return;
    }
    // Twenty recorded changes leave enough history for the eight undos that follow, five with the
    // file unchanged and three after it is touched.
    for (int i = 0; i < 20; ++i) {
        auto *item = new ULVItem(new ULVSceneItem(ULV::RectShape));
        item->sceneItem()->setCoords(QStringLiteral("%1,10,%2,40").arg(i * 50).arg(i * 50 + 40));
        item->setAttribute(QStringLiteral("coords"), item->sceneItem()->coords());
        model.addItem(item);
        model.recordChange(ULV::FromScene, ULV::GeneralChange);
    }
    const double reused = timeMs(5, nullptr, [&] { model.undo(); });
    // The same undo when the file changed on disk: decoded again.
    QFile file(path);
    const double decoded = timeMs(3, [&] {
        // The file has to be open for its time to be set. ReadWrite does not truncate, so the
        // photo's bytes stay the same and only the time changes.
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime().addSecs(-int(QRandomGenerator::global()->bounded(100000))),
                         QFileDevice::FileModificationTime);
        file.close();
    }, [&] { model.undo(); });
    std::printf("image: 6000 x 4000 JPEG, first load %.1f ms; undo with the file unchanged %.2f ms "
                "(image reused), undo after the file changed %.1f ms (decoded again)\n",
                firstLoad, reused, decoded);
}

} // namespace

int main(int argc, char **argv)
{
    // Unlike a fixed setting, this keeps a platform the user has already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--memory")))
        return memoryRun();
    const int loop = int(app.arguments().indexOf(QStringLiteral("--loop")));
    // indexOf gives -1 when the option is absent. A --loop with no name after it fails the second
    // test and falls through to the full benchmark.
    if (loop > 0 && loop + 1 < app.arguments().size())
        return loopRun(app.arguments().at(loop + 1));

    std::printf("load average at the start: %s", qPrintable(loadAverage()));
    std::printf("bench_model: median of several runs; floor = one QXmlStreamReader token pass reading every attribute\n");
    Figures mixed[3];
    const int sizes[3] = {100, 1000, 10000};
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<ULVModel> model = mixedMap(sizes[i]);
        mixed[i] = measure(qPrintable(QStringLiteral("mixed %1").arg(sizes[i])), *model);
    }
    {
        // The machine's present speed: the DOM figures quoted beside the targets
        // (about 150 ms to parse and 50 ms to serialise this map) were taken
        // on an idle machine.
        std::unique_ptr<ULVModel> model = mixedMap(10000);
        const QString code = QLatin1StringView("<root>") + model->code(true) + QLatin1StringView("</root>");
        QDomDocument dom;
        const double parse = timeMs(3, nullptr, [&] { dom.setContent(code); });
        // Saved now because the next timeMs call replaces lastCpuMs. The DOM filled by the last
        // parse is what toString writes below.
        const double parseCpu = lastCpuMs;
        QString text;
        const double write = timeMs(3, nullptr, [&] { text = dom.toString(4); });
        std::printf("%-14s QDomDocument::setContent %.2f ms (CPU %.2f), QDomDocument::toString(4) %.2f ms (CPU %.2f)\n",
                    "calibration", parse, parseCpu, write, lastCpuMs);
        const QString snapshot = model->code(true);
        const double pack = timeMs(7, nullptr, [&] { volatile qsizetype n = ULVHistory::pack(snapshot).size(); Q_UNUSED(n); });
        std::printf("%-14s ULVHistory::pack of its code %.2f ms (CPU %.2f)\n", "", pack, lastCpuMs);
    }
    std::unique_ptr<ULVModel> world = worldMap();
    const Figures w = measure("world 300x1000", *world);
    world.reset();

    const Figures &k1 = mixed[1], &k10 = mixed[2];
    std::printf("\nload average at the end: %s", qPrintable(loadAverage()));
    std::printf("targets, mixed 10,000, elapsed (CPU): code(true) %.2f (%.2f) ms (<= 25), readCode %.2f (%.2f) ms (<= 150), "
                "recordChange %.2f (%.2f) ms (<= 35), undo %.2f (%.2f) ms (<= 200)\n",
                k10.code, k10.codeCpu, k10.read, k10.readCpu, k10.record, k10.recordCpu, k10.undo, k10.undoCpu);
    std::printf("target, world: readCode %.2f x floor elapsed, %.2f x floor CPU (<= 4)\n", w.read / w.floor,
                w.readCpu / w.floorCpu);
    // With ten times the areas, linear work grows about 10 times and quadratic work about 100
    // times. A limit of 12 leaves some room for noise while still catching a step that grows
    // faster than the map.
    std::printf("growth 10,000 / 1,000 in CPU time (<= 12): code(true) %.1f  readCode %.1f  recordChange %.1f  undo %.1f\n",
                k10.codeCpu / k1.codeCpu, k10.readCpu / k1.readCpu, k10.recordCpu / k1.recordCpu,
                k10.undoCpu / k1.undoCpu);
    std::fflush(stdout);

    imageReuse();
    // The child writes directly to the same output, so anything still buffered here would appear
    // after its lines.
    std::fflush(stdout);

    // The memory figure needs a new process, because this one's peak already includes the earlier
    // maps and the decoded photos.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory")});
    // -1 removes the default limit of 30 seconds, which a slow machine could exceed.
    child.waitForFinished(-1);
    return 0;
}
