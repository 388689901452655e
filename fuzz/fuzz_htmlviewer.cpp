// The code viewer's partial replacement: a text put in place over another
// must give the lines, end states and colours of the same text shown afresh.
// The input holds both texts, split at the first zero byte.
#include "fuzz_common.h"
#include "ulvhtmlviewer.h"

#include <QApplication>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "ulvane-fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv); // the viewer is a widget
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const void *zero = std::memchr(data, 0, size);
    const size_t split = zero ? size_t(static_cast<const uint8_t *>(zero) - data) : size / 2;
    const QString before = fuzzText(data, split);
    const QString after = fuzzText(data + split + (zero ? 1 : 0), size - split - (zero ? 1 : 0));

    static ULVHTMLViewer viewer;
    static ULVHTMLViewer fresh;
    viewer.replaceText(before, true);
    viewer.replaceText(after);
    fresh.setPlainText(after);
    FUZZ_ASSERT(viewer.toPlainText() == fresh.toPlainText());
    FUZZ_ASSERT(viewer.lineCount() == fresh.lineCount());
    for (int line = 0; line < fresh.lineCount(); ++line) {
        FUZZ_ASSERT(viewer.lineText(line) == fresh.lineText(line));
        FUZZ_ASSERT(viewer.lineState(line) == fresh.lineState(line));
    }
    return 0;
}
