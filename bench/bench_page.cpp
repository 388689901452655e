// Times pages of 10,000 areas (about 2 MB): opening the page to a document
// against Gumbo's own parse of the same bytes, and saving one changed area
// back into the page against a plain copy of the page's bytes plus writing the
// map code.

#include "ulv.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvpage.h"
#include "ulvpagedocument.h"
#include "ulvtextfile.h"

#include <gumbo.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int areaCount = 10000;
constexpr int runs = 9;

// A page of the usual kind: a head, text around, one image and its map of
// rectangles, circles and polygons with links, texts and a few other
// attributes.
QByteArray generatedPage()
{
    QByteArray page = "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<title>Plan du campus</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n"
                      "<h1>Plan du campus</h1>\n<p>Choisissez une salle sur le plan.</p>\n"
                      "<img src=\"plan.png\" width=\"1200\" height=\"1200\" alt=\"Plan\" usemap=\"#plan\">\n"
                      "<map name=\"plan\">\n";
    for (int k = 0; k < areaCount; ++k) {
        const int x = k % 100 * 12;
        const int y = k / 100 * 12;
        QByteArray area;
        switch (k % 3) {
        case 0:
            area = "  <area shape=\"rect\" coords=\"" + QByteArray::number(x) + ',' + QByteArray::number(y) + ','
                + QByteArray::number(x + 10) + ',' + QByteArray::number(y + 10) + '"';
            break;
        case 1:
            area = "  <area shape=\"circle\" coords=\"" + QByteArray::number(x + 5) + ',' + QByteArray::number(y + 5)
                + ",5\"";
            break;
        default:
            area = "  <area shape=\"poly\" coords=\"" + QByteArray::number(x) + ',' + QByteArray::number(y) + ','
                + QByteArray::number(x + 10) + ',' + QByteArray::number(y) + ',' + QByteArray::number(x + 5) + ','
                + QByteArray::number(y + 10) + '"';
            break;
        }
        area += " href=\"salles/batiment-" + QByteArray::number(k / 100) + "/salle-" + QByteArray::number(k)
            + ".html\" alt=\"Salle num\xc3\xa9ro " + QByteArray::number(k) + " \xe2\x80\x93 b\xc3\xa2timent "
            + QByteArray::number(k / 100) + "\" title=\"Salle " + QByteArray::number(k)
            + "\" class=\"salle\" data-etage=\"" + QByteArray::number(k % 7) + "\">\n";
        page += area;
    }
    page += "</map>\n<p>Mis \xc3\xa0 jour chaque semaine.</p>\n</body>\n</html>\n";
    return page;
}

double medianMs(const std::function<void()> &step)
{
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.html"));
    const QByteArray bytes = generatedPage();
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    out << "page of " << areaCount << " areas, " << bytes.size() / 1024 << " KiB, median of " << runs << " runs\n";

    const double gumbo = medianMs([&] {
        GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(), size_t(bytes.size()));
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    });
    const double read = medianMs([&] {
        ULVPage page;
        page.read(bytes);
    });
    std::vector<std::unique_ptr<ULVModel>> documents;
    const double open = medianMs([&] {
        documents.clear();
        QVector<ULVHiddenArea> hidden;
        QString message;
        openPageDocuments(path, &documents, &hidden, &message);
    });
    out << "  Gumbo's own parse            " << gumbo << " ms\n";
    out << "  page read (decode + parse)   " << read << " ms\n";
    out << "  open to a document           " << open << " ms  (" << open / gumbo << " x Gumbo, target <= 3)\n";

    ULVModel &document = *documents.front();
    out << "  areas in the document        " << document.items().size() << "\n";

    // The baseline: the page's bytes copied into a new file, and the map code
    // written as a .map file.
    const QString copyPath = dir.filePath(QStringLiteral("copy.html"));
    const QString mapPath = dir.filePath(QStringLiteral("plan.map"));
    const double copy = medianMs([&] {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        const QByteArray all = in.readAll();
        replaceFile(copyPath, {all});
        writeTextFile(mapPath, document.code(true));
    });
    // Each run opens the page afresh (not timed), changes one link and saves.
    std::vector<double> times;
    std::vector<double> again;
    for (int run = 0; run < runs; ++run) {
        documents.clear();
        QVector<ULVHiddenArea> hidden;
        QString message;
        openPageDocuments(path, &documents, &hidden, &message);
        ULVItem *area = documents.front()->items().at(areaCount / 2);
        area->setAttribute(ULV::ATTR_HREF, QStringLiteral("salles/autre-%1.html").arg(run));
        QElapsedTimer timer;
        timer.start();
        if (!savePageDocument(documents.front().get(), &message))
            out << "  save failed: " << message << "\n";
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // a second save of the same document parses the page it wrote first
        area->setAttribute(ULV::ATTR_HREF, QStringLiteral("salles/encore-%1.html").arg(run));
        timer.restart();
        savePageDocument(documents.front().get(), &message);
        again.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::sort(again.begin(), again.end());
    const double save = times[times.size() / 2];
    out << "  copy of the page + map code  " << copy << " ms\n";
    out << "  save of one changed area     " << save << " ms  (" << save / copy << " x the copy, target <= 2)\n";
    out << "  next save of the document    " << again[again.size() / 2] << " ms\n";
    return 0;
}
