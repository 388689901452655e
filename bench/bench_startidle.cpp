// Start to idle, as a user meets it: the release program is started on a file
// under Xvfb, and its CPU time (user + system, from /proc/<pid>/stat) is
// polled until it has not grown for one second. Reports those CPU seconds and
// the peak resident memory (VmHWM), the median of a few runs per file.
//   bench_startidle [--runs N] [--ulvane PATH] [--keep FOLDER] [--only NAME]
// The files are generated first: a map of 20,000 areas without image, 5,000
// areas on a 4000 x 3000 JPEG, and a 50 MB map (200,000 areas). When the
// in-process benchmark bench_bigview sits beside this program, its figures
// (repaint, scroll, zoom, code viewer switch) join the table.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <csignal>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

// The figures measured on main when the work on large maps began (issue table).
struct Row
{
    // Joins a row to its figure. It has to equal a case key in main() or the word after ROW in the
    // output of bench_bigview; otherwise the row shows a dash.
    QString key;
    QString label;
    // Both this and the target are plain text for the printed table, so ranges and words fit, and
    // nothing compares them with the measured figure.
    QString before;
    QString target;
};

const std::vector<Row> &rows()
{
    // Built once, at the first call. The order here is the order of the printed table, independent
    // of the order in which the cases run.
    static const std::vector<Row> table = {
        {QStringLiteral("start20k"), QStringLiteral("start to idle, 20,000-area map, no image (CPU s)"),
         QStringLiteral("1.80"), QStringLiteral("<= 0.60")},
        {QStringLiteral("start5kjpeg"), QStringLiteral("start to idle, 5,000 areas on a 4000 x 3000 JPEG (CPU s)"),
         QStringLiteral("0.72"), QStringLiteral("<= 0.40")},
        {QStringLiteral("repaint"), QStringLiteral("full viewport repaint, 5,000 areas, antialiasing, 1400 x 900 (ms)"),
         QStringLiteral("25-55"), QStringLiteral("<= 12")},
        {QStringLiteral("scroll"), QStringLiteral("scroll by one page, to painted (ms)"), QStringLiteral("-"),
         QStringLiteral("<= 16")},
        {QStringLiteral("zoom"), QStringLiteral("zoom step, to painted (ms)"), QStringLiteral("-"),
         QStringLiteral("<= 16")},
        {QStringLiteral("viewer"), QStringLiteral("code viewer: switch to a 20,000-area document (ms)"),
         QStringLiteral("-"), QStringLiteral("<= 30")},
        {QStringLiteral("peak50mb"), QStringLiteral("peak memory opening the 50 MB map (MB)"), QStringLiteral("947"),
         QStringLiteral("<= 400")},
        {QStringLiteral("empty"), QStringLiteral("start with no file (CPU s)"), QStringLiteral("0.14"),
         QStringLiteral("no worse")},
    };
    return table;
}

// Cycles through rectangle, circle and polygon by k % 3, each kept inside its 32 x 24 cell with x
// and y as the top left corner. Area 4 at x = 128, y = 0 is a circle: 144,12,10.
QString areaLine(int k, int x, int y, int padding)
{
    const int kind = k % 3;
    QString shape;
    QString coords;
    if (kind == 0) {
        shape = QStringLiteral("rect");
        coords = QStringLiteral("%1,%2,%3,%4").arg(x + 2).arg(y + 2).arg(x + 30).arg(y + 22);
    } else if (kind == 1) {
        shape = QStringLiteral("circle");
        coords = QStringLiteral("%1,%2,10").arg(x + 16).arg(y + 12);
    } else {
        shape = QStringLiteral("poly");
        coords = QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8")
                     .arg(x + 2).arg(y + 2).arg(x + 30).arg(y + 4).arg(x + 26).arg(y + 22).arg(x + 4).arg(y + 20);
    }
    const QString pad = padding > 0 ? QString(padding, QLatin1Char('x')) : QString();
    // The first arg() replaces the three %1 places with k. The second passes its three strings
    // together, so they are filled in one pass and a percent sign inside one of them would not be
    // taken for a place.
    return QStringLiteral("    <area alt=\"Salle %1%2\" coords=\"%3\" href=\"salles/salle-%1.html\" shape=\"%4\""
                          " title=\"Salle num\u00e9ro %1\" color=\"4294901760\"/>\n")
        .arg(k).arg(pad, coords, shape);
}

