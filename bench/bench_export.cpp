// Times the export of a page for a document of 5,000 areas: building the page
// text from a template, encoding it in each of the five encodings, and the
// whole round of one keystroke in the export dialog's title field (template
// read, map code written, page built, shown and coloured in the viewer).

#include "ulv.h"
#include "ulvhtmldialog.h"
#include "ulvhtmlpage.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvpaths.h"
#include "ulvsceneitem.h"
#include "ulvtextfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int areaCount = 5000;
// An odd count gives the sorted list an exact middle: with 15 runs, medianMs returns index 7, with
// seven times on either side.
constexpr int runs = 15;

// Lays the areas out as 10 x 10 squares on a grid of 12, a hundred to a row, so none overlap.
// Integer division picks the row: k = 250 gives x = 50 * 12 = 600 and y = 2 * 12 = 24, hence the
// coords "600,24,610,34".
void fill(ULVModel &model)
{
    model.setImageAttribute(ULV::ATTR_USEMAP, QStringLiteral("#plan"));
    model.setImageAttribute(ULV::ATTR_SRC, QStringLiteral("plan.png"));
    model.setImageAttribute(ULV::ATTR_ALT, QStringLiteral("plan.png"));
    for (int k = 0; k < areaCount; ++k) {
        auto *sceneItem = new ULVSceneItem(ULV::RectShape);
        const int x = k % 100 * 12;
        const int y = k / 100 * 12;
        sceneItem->setCoords(QStringLiteral("%1,%2,%3,%4").arg(x).arg(y).arg(x + 10).arg(y + 10));
        auto *item = new ULVItem(sceneItem); // the document owns it once added
        item->setAttribute(ULV::ATTR_COORDS, sceneItem->coords());
        item->setAttribute(ULV::ATTR_SHAPE, ULV::SHAPE_RECT);
        item->setAttribute(ULV::ATTR_HREF, QStringLiteral("salles/salle-%1.html").arg(k));
        // The text mixes é, an en dash and Cyrillic, which no single-byte encoding timed in main
        // can hold together. Each of those runs therefore meets characters outside its table.
        item->setAttribute(ULV::ATTR_ALT, QStringLiteral("Salle numéro %1 – Жилая").arg(k));
        model.addItem(item);
    }
}

// There is no warm-up run. A slow first call is sorted to the far end and leaves the median alone.
double medianMs(const std::function<void()> &step)
{
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is built, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    ULVModel model;
    fill(model);
    const QString tpl = readTextFile(resourcePath(ULV::TEMPLATES_DIR) + QStringLiteral("/html5.tpl"));
    ULVPageValues values;
    values.lang = QStringLiteral("fr");
    values.encoding = QStringLiteral("UTF-8");
    values.software = ULV::TITLE;
    values.title = QStringLiteral("Plan é € Ж");
    values.mapCode = model.code(false);
    QString page;
    out << "export of a page, " << areaCount << " areas, median of " << runs << " runs\n";
    out << "  page text " << values.mapCode.size() / 1024 << " KiB\n";
    // The last run leaves its result in page, which the encoding loop below takes as input.
    out << "  build page (html5.tpl): " << medianMs([&] { page = buildHtmlPage(tpl, values); }) << " ms\n";
    for (const char *encoding : {"UTF-8", "ISO-8859-1", "ISO-8859-15", "Windows-1251", "Windows-1250"}) {
        QByteArray bytes;
        const double ms = medianMs([&] { bytes = encodeHtmlPage(page, QLatin1String(encoding)); });
        out << "  encode " << encoding << ": " << ms << " ms (" << bytes.size() / 1024 << " KiB)\n";
    }

    out << "  code(false): " << medianMs([&] { values.mapCode = model.code(false); }) << " ms\n";
    out << "  template read: " << medianMs([&] { readTextFile(resourcePath(ULV::TEMPLATES_DIR) + QStringLiteral("/html5.tpl")); }) << " ms\n";

    QWidget window;
    auto *dialog = new ULVHTMLDialog(&window);
    dialog->setModel(&model);
    dialog->show();
    // The field is found by its object name, so renaming it in the dialog means changing this
    // string too.
    auto *title = dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"));
    // Every run adds one more letter to the title. Processing events inside the timed step also
    // counts the work that insert only queues.
    out << "  one keystroke in the title (target: under 100 ms): "
        << medianMs([&] { title->insert(QStringLiteral("a")); QCoreApplication::processEvents(); }) << " ms\n";
    out.flush();
    return 0;
}
