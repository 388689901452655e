/*
 * Runs the command-line program as a child process on small map files and judges it by exit code,
 * output and the files it leaves. initTestCase() writes the shared inputs into one temporary
 * directory, which is also the working directory of each run, so the tests can use bare file
 * names. run() starts the program and collects the result. A table covers single calls; the other
 * tests chain calls or read back what was written. Files stay in the directory from one test to
 * the next, so the shared inputs must not be changed by any test.
 */
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvservermap.h"

// ulvane-cli as scripts run it: a real process with no display, its exit
// code, its standard output and its one line on stderr.
class TestCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void commands_data();
    void commands();
    void writesOnlyWhatItIsAsked();
    void checkLines();
    void roundTrip();
    void exportLanguage_data();
    void exportLanguage();

private:
    // What one run gave.
    struct Result
    {
        // Stays -1 when the program does not start, times out or crashes, so it matches none of
        // the codes the tests expect.
        int code = -1;
        QByteArray out;
        QByteArray err;
    };
    // Variables in extra are applied last and win over the prepared environment.
    Result run(const QStringList &args, const QProcessEnvironment &extra = {}) const;
    QString file(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    // Replaces the file if it exists. A failure is recorded by QVERIFY, which returns from this
    // helper only; the calling test carries on.
    void write(const char *name, const QByteArray &bytes);

    QTemporaryDir m_dir;
};

namespace {

// One area of each kind, without findings. The declared 400 x 300 is the size of the picture saved
// in initTestCase().
const QByteArray GoodMap =
    "<img alt=\"Plan\" src=\"plan.png\" usemap=\"#plan\" width=\"400\" height=\"300\"/>\n"
    "<map name=\"plan\" id=\"plan\">\n"
    "    <area alt=\"Kitchen\" coords=\"10,20,110,80\" href=\"kitchen.html\" shape=\"rect\"/>\n"
    "    <area alt=\"Hall\" coords=\"200,60,40\" href=\"hall.html\" shape=\"circle\"/>\n"
    "    <area alt=\"Garden\" coords=\"40,120,140,120,90,190\" href=\"garden.html\" shape=\"poly\"/>\n"
    "</map>\n";

// Area 2 has a link and no alternative text (an error); area 3 links to "#" (a warning).
const QByteArray BadMap =
    "<img alt=\"Plan\" src=\"plan.png\" usemap=\"#plan\" width=\"400\" height=\"300\"/>\n"
    "<map name=\"plan\" id=\"plan\">\n"
    "    <area alt=\"Kitchen\" coords=\"10,20,110,80\" href=\"kitchen.html\" shape=\"rect\"/>\n"
    "    <area coords=\"200,60,40\" href=\"hall.html\" shape=\"circle\"/>\n"
    "</map>\n";

const QByteArray WarningMap =
    "<img alt=\"Plan\" src=\"plan.png\" usemap=\"#plan\" width=\"400\" height=\"300\"/>\n"
    "<map name=\"plan\" id=\"plan\">\n"
    "    <area alt=\"Kitchen\" coords=\"10,20,110,80\" href=\"#\" shape=\"rect\"/>\n"
    "</map>\n";

} // namespace

void TestCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Fails here with a clear cause if the program has not been built, rather than as -1 in each
    // later test.
    QVERIFY(QFile::exists(QStringLiteral(ULV_BIN_DIR "/ulvane-cli")));
    write("good.map", GoodMap);
    write("bad.map", BadMap);
    write("warning.map", WarningMap);
    // The NCSA format gives a circle by its centre and a point on its rim: 200,60 and 240,60 make
    // a radius of 40, which the HTML row of the table expects.
    write("ncsa.map", "# server map\nrect kitchen.html 10,20 110,80\ncircle hall.html 200,60 240,60\n");
    // The image uses only the first map, so getting at the second depends on the --map option.
    write("page.html", "<!DOCTYPE html><title>t</title>\n<img src=\"plan.png\" alt=\"Plan\" usemap=\"#first\">\n"
                       "<map name=\"first\"><area shape=\"rect\" coords=\"0,0,50,50\" href=\"a.html\" alt=\"A\"></map>\n"
                       "<map name=\"second\"><area shape=\"circle\" coords=\"60,60,30\" href=\"b.html\" alt=\"B\"></map>\n");
    // The img tag is not closed before the map tag starts, so the file cannot be parsed.
    write("broken.map", "<img src=\"a.png\"\n<map>\n");
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QVERIFY(picture.save(file("plan.png")));
}

