// The code viewer's highlighter over arbitrary multi-line text.
#include "fuzz_common.h"
#include "ulvhtmlhighlighter.h"

#include <QStringList>
#include <QTextLayout>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzStartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ULVHTMLHighLighter highLighter;
    const QStringList lines = fuzzText(data, size).split(QLatin1Char('\n'));
    int state = ULVHTMLHighLighter::NormalState;
    for (const QString &line : lines) {
        QList<QTextLayout::FormatRange> ranges;
        const int before = state;
        state = highLighter.colourLine(line, state, &ranges);
        FUZZ_ASSERT(state >= ULVHTMLHighLighter::NormalState && state <= ULVHTMLHighLighter::InDoctype);
        // runs in order, without overlap, inside the line
        int previousEnd = 0;
        for (const QTextLayout::FormatRange &range : ranges) {
            FUZZ_ASSERT(range.start >= previousEnd && range.length > 0 && range.start + range.length <= line.size());
            previousEnd = range.start + range.length;
        }
        // the UTF-8 form of the line ends in the same state
        FUZZ_ASSERT(ULVHTMLHighLighter::endState(QByteArrayView(line.toUtf8()), before) == state);
    }
    return 0;
}
