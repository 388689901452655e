#include "ulvhtmlpage.h"

#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <array>

#include "ulvencoding.h"

namespace {

struct Placeholder
{
    QLatin1String name;
    QString ULVPageValues::*value;
    bool escaped;
};

// Every placeholder starts with this prefix, which the single pass looks for.
const QLatin1String PlaceholderPrefix("{{ULV_");

const std::array<Placeholder, 6> Placeholders = {{
    {QLatin1String("{{ULV_LANG}}"), &ULVPageValues::lang, true},
    {QLatin1String("{{ULV_ENCODING}}"), &ULVPageValues::encoding, true},
    {QLatin1String("{{ULV_DESCRIPTION}}"), &ULVPageValues::description, true},
    {QLatin1String("{{ULV_SOFTWARE}}"), &ULVPageValues::software, true},
    {QLatin1String("{{ULV_TITLE}}"), &ULVPageValues::title, true},
    {QLatin1String("{{ULV_MAP_CODE}}"), &ULVPageValues::mapCode, false},
}};

// The encodings the export offers. Their bytes come from ICU; the names are
// ICU's, so "ISO-8859-1" is Latin-1 itself (browsers read it as
// windows-1252, which agrees on every byte Latin-1 writes).
const char *const PageEncodings[] = {"UTF-8", "ISO-8859-1", "ISO-8859-15", "Windows-1251", "Windows-1250"};

} // namespace

QString escapeHtmlText(const QString &text)
{
    return text.toHtmlEscaped();
}

bool isXhtmlTemplate(const QString &templateText)
{
    static const QRegularExpression xhtml(QStringLiteral("-//W3C//DTD\\s+XHTML"),
                                          QRegularExpression::CaseInsensitiveOption);
    return xhtml.match(templateText).hasMatch();
}

QString mapCodeForTemplate(const QString &mapCode, bool xhtml)
{
    QString code = mapCode;
    // A map without areas is written as one empty element, <map .../>. An
    // HTML reader knows no empty map element: it would take the rest of the
    // page for the map's content. Its end tag is written out instead, which
    // XML reads the same. The map is the line after the image, and a value
    // cannot hold a line feed, so its line ends at the next one.
    const qsizetype start = code.indexOf(QLatin1String("\n<map"));
    if (start >= 0) {
        qsizetype end = code.indexOf(u'\n', start + 1);
        if (end < 0)
            end = code.size();
        if (QStringView(code).first(end).endsWith(QLatin1String("/>")))
            code.replace(end - 2, 2, QLatin1String("></map>"));
    }
    if (!xhtml)
        code.replace(QLatin1String("/>\n"), QLatin1String(">\n"));
    return code;
}

QString fillPageTemplate(const QString &templateText, const ULVPageValues &values)
{
    QString page;
    page.reserve(templateText.size() + values.mapCode.size() + 256);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = templateText.indexOf(PlaceholderPrefix, from);
        if (at < 0)
            break;
        page += QStringView(templateText).mid(from, at - from);
        const Placeholder *found = nullptr;
        for (const Placeholder &p : Placeholders) {
            if (QStringView(templateText).mid(at).startsWith(p.name)) {
                found = &p;
                break;
            }
        }
        if (found) {
            const QString &value = values.*(found->value);
            page += found->escaped ? escapeHtmlText(value) : value;
            from = at + found->name.size();
        } else {
            // Not one of ours: keep the brace and look again just after it.
            page += templateText.at(at);
            from = at + 1;
        }
    }
    page += QStringView(templateText).mid(from);
    return page;
}

QString buildHtmlPage(const QString &templateText, const ULVPageValues &values)
{
    ULVPageValues adapted = values;
    adapted.mapCode = mapCodeForTemplate(values.mapCode, isXhtmlTemplate(templateText));
    return fillPageTemplate(templateText, adapted);
}

QString encodingValueOf(const QString &label)
{
    const qsizetype open = label.lastIndexOf(QLatin1Char('('));
    const qsizetype start = open + 1;
    const qsizetype close = label.indexOf(QLatin1Char(')'), start);
    return label.mid(start, close < 0 ? -1 : close - start);
}

bool isKnownPageEncoding(const QString &encoding)
{
    const QString name = encoding.trimmed();
    return std::any_of(std::begin(PageEncodings), std::end(PageEncodings), [&name](const char *known) {
        return name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0;
    });
}

QByteArray encodeHtmlPage(const QString &text, const QString &encoding)
{
    if (!isKnownPageEncoding(encoding))
        return encodePageText(text, QStringLiteral("UTF-8"));
    return encodePageText(text, encoding.trimmed());
}

bool writeHtmlPage(const QString &path, const QString &text, const QString &encoding)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QByteArray bytes = encodeHtmlPage(text, encoding);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