void TestCli::write(const char *name, const QByteArray &bytes)
{
    // The file is flushed and closed when f goes out of scope, before a child process opens it.
    QFile f(file(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Blocks until the program ends, for at most a minute. The streams are read after that, each on
// its own, so a test can tell output from error text.
TestCli::Result TestCli::run(const QStringList &args, const QProcessEnvironment &extra) const
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    // As on a server: no display and no platform chosen.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These are removed from a copy of the environment, so a desktop session running the tests
    // cannot hide a need for a display.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Has to follow the removals, so that a caller can set any variable, even one just removed.
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ULV_BIN_DIR "/ulvane-cli"), args);
    Result r;
    if (!process.waitForFinished(60000))
        return r;
    // exitCode() means something only after a normal exit; a crash is turned into -1.
    r.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

void TestCli::commands_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");  // a text the standard output holds
    QTest::addColumn<QString>("err");  // the stderr line, or a part of it ("" for none)

    // The codes used in the table: 0 for success, 1 when check finds something at or above its
    // threshold, 2 for wrong usage or a file that cannot be read. An empty "out" text is contained
    // in any output and so tests nothing.
    QTest::newRow("no command") << QStringList() << 2 << "" << "no command";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Commands" << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "ulvane-cli Ulvane" << "";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "" << "unknown command \"frobnicate\"";
    for (const char *command : {"check", "convert", "export", "scale"})
        QTest::addRow("%s --help", command) << QStringList{command, "--help"} << 0
                                            << QStringLiteral("Usage: ulvane-cli %1").arg(QLatin1String(command)) << "";

    QTest::newRow("convert json") << QStringList{"convert", "good.map", "--to", "json"} << 0 << "\"maps\"" << "";
    QTest::newRow("convert html") << QStringList{"convert", "good.map", "--to", "html"} << 0
                                  << "<area alt=\"Kitchen\" coords=\"10,20,110,80\"" << "";
    QTest::newRow("convert svg") << QStringList{"convert", "good.map", "--to", "svg"} << 0 << "viewBox=\"0 0 400 300\"" << "";
    // The option is written with an equals sign here; the other rows give the value as a separate
    // argument.
    QTest::newRow("convert ncsa") << QStringList{"convert", "good.map", "--to=ncsa"} << 0
                                  << "rect kitchen.html 10,20 110,80" << "";
    QTest::newRow("convert cern") << QStringList{"convert", "good.map", "--to", "cern"} << 0
                                  << "circle (200,60) 40 hall.html" << "";
    QTest::newRow("convert ncsa file to html") << QStringList{"convert", "ncsa.map", "--to", "html"} << 0
                                               << "coords=\"200,60,40\" href=\"hall.html\" shape=\"circle\"" << "";
    // The circle 60,60,30 becomes centre 60,60 and rim point 90,60, since 60 + 30 = 90.
    QTest::newRow("convert page, second map") << QStringList{"convert", "page.html", "--to", "ncsa", "--map", "second"}
                                              << 0 << "circle b.html 60,60 90,60" << "";
    QTest::newRow("convert page, no such map") << QStringList{"convert", "page.html", "--to", "html", "--map", "third"}
                                               << 2 << "" << "no map named \"third\"";
    QTest::newRow("convert json with --map") << QStringList{"convert", "page.html", "--to", "json", "--map", "second"}
                                             << 2 << "" << "--map does not apply to --to json";
    QTest::newRow("convert unreadable") << QStringList{"convert", "missing.map", "--to", "html"} << 2 << ""
                                        << "missing.map: cannot open the file";
    // Only the file name is expected, so the wording of the parse error is free to change.
    QTest::newRow("convert broken map") << QStringList{"convert", "broken.map", "--to", "html"} << 2 << ""
                                        << "broken.map:";
    QTest::newRow("convert bad format") << QStringList{"convert", "good.map", "--to", "pdf"} << 2 << ""
                                        << "unknown format \"pdf\"";
    QTest::newRow("convert missing --to") << QStringList{"convert", "good.map"} << 2 << "" << "convert needs --to";
    QTest::newRow("convert --to without value") << QStringList{"convert", "good.map", "--to"} << 2 << "" << "--to needs a value";
    QTest::newRow("convert bad option") << QStringList{"convert", "good.map", "--frob"} << 2 << ""
                                        << "unknown option \"--frob\"";
    QTest::newRow("convert no file") << QStringList{"convert", "--to", "json"} << 2 << "" << "convert needs a file";

    // Half of 10,20,110,80 is 5,10,55,40.
    QTest::newRow("scale factor") << QStringList{"scale", "good.map", "--factor", "0.5"} << 0
                                  << "coords=\"5,10,55,40\"" << "";
    // 800 over the declared width of 400 gives a factor of 2.
    QTest::newRow("scale width") << QStringList{"scale", "good.map", "--width", "800"} << 0 << "width=\"800\"" << "";
    QTest::newRow("scale both") << QStringList{"scale", "good.map", "--factor", "2", "--width", "3"} << 2 << ""
                                << "either --factor F or --width W";
    QTest::newRow("scale neither") << QStringList{"scale", "good.map"} << 2 << "" << "either --factor F or --width W";
    // "-3" starts with a dash but has to be taken as the value of --factor and then refused, not
    // reported as an unknown option.
    QTest::newRow("scale bad factor") << QStringList{"scale", "good.map", "--factor", "-3"} << 2 << ""
                                      << "--factor needs a number above zero";
    QTest::newRow("scale unreadable") << QStringList{"scale", "missing.map", "--factor", "2"} << 2 << ""
                                      << "cannot open the file";

    QTest::newRow("export without -o") << QStringList{"export", "good.map"} << 2 << "" << "export needs -o";
    QTest::newRow("export bad template") << QStringList{"export", "good.map", "-o", "x.html", "--template", "nope.tpl"}
                                         << 2 << "" << "no template \"nope.tpl\"";
    // A quote inside the tag would end the lang attribute early in the page.
    QTest::newRow("export bad language") << QStringList{"export", "good.map", "-o", "x.html", "--lang", "fr\"x"}
                                         << 2 << "" << "\"fr\"x\" is not a language tag";
    QTest::newRow("export bad encoding") << QStringList{"export", "good.map", "-o", "x.html", "--encoding", "klingon"}
                                         << 2 << "" << "unknown encoding \"klingon\"";

    QTest::newRow("check clean") << QStringList{"check", "good.map"} << 0 << "" << "";
    QTest::newRow("check with errors") << QStringList{"check", "good.map", "bad.map"} << 1
                                       << "bad.map:4: error:" << "";
    // By default only errors affect the exit code; the warning is still printed.
    QTest::newRow("check warning below threshold") << QStringList{"check", "warning.map"} << 0
                                                   << "warning.map:3: warning:" << "";
    // The same file as the row before, but with the threshold lowered to warnings the code becomes
    // 1.
    QTest::newRow("check warning at threshold") << QStringList{"check", "warning.map", "--severity", "warning"} << 1
                                                << "[dubious-href]" << "";
    QTest::newRow("check json") << QStringList{"check", "bad.map", "--json"} << 1 << "\"check\": \"area-alt\"" << "";
    QTest::newRow("check bad severity") << QStringList{"check", "good.map", "--severity", "fatal"} << 2 << ""
                                        << "--severity takes error, warning or hint";
    // A file that cannot be read gives 2 even when the others were checked without findings.
    QTest::newRow("check unreadable") << QStringList{"check", "good.map", "missing.map"} << 2 << ""
                                      << "missing.map: cannot open the file";
    QTest::newRow("check no file") << QStringList{"check"} << 2 << "" << "check needs a file";
}

