#include "ulvhtmlpage.h"

#include <QRegularExpression>
#include <QSaveFile>

#include <array>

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

// The characters of bytes 0x80 to 0xFF of the single-byte encodings, 0 where
// a byte stands for no character. Bytes below 0x80 are ASCII in all of them.
using HighHalf = std::array<char16_t, 128>;

const HighHalf Iso8859_15 = {
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087,
    0x0088, 0x0089, 0x008A, 0x008B, 0x008C, 0x008D, 0x008E, 0x008F,
    0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097,
    0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x20AC, 0x00A5, 0x0160, 0x00A7,
    0x0161, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x017D, 0x00B5, 0x00B6, 0x00B7,
    0x017E, 0x00B9, 0x00BA, 0x00BB, 0x0152, 0x0153, 0x0178, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

const HighHalf Windows1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

const HighHalf Windows1250 = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

enum class PageEncoding { Utf8, Latin1, Table };

struct EncodingInfo
{
    PageEncoding kind = PageEncoding::Utf8;
    const HighHalf *table = nullptr;
    bool known = false;
};

EncodingInfo encodingInfo(const QString &name)
{
    const QString n = name.trimmed();
    auto is = [&n](const char *candidate) {
        return n.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0;
    };
    if (is("UTF-8"))
        return {PageEncoding::Utf8, nullptr, true};
    if (is("ISO-8859-1"))
        return {PageEncoding::Latin1, nullptr, true};
    if (is("ISO-8859-15"))
        return {PageEncoding::Table, &Iso8859_15, true};
    if (is("Windows-1251"))
        return {PageEncoding::Table, &Windows1251, true};
    if (is("Windows-1250"))
        return {PageEncoding::Table, &Windows1250, true};
    return {PageEncoding::Utf8, nullptr, false};
}

void appendUtf8(QByteArray &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

void appendReference(QByteArray &out, char32_t cp)
{
    out += "&#";
    out += QByteArray::number(quint32(cp));
    out += ';';
}

// The byte of cp in a single-byte encoding, or -1 when it has none.
int tableByte(const HighHalf &table, char32_t cp)
{
    if (cp < 0x80)
        return int(cp);
    if (cp > 0xFFFF)
        return -1;
    for (int i = 0; i < 128; ++i) {
        if (table[i] != 0 && table[i] == cp)
            return 0x80 + i;
    }
    return -1;
}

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
    if (xhtml)
        return mapCode;
    QString code = mapCode;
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
    return encodingInfo(encoding).known;
}

QByteArray encodeHtmlPage(const QString &text, const QString &encoding)
{
    const EncodingInfo info = encodingInfo(encoding);
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        char32_t cp = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            cp = QChar::surrogateToUcs4(u, text.at(i + 1).unicode());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            // A lone half of a pair is no character at all.
            cp = 0xFFFD;
        }
        switch (info.kind) {
        case PageEncoding::Utf8:
            appendUtf8(out, cp);
            break;
        case PageEncoding::Latin1:
            if (cp < 0x100)
                out += char(cp);
            else
                appendReference(out, cp);
            break;
        case PageEncoding::Table: {
            const int byte = tableByte(*info.table, cp);
            if (byte >= 0)
                out += char(byte);
            else
                appendReference(out, cp);
            break;
        }
        }
    }
    return out;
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
