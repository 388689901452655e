// ulvane-cli timed as scripts see it: whole processes, start to exit, on a
// generated .map of 10,000 areas. Targets: check and every convert within 2x
// of `convert --to json`, and the start-up (no file) under 50 ms.
//   bench_cli [path to ulvane-cli]   (default: beside this program)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Set once in main, after the QCoreApplication exists because the default path comes from
// applicationDirPath, and before the first timeRuns call, which starts whatever this holds.
QString g_cli;

// Median wall time of runs of the command, in milliseconds.
double timeRuns(const QStringList &args, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        // The child's output goes to the null device, so moving it through a pipe into this
        // process is not part of the time. Standard error stays piped for the failure message
        // below.
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        // Started before the process, so creating and loading it counts as well as its work.
        timer.start();
        process.start(g_cli, args);
        process.waitForFinished(120000);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Exit codes 0 and 1 both count as a completed run. A crash or a code of 2 and above drops
        // the times gathered so far and returns -1.
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() > 1) {
            std::fprintf(stderr, "failed: %s\n%s\n", qPrintable(args.join(u' ')), process.readAllStandardError().constData());
            return -1;
        }
    }
    std::sort(times.begin(), times.end());
    // The middle element after sorting: index 3 of 7 runs, index 10 of 21.
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_cli = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath() + QStringLiteral("/ulvane-cli");
    // Removes the directory and the map in it when main returns, so it has to outlive every timed
    // run.
    QTemporaryDir dir;
    const QString map = dir.filePath(QStringLiteral("big.map"));
    {
        QByteArray code = "<img alt=\"Big\" src=\"big.png\" usemap=\"#big\" width=\"4000\" height=\"2500\"/>\n<map name=\"big\" id=\"big\">\n";
        for (int i = 0; i < 10000; ++i) {
            // Cells of 40 x 25 in 100 columns and 100 rows fill the 4000 x 2500 image, and each
            // shape stays inside its cell. Area 257 is in column 57, row 2, so x = 2280 and y =
            // 50; 257 % 3 is 2, giving the triangle 2280,50,2310,50,2295,70.
            const int x = (i % 100) * 40;
            const int y = (i / 100) * 25;
            QByteArray geometry;
            if (i % 3 == 0)
                geometry = "coords=\"" + QByteArray::number(x) + ',' + QByteArray::number(y) + ',' + QByteArray::number(x + 30)
                    + ',' + QByteArray::number(y + 20) + "\" shape=\"rect\"";
            else if (i % 3 == 1)
                geometry = "coords=\"" + QByteArray::number(x + 15) + ',' + QByteArray::number(y + 12) + ",10\" shape=\"circle\"";
            else
                geometry = "coords=\"" + QByteArray::number(x) + ',' + QByteArray::number(y) + ',' + QByteArray::number(x + 30)
                    + ',' + QByteArray::number(y) + ',' + QByteArray::number(x + 15) + ',' + QByteArray::number(y + 20)
                    + "\" shape=\"poly\"";
            code += "    <area alt=\"Area " + QByteArray::number(i) + "\" " + geometry + " href=\"a" + QByteArray::number(i)
                + ".html\" color=\"4278190080\"/>\n";
        }
        code += "</map>\n";
        // The file closes at the end of this block, which flushes its buffer before any child
        // process reads the map.
        QFile f(map);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(code);
        std::printf("map: 10000 areas, %lld bytes\n", qlonglong(code.size()));
    }
    const int runs = 7;
    const double startup = timeRuns({QStringLiteral("--version")}, 21);
    // Measured before the table below, as each row divides its own median by this one: 60 ms
    // against 40 ms prints 1.50x.
    const double json = timeRuns({QStringLiteral("convert"), map, QStringLiteral("--to"), QStringLiteral("json")}, runs);
    std::printf("start-up (--version): %.1f ms  (target < 50 ms)\n", startup);
    std::printf("convert --to json:    %.1f ms  (reference)\n", json);
    struct Row
    {
        const char *name;
        QStringList args;
    };
    const Row rows[] = {
        {"check", {QStringLiteral("check"), map}},
        {"check --severity hint", {QStringLiteral("check"), map, QStringLiteral("--severity"), QStringLiteral("hint")}},
        {"convert --to html", {QStringLiteral("convert"), map, QStringLiteral("--to"), QStringLiteral("html")}},
        {"convert --to svg", {QStringLiteral("convert"), map, QStringLiteral("--to"), QStringLiteral("svg")}},
        {"convert --to ncsa", {QStringLiteral("convert"), map, QStringLiteral("--to"), QStringLiteral("ncsa")}},
        {"convert --to cern", {QStringLiteral("convert"), map, QStringLiteral("--to"), QStringLiteral("cern")}},
        {"scale --factor 2", {QStringLiteral("scale"), map, QStringLiteral("--factor"), QStringLiteral("2")}},
    };
    for (const Row &row : rows) {
        const double t = timeRuns(row.args, runs);
        std::printf("%-22s %.1f ms  = %.2fx json (target <= 2x)\n", row.name, t, t / json);
    }
    return 0;
}