void TestCli::commands()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Result r = run(args);
    // The message carries the exit code and stderr, as the program's own complaint is the quickest
    // way to the cause.
    QVERIFY2(r.code == code, qPrintable(QStringLiteral("exit %1, stderr: %2").arg(r.code).arg(QString::fromUtf8(r.err))));
    QVERIFY2(QString::fromUtf8(r.out).contains(out), r.out.constData());
    // A row without an error text demands an empty stderr. That includes runs ending with 1:
    // findings go to standard output.
    if (err.isEmpty()) {
        QVERIFY2(r.err.isEmpty(), r.err.constData());
    } else {
        // One clear line.
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.startsWith("ulvane-cli: ") && QString::fromUtf8(r.err).contains(err), r.err.constData());
    }
}

// Compares directory listings taken before and after, so files left by earlier tests do no harm.
void TestCli::writesOnlyWhatItIsAsked()
{
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(run({"check", "bad.map", "good.map", "page.html"}).code, 1);
    QCOMPARE(run({"convert", "page.html", "--to", "svg"}).code, 0);
    QCOMPARE(run({"scale", "good.map", "--factor", "2"}).code, 0);
    // The folder "out" does not exist; export has to fail rather than create it or write
    // elsewhere.
    QCOMPARE(run({"export", "good.map", "-o", "out/x.html"}).code, 2); // no such folder
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files, QDir::Name), before);
    // scale prints its result, so the input keeps its size.
    QCOMPARE(QFile(file("good.map")).size(), qint64(GoodMap.size()));

    // -o writes that file and nothing else.
    QCOMPARE(run({"export", "good.map", "-o", "page-out.html", "--title", "Plan", "--responsive"}).code, 0);
    QFile page(file("page-out.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    QVERIFY(html.contains("<title>Plan</title>"));
    QVERIFY(html.contains("max-width: 100%"));
    // One file more than before. This holds only while no other test writes page-out.html.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files, QDir::Name).size(), before.size() + 1);
}

void TestCli::checkLines()
{
    // Compiler style: file, line of the area, severity, sentence, check id.
    const Result r = run({"check", "bad.map"});
    QCOMPARE(r.code, 1);
    // trimmed() drops the final newline; without it split() would add an empty last line, which
    // the pattern refuses.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QVERIFY(!lines.isEmpty());
    // The sentence is matched greedily, so the bracketed id is the last thing on the line even if
    // the sentence has brackets of its own.
    static const QRegularExpression style(QStringLiteral("^bad\\.map:\\d+: (error|warning|hint): .+ \\[[a-z-]+\\]$"));
    for (const QByteArray &line : lines)
        QVERIFY2(style.match(QString::fromUtf8(line)).hasMatch(), line.constData());
    QVERIFY(r.out.contains("bad.map:4: error:"));
    QVERIFY(r.out.contains("[area-alt]"));
}

void TestCli::roundTrip()
{
    // One generated document through every format that reads back: the same
    // areas (geometry and links) each time.
    QByteArray code = "<img alt=\"G\" src=\"plan.png\" usemap=\"#g\" width=\"400\" height=\"300\"/>\n<map name=\"g\" id=\"g\">\n";
    // Lays the areas out in 4 columns and 3 rows, 95 pixels apart. For i = 5 both x and y are 10 +
    // 1 * 95 = 105. The last column ends at 295 + 80 = 375 and the last row at 200 + 75 = 275,
    // inside 400 x 300.
    for (int i = 0; i < 12; ++i) {
        const int x = 10 + (i % 4) * 95;
        const int y = 10 + (i / 4) * 95;
        QByteArray area;
        // The kinds take turns, giving four rectangles, four circles and four polygons.
        if (i % 3 == 0)
            area = QStringLiteral("coords=\"%1,%2,%3,%4\" shape=\"rect\"").arg(x).arg(y).arg(x + 80).arg(y + 60).toUtf8();
        else if (i % 3 == 1)
            area = QStringLiteral("coords=\"%1,%2,%3\" shape=\"circle\"").arg(x + 40).arg(y + 40).arg(35).toUtf8();
        else
            area = QStringLiteral("coords=\"%1,%2,%3,%4,%5,%6\" shape=\"poly\"").arg(x).arg(y).arg(x + 80).arg(y).arg(x + 40).arg(y + 70).toUtf8();
        code += "    <area alt=\"A" + QByteArray::number(i) + "\" " + area + " href=\"p" + QByteArray::number(i) + ".html\"/>\n";
    }
    code += "</map>\n";
    write("gen.map", code);

    // Reduces the first map of a JSON result to one string per area: shape, numbers and link. The
    // alt text is left out, as the lines of the server formats do not carry it. Broken JSON gives
    // an empty list.
    const auto areasOf = [](const QByteArray &json) {
        const QJsonArray areas = QJsonDocument::fromJson(json).object().value(QStringLiteral("maps")).toArray()
                                     .at(0).toObject().value(QStringLiteral("areas")).toArray();
        QStringList list;
        for (const QJsonValue &v : areas) {
            const QJsonObject a = v.toObject();
            QString href;
            // Attributes are stored as pairs of name and value, so the link has to be searched
            // for.
            for (const QJsonValue &attribute : a.value(QStringLiteral("attributes")).toArray()) {
                if (attribute.toArray().at(0).toString() == QStringLiteral("href"))
                    href = attribute.toArray().at(1).toString();
            }
            QStringList numbers;
            // Going through double writes 10 and 10.0 alike.
            for (const QJsonValue &n : a.value(QStringLiteral("numbers")).toArray())
                numbers << QString::number(n.toDouble());
            list << a.value(QStringLiteral("shape")).toString() + u' ' + numbers.join(u',') + u' ' + href;
        }
        return list;
    };
    const Result original = run({"convert", "gen.map", "--to", "json"});
    QCOMPARE(original.code, 0);
    const QStringList expected = areasOf(original.out);
    // Guards the comparisons below: two empty lists would also be equal.
    QCOMPARE(expected.size(), 12);

    // json -> our reader is the map itself; html, ncsa and cern go out and back.
    for (const char *format : {"html", "ncsa", "cern"}) {
        // Gives gen-html.map, gen-ncsa.txt and gen-cern.txt.
        const QString out = QStringLiteral("gen-%1.%2").arg(QLatin1String(format), format == QByteArray("html") ? "map" : "txt");
        QCOMPARE(run({"convert", "gen.map", "--to", format, "-o", out}).code, 0);
        // No input format is named, so convert has to work it out from the file.
        const Result back = run({"convert", out, "--to", "json"});
        QVERIFY2(back.code == 0, back.err.constData());
        // The order is compared too, since it decides which area gets a click where areas overlap.
        QCOMPARE(areasOf(back.out), expected);
    }
    // The server formats really are what their servers read.
    QFile ncsa(file("gen-ncsa.txt"));
    QVERIFY(ncsa.open(QIODevice::ReadOnly));
    QCOMPARE(serverMapFormat(QString::fromUtf8(ncsa.readAll())), ULV::ServerMapFormat::Ncsa);

    // SVG has no reader of ours: it parses, and holds one link per area.
    const Result svg = run({"convert", "gen.map", "--to", "svg"});
    QCOMPARE(svg.code, 0);
    QDomDocument doc;
    // Succeeds only for well-formed XML, so it checks the escaping as well.
    QVERIFY(doc.setContent(svg.out));
    QCOMPARE(doc.documentElement().elementsByTagName(QStringLiteral("a")).size(), 12);
}

void TestCli::exportLanguage_data()
{
    // The page's lang: --lang, else the language the editor speaks to this
    // user (its setting, else the user's locale), as in the export dialog.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("language"); // LANGUAGE of the environment
    QTest::addColumn<QByteArray>("expected");
    // The environment says French here, which shows that the option wins over it.
    QTest::newRow("given") << QStringList{"--lang", "en-GB"} << QStringLiteral("fr") << QByteArray("<html lang=\"en-GB\">");
    QTest::newRow("French user") << QStringList{} << QStringLiteral("fr") << QByteArray("<html lang=\"fr\">");
    QTest::newRow("English user") << QStringList{} << QStringLiteral("en") << QByteArray("<html lang=\"en\">");
}

void TestCli::exportLanguage()
{
    QFETCH(QStringList, options);
    QFETCH(QString, language);
    QFETCH(QByteArray, expected);
    // An empty settings directory, so the developer's own choice of language cannot decide the
    // result. It has to live until the run is over.
    QTemporaryDir config; // no editor setting
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("LANGUAGE"), language);
    // LC_ALL outranks LANG and the other LC_ variables, so those inherited from the machine have
    // no say.
    env.insert(QStringLiteral("LC_ALL"), language == u"fr" ? QStringLiteral("fr_FR.UTF-8") : QStringLiteral("C.UTF-8"));
    // The rows all write lang.html, so export has to replace the page of the row before.
    const Result r = run(QStringList{"export", "good.map", "-o", "lang.html"} + options, env);
    QVERIFY2(r.code == 0, r.err.constData());
    QFile page(file("lang.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY2(page.readAll().contains(expected), expected.constData());
}

QTEST_MAIN(TestCli)
#include "tst_cli.moc"
