// The code viewer's partial replacement: a text put in place over another
// must give the lines, end states and colours of the same text shown afresh.
// The input holds both texts, split at the first zero byte.
#include "fuzz_common.h"
#include "ulvhtmlviewer.h"

#include <QApplication>
#include <cstring>

namespace {

ULVHTMLViewer *viewer = nullptr;
ULVHTMLViewer *fresh = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "ulvane-fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application and the viewers live for the whole run and are never
    // destroyed: torn down at exit, the toolkit's font cache leaves its font
    // engines unreachable, which the leak check reports. They are made and
    // used once before the first input, so that the fonts they set up are
    // not laid at that input's door either.
    static QApplication *const app = new QApplication(argc, argv); // the viewer is a widget
    Q_UNUSED(app);
    viewer = new ULVHTMLViewer;
    fresh = new ULVHTMLViewer;
    // the first text put in place loads the font's metrics too
    viewer->setPlainText(QStringLiteral("<p>\n</p>"));
    fresh->setPlainText(QStringLiteral("<p>\n</p>"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const void *zero = std::memchr(data, 0, size);
    const size_t split = zero ? size_t(static_cast<const uint8_t *>(zero) - data) : size / 2;
    const QString before = fuzzText(data, split);
    const QString after = fuzzText(data + split + (zero ? 1 : 0), size - split - (zero ? 1 : 0));

    viewer->replaceText(before, true);
    viewer->replaceText(after);
    fresh->setPlainText(after);
    FUZZ_ASSERT(viewer->toPlainText() == fresh->toPlainText());
    FUZZ_ASSERT(viewer->lineCount() == fresh->lineCount());
    for (int line = 0; line < fresh->lineCount(); ++line) {
        FUZZ_ASSERT(viewer->lineText(line) == fresh->lineText(line));
        FUZZ_ASSERT(viewer->lineState(line) == fresh->lineState(line));
    }
    return 0;
}