// Areas on a grid of 32 x 24 cells, as many columns as fit the width.
bool writeMap(const QString &path, const QString &src, int count, int width, int padding)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString code = QStringLiteral("<img alt=\"plan\" src=\"%1\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\">\n").arg(src);
    // At least one column, since a width below 32 would otherwise divide by zero in the loop. A
    // width of 4000 gives 125 columns, so 20,000 areas take 160 rows and reach 3,840 pixels down.
    const int columns = qMax(1, width / 32);
    for (int k = 0; k < count; ++k) {
        code += areaLine(k, (k % columns) * 32, (k / columns) * 24, padding);
        // Writes in blocks of about a million characters, so that the large map is never held
        // whole in memory. The check comes after a complete line, so no character is split by the
        // UTF-8 conversion.
        if (code.size() > (1 << 20)) {
            file.write(code.toUtf8());
            code.clear();
        }
    }
    code += QStringLiteral("</map>\n");
    file.write(code.toUtf8());
    return file.error() == QFile::NoError;
}

bool writeJpeg(const QString &path)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(230, 200, 120));
    // A new QImage has undefined pixels; the gradient covers the whole picture before the lines go
    // on top.
    p.fillRect(image.rect(), gradient);
    // some detail, so that the JPEG is of a photo's weight
    QRandomGenerator random(19);
    for (int k = 0; k < 4000; ++k) {
        p.setPen(QColor::fromRgb(random.generate()));
        p.drawLine(random.bounded(4000), random.bounded(3000), random.bounded(4000), random.bounded(3000));
    }
    // Painting has to be finished before the image is saved.
    p.end();
    return image.save(path, "JPG", 90);
}

// utime + stime in seconds, or -1 when the process is gone.
double cpuSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // the command name may hold spaces; the fields count from its closing parenthesis
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    // Skips the parenthesis and the space after it, so index 0 is the state, field 3 of the line,
    // and index n is field n + 3. Indexes 11 and 12 are therefore user and system time, which is
    // why 13 entries are required.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // fields 14 and 15 of the line, 12 and 13 after the state
    const double ticks = double(fields.at(11).toLongLong() + fields.at(12).toLongLong());
    // The kernel counts in clock ticks. At the usual 100 ticks per second, 36 ticks are 0.36 s,
    // and growth below one tick is not seen.
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// Returns the highest resident size so far in KB, or -1 when the file or the line is absent. It
// has to be called while the process is alive, as an exited one has no such line.
long peakRssKb(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Drops the six characters of the label, then the blanks, and takes the number before the
        // unit: a line with 204800 kB gives 204800.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The values stay at -1 when the program did not start, went away early or was still busy at the
// time limit.
struct Run
{
    double cpu = -1;
    double wallToIdle = -1;
    long peakKb = -1;
};

// Starts the program and reads its processor time about every 20 ms. If the last growth is seen at
// 700 ms, the run ends at about 1,700 ms and reports 0.7 s as its busy time, without the quiet
// second. The wait for idle is limited to two minutes, and the program is stopped in either case.
Run runOnce(const QString &ulvane, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(ulvane);
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Discarded output needs no reader; a pipe would have to be emptied while the loop polls.
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer wall;
    wall.start();
    process.start();
    Run run;
    if (!process.waitForStarted(5000))
        return run;
    const qint64 pid = process.processId();
    // No real reading is negative, so the first one always counts as a change and starts the quiet
    // period.
    double last = -1;
    qint64 lastChange = 0;
    while (wall.elapsed() < 120000) {
        QThread::msleep(20);
        const double cpu = cpuSeconds(pid);
        if (cpu < 0)
            break;
        // Comparing doubles exactly works here, because equal tick counts go through the same
        // division and give the same value.
        if (cpu != last) {
            last = cpu;
            lastChange = wall.elapsed();
        } else if (wall.elapsed() - lastChange >= 1000) {
            run.cpu = cpu;
            run.wallToIdle = double(lastChange) / 1000.0;
            // Read before terminate(), while the process still has its memory figures.
            run.peakKb = peakRssKb(pid);
            break;
        }
    }
    process.terminate();
    // A program that ignores the polite request for five seconds is killed, so that it cannot take
    // processor time from the next run.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return run;
}

// Takes a copy, so the caller's samples keep their order. An even count gives the upper of the two
// middle values: 3 for 1, 2, 3, 4. No samples give -1.
template<typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? T(-1) : values[values.size() / 2];
}

