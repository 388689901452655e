// The code viewer's highlighter over arbitrary multi-line text.
#include "fuzz_common.h"
#include "ulvhtmlhighlighter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzStartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTextDocument document;
    ULVHTMLHighLighter highlighter(&document);
    document.setPlainText(fuzzText(data, size));
    // every format range lies inside its line
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QList<QTextLayout::FormatRange> ranges = block.layout()->formats();
        for (const QTextLayout::FormatRange &range : ranges)
            FUZZ_ASSERT(range.start >= 0 && range.length >= 0 && range.start + range.length <= block.length());
    }
    return 0;
}
