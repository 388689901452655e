// Page templates and the values typed by the user: filling is one pass, the
// typed values never become markup, and every encoding can write the page.
#include "fuzz_common.h"
#include "ulvhtmlpage.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzStartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // the input holds the template and the title, separated by the first NUL
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\0');
    const QString templateText = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString title = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));

    ULVPageValues values;
    values.lang = QStringLiteral("fr");
    values.encoding = QStringLiteral("UTF-8");
    values.title = title;
    values.description = title;
    values.software = QStringLiteral("Ulvane");
    values.mapCode = QStringLiteral("<img src=\"a.png\" usemap=\"#a\"/>\n<map name=\"a\" id=\"a\"/>\n");
    const QString page = buildHtmlPage(templateText, values);

    // with a template of the title placeholder alone, the page is the escaped title
    FUZZ_ASSERT(fillPageTemplate(QStringLiteral("{{ULV_TITLE}}"), values) == escapeHtmlText(title));
    for (const char *encoding : {"ISO-8859-1", "UTF-8", "ISO-8859-15", "windows-1251", "windows-1250"}) {
        const QByteArray encoded = encodeHtmlPage(page, QString::fromLatin1(encoding));
        FUZZ_ASSERT(page.isEmpty() || !encoded.isEmpty());
    }
    return 0;
}