// Figures of bench_bigview, printed as "ROW key value" lines.
std::map<QString, QString> inProcessFigures(const QString &program)
{
    std::map<QString, QString> figures;
    if (!QFileInfo(program).isExecutable())
        return figures;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    // Allows ten minutes. The output is collected meanwhile and handled after the program ends; a
    // timeout returns no figures, and their rows show a dash.
    if (!process.waitForFinished(600000))
        return figures;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        std::printf("  %s\n", line.constData());
        if (line.startsWith("ROW ")) {
            // A line "ROW zoom 14.2" stores 14.2 under zoom. Further words are ignored, and a
            // repeated key keeps its last value.
            const QList<QByteArray> parts = line.mid(4).split(' ');
            if (parts.size() >= 2)
                figures[QString::fromUtf8(parts.at(0))] = QString::fromUtf8(parts.at(1));
        }
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    // No GUI application is needed in this process: it draws lines and a gradient into a QImage,
    // but no text, which would need fonts.
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    int runs = 3;
    QString ulvane = QCoreApplication::applicationDirPath() + QStringLiteral("/ulvane");
    QString keep;
    QString only;
    // Options are read in pairs. An unknown name is skipped together with its value, and a last
    // option without a value is ignored.
    for (int k = 0; k + 1 < arguments.size(); k += 2) {
        // Text that is not a number converts to 0 and is raised to one run.
        if (arguments.at(k) == QLatin1String("--runs"))
            runs = qMax(1, arguments.at(k + 1).toInt());
        else if (arguments.at(k) == QLatin1String("--ulvane"))
            ulvane = arguments.at(k + 1);
        else if (arguments.at(k) == QLatin1String("--keep"))
            keep = arguments.at(k + 1);
        else if (arguments.at(k) == QLatin1String("--only"))
            only = arguments.at(k + 1);
    }
    if (!QFileInfo(ulvane).isExecutable()) {
        std::fprintf(stderr, "bench_startidle: no program at %s\n", qPrintable(ulvane));
        return 2;
    }

    // Removed with its contents when main() ends. With --keep the files stay and are reused by the
    // checks below, which look at existence and not at content, so a change to writeMap() or
    // writeJpeg() needs an empty folder.
    QTemporaryDir tmp;
    const QString folder = keep.isEmpty() ? tmp.path() : keep;
    QDir().mkpath(folder);
    QElapsedTimer timer;
    timer.start();
    const QString map20k = folder + QStringLiteral("/areas-20000.map");
    const QString map5k = folder + QStringLiteral("/areas-5000-jpeg.map");
    const QString jpeg = folder + QStringLiteral("/plan-4000x3000.jpg");
    const QString map50mb = folder + QStringLiteral("/fifty-mb.map");
    if (!QFileInfo::exists(map20k))
        writeMap(map20k, QStringLiteral("missing.png"), 20000, 4000, 0);
    if (!QFileInfo::exists(jpeg))
        writeJpeg(jpeg);
    // The map names the picture without its folder, since both lie side by side.
    if (!QFileInfo::exists(map5k))
        writeMap(map5k, QFileInfo(jpeg).fileName(), 5000, 4000, 0);
    // The 150 padding characters in each alt text account for 30 MB of this file. A width of
    // 12,800 gives 400 columns and 500 rows.
    if (!QFileInfo::exists(map50mb))
        writeMap(map50mb, QStringLiteral("missing.png"), 200000, 12800, 150);
    std::printf("files in %s (%lld ms): 20,000 areas %lld KB, 5,000 areas %lld KB + JPEG %lld KB, 50 MB map %lld MB\n",
                qPrintable(folder), timer.elapsed(), QFileInfo(map20k).size() / 1024,
                QFileInfo(map5k).size() / 1024, QFileInfo(jpeg).size() / 1024,
                QFileInfo(map50mb).size() / (1024 * 1024));
    std::fflush(stdout);

    // A private X server, and a private home so that no recent list, setting
    // or crash-recovery copy of the user's takes part.
    int display = 90;
    // A socket file marks a display number as taken. If 90 and 91 exist, 92 is used.
    while (display < 200 && QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
        ++display;
    QProcess xvfb;
    xvfb.setProcessChannelMode(QProcess::MergedChannels);
    xvfb.setStandardOutputFile(QProcess::nullDevice());
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"),
                                        QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xvfb.waitForStarted(5000)) {
        std::fprintf(stderr, "bench_startidle: Xvfb does not start\n");
        return 2;
    }
    // A started process is not yet a ready server, so this waits up to 5 s (100 times 50 ms) for
    // its socket to appear.
    for (int k = 0; k < 100 && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)); ++k)
        QThread::msleep(50);

    // One home serves all runs, so whatever an earlier run leaves there is present for the later
    // ones.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
    // Replaces an inherited platform setting, such as offscreen, so that the program really draws
    // on the X server started above.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    // Holds this process's id, so two benchmarks running at once pass different values.
    env.insert(QStringLiteral("ULVANE_INSTANCE_KEY"), QStringLiteral("bench-startidle-%1").arg(QCoreApplication::applicationPid()));

    struct Case
    {
        QString key;
        QStringList args;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("empty"), {}},
        {QStringLiteral("start20k"), {map20k}},
        {QStringLiteral("start5kjpeg"), {map5k}},
        {QStringLiteral("peak50mb"), {map50mb}},
    };
    std::map<QString, QString> measured;
    for (const Case &c : cases) {
        // A name that matches no case skips them all, and the table then shows dashes.
        if (!only.isEmpty() && c.key != only)
            continue;
        std::vector<double> cpu;
        std::vector<double> wall;
        std::vector<long> peak;
        // The largest map is opened once, whatever --runs says.
        const int n = c.key == QLatin1String("peak50mb") ? 1 : runs;
        for (int k = 0; k < n; ++k) {
            const Run run = runOnce(ulvane, c.args, env);
            std::printf("  %-12s run %d: %.2f CPU s, busy for %.2f s, peak RSS %ld MB\n", qPrintable(c.key), k + 1,
                        run.cpu, run.wallToIdle, run.peakKb / 1024);
            std::fflush(stdout);
            cpu.push_back(run.cpu);
            wall.push_back(run.wallToIdle);
            peak.push_back(run.peakKb);
        }
        // This case reports memory, turned from KB into MB (204800 becomes 200); the others report
        // processor time. Both are stored as text, ready for the table.
        if (c.key == QLatin1String("peak50mb"))
            measured[c.key] = QString::number(median(peak) / 1024);
        else
            measured[c.key] = QString::number(median(cpu), 'f', 2);
    }
    xvfb.terminate();
    xvfb.waitForFinished(5000);

    // With --only the in-process benchmark is left out as well, so a single case stays quick.
    if (only.isEmpty()) {
        const auto figures = inProcessFigures(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bigview"));
        // Inserting a range leaves existing keys alone, so a figure measured here is kept if the
        // other program prints the same key.
        measured.insert(figures.begin(), figures.end());
    }

    std::printf("\n| measure | issue | now | target |\n|---|---|---|---|\n");
    for (const Row &row : rows()) {
        const auto found = measured.find(row.key);
        // The temporary strings behind qPrintable() live until the printf call is complete, so the
        // pointers must not be stored for later use.
        std::printf("| %s | %s | %s | %s |\n", qPrintable(row.label), qPrintable(row.before),
                    found == measured.end() ? "-" : qPrintable(found->second), qPrintable(row.target));
    }
    return 0;
}
