/*
 * Works out which encoding a page's bytes are in, turns them into UTF-8 and turns text back into
 * bytes. A page goes through sniffPageEncoding first and then through decodePage, which leaves
 * cutting off the bomLength bytes to its caller and records where each output byte came from
 * unless the page already was UTF-8. Labels found in a page pass through encodingForLabel, whose
 * canonical names icuName maps to ICU converters. encodePageText goes the other way, and canEncode
 * tells beforehand whether it can do so without falling back to UTF-8. Converters live for one
 * call, and nothing is kept between calls.
 */
#include "ulvencoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <QList>

#include <algorithm>
#include <limits>
#include <array>
#include <memory>

namespace {

// Two tables share this pair and read it differently: Labels leads from a label to an encoding's
// name, IcuNames from an encoding's name to that of an ICU converter.
struct Label
{
    // In Labels this is the search key, which must be lower case and in byte order, because
    // encodingForLabel lowers the page's label and then searches by halves. The digit '5' sorts
    // before ':', so "iso_8859-15" comes before "iso_8859-1:1987".
    const char *label;
    const char *encoding;
};

// The labels of the Encoding Standard, sorted for a binary search.
constexpr Label Labels[] = {
    {"866", "IBM866"},
    {"ansi_x3.4-1968", "windows-1252"},
    {"arabic", "ISO-8859-6"},
    {"ascii", "windows-1252"},
    {"asmo-708", "ISO-8859-6"},
    {"big5", "Big5"},
    {"big5-hkscs", "Big5"},
    {"chinese", "GBK"},
    {"cn-big5", "Big5"},
    {"cp1250", "windows-1250"},
    {"cp1251", "windows-1251"},
    {"cp1252", "windows-1252"},
    {"cp1253", "windows-1253"},
    {"cp1254", "windows-1254"},
    {"cp1255", "windows-1255"},
    {"cp1256", "windows-1256"},
    {"cp1257", "windows-1257"},
    {"cp1258", "windows-1258"},
    {"cp819", "windows-1252"},
    {"cp866", "IBM866"},
    {"csbig5", "Big5"},
    {"cseuckr", "EUC-KR"},
    {"cseucpkdfmtjapanese", "EUC-JP"},
    {"csgb2312", "GBK"},
    {"csibm866", "IBM866"},
    {"csiso2022jp", "ISO-2022-JP"},
    {"csiso2022kr", "replacement"},
    {"csiso58gb231280", "GBK"},
    {"csiso88596e", "ISO-8859-6"},
    {"csiso88596i", "ISO-8859-6"},
    {"csiso88598e", "ISO-8859-8"},
    {"csiso88598i", "ISO-8859-8-I"},
    {"csisolatin1", "windows-1252"},
    {"csisolatin2", "ISO-8859-2"},
    {"csisolatin3", "ISO-8859-3"},
    {"csisolatin4", "ISO-8859-4"},
    {"csisolatin5", "windows-1254"},
    {"csisolatin6", "ISO-8859-10"},
    {"csisolatin9", "ISO-8859-15"},
    {"csisolatinarabic", "ISO-8859-6"},
    {"csisolatincyrillic", "ISO-8859-5"},
    {"csisolatingreek", "ISO-8859-7"},
    {"csisolatinhebrew", "ISO-8859-8"},
    {"cskoi8r", "KOI8-R"},
    {"csksc56011987", "EUC-KR"},
    {"csmacintosh", "macintosh"},
    {"csshiftjis", "Shift_JIS"},
    {"csunicode", "UTF-16LE"},
    {"cyrillic", "ISO-8859-5"},
    {"dos-874", "windows-874"},
    {"ecma-114", "ISO-8859-6"},
    {"ecma-118", "ISO-8859-7"},
    {"elot_928", "ISO-8859-7"},
    {"euc-jp", "EUC-JP"},
    {"euc-kr", "EUC-KR"},
    {"gb18030", "gb18030"},
    {"gb2312", "GBK"},
    {"gb_2312", "GBK"},
    {"gb_2312-80", "GBK"},
    {"gbk", "GBK"},
    {"greek", "ISO-8859-7"},
    {"greek8", "ISO-8859-7"},
    {"hebrew", "ISO-8859-8"},
    {"hz-gb-2312", "replacement"},
    {"ibm819", "windows-1252"},
    {"ibm866", "IBM866"},
    {"iso-10646-ucs-2", "UTF-16LE"},
    {"iso-2022-cn", "replacement"},
    {"iso-2022-cn-ext", "replacement"},
    {"iso-2022-jp", "ISO-2022-JP"},
    {"iso-2022-kr", "replacement"},
    {"iso-8859-1", "windows-1252"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-8859-11", "windows-874"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso-8859-6-e", "ISO-8859-6"},
    {"iso-8859-6-i", "ISO-8859-6"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso-8859-8-e", "ISO-8859-8"},
    {"iso-8859-8-i", "ISO-8859-8-I"},
    {"iso-8859-9", "windows-1254"},
    {"iso-ir-100", "windows-1252"},
    {"iso-ir-101", "ISO-8859-2"},
    {"iso-ir-109", "ISO-8859-3"},
    {"iso-ir-110", "ISO-8859-4"},
    {"iso-ir-126", "ISO-8859-7"},
    {"iso-ir-127", "ISO-8859-6"},
    {"iso-ir-138", "ISO-8859-8"},
    {"iso-ir-144", "ISO-8859-5"},
    {"iso-ir-148", "windows-1254"},
    {"iso-ir-149", "EUC-KR"},
    {"iso-ir-157", "ISO-8859-10"},
    {"iso-ir-58", "GBK"},
    {"iso8859-1", "windows-1252"},
    {"iso8859-10", "ISO-8859-10"},
    {"iso8859-11", "windows-874"},
    {"iso8859-13", "ISO-8859-13"},
    {"iso8859-14", "ISO-8859-14"},
    {"iso8859-15", "ISO-8859-15"},
    {"iso8859-2", "ISO-8859-2"},
    {"iso8859-3", "ISO-8859-3"},
    {"iso8859-4", "ISO-8859-4"},
    {"iso8859-5", "ISO-8859-5"},
    {"iso8859-6", "ISO-8859-6"},
    {"iso8859-7", "ISO-8859-7"},
    {"iso8859-8", "ISO-8859-8"},
    {"iso8859-9", "windows-1254"},
    {"iso88591", "windows-1252"},
    {"iso885910", "ISO-8859-10"},
    {"iso885911", "windows-874"},
    {"iso885913", "ISO-8859-13"},
    {"iso885914", "ISO-8859-14"},
    {"iso885915", "ISO-8859-15"},
    {"iso88592", "ISO-8859-2"},
    {"iso88593", "ISO-8859-3"},
    {"iso88594", "ISO-8859-4"},
    {"iso88595", "ISO-8859-5"},
    {"iso88596", "ISO-8859-6"},
    {"iso88597", "ISO-8859-7"},
    {"iso88598", "ISO-8859-8"},
    {"iso88599", "windows-1254"},
    {"iso_8859-1", "windows-1252"},
    {"iso_8859-15", "ISO-8859-15"},
    {"iso_8859-1:1987", "windows-1252"},
    {"iso_8859-2", "ISO-8859-2"},
    {"iso_8859-2:1987", "ISO-8859-2"},
    {"iso_8859-3", "ISO-8859-3"},
    {"iso_8859-3:1988", "ISO-8859-3"},
    {"iso_8859-4", "ISO-8859-4"},
    {"iso_8859-4:1988", "ISO-8859-4"},
    {"iso_8859-5", "ISO-8859-5"},
    {"iso_8859-5:1988", "ISO-8859-5"},
    {"iso_8859-6", "ISO-8859-6"},
    {"iso_8859-6:1987", "ISO-8859-6"},
    {"iso_8859-7", "ISO-8859-7"},
    {"iso_8859-7:1987", "ISO-8859-7"},
    {"iso_8859-8", "ISO-8859-8"},
    {"iso_8859-8:1988", "ISO-8859-8"},
    {"iso_8859-9", "windows-1254"},
    {"iso_8859-9:1989", "windows-1254"},
    {"koi", "KOI8-R"},
    {"koi8", "KOI8-R"},
    {"koi8-r", "KOI8-R"},
    {"koi8-ru", "KOI8-U"},
    {"koi8-u", "KOI8-U"},
    {"koi8_r", "KOI8-R"},
    {"korean", "EUC-KR"},
    {"ks_c_5601-1987", "EUC-KR"},
    {"ks_c_5601-1989", "EUC-KR"},
    {"ksc5601", "EUC-KR"},
    {"ksc_5601", "EUC-KR"},
    {"l1", "windows-1252"},
    {"l2", "ISO-8859-2"},
    {"l3", "ISO-8859-3"},
    {"l4", "ISO-8859-4"},
    {"l5", "windows-1254"},
    {"l6", "ISO-8859-10"},
    {"l9", "ISO-8859-15"},
    {"latin1", "windows-1252"},
    {"latin2", "ISO-8859-2"},
    {"latin3", "ISO-8859-3"},
    {"latin4", "ISO-8859-4"},
    {"latin5", "windows-1254"},
    {"latin6", "ISO-8859-10"},
    {"logical", "ISO-8859-8-I"},
    {"mac", "macintosh"},
    {"macintosh", "macintosh"},
    {"ms932", "Shift_JIS"},
    {"ms_kanji", "Shift_JIS"},
    {"replacement", "replacement"},
    {"shift-jis", "Shift_JIS"},
    {"shift_jis", "Shift_JIS"},
    {"sjis", "Shift_JIS"},
    {"sun_eu_greek", "ISO-8859-7"},
    {"tis-620", "windows-874"},
    {"ucs-2", "UTF-16LE"},
    {"unicode", "UTF-16LE"},
    {"unicode-1-1-utf-8", "UTF-8"},
    {"unicode11utf8", "UTF-8"},
    {"unicode20utf8", "UTF-8"},
    {"unicodefeff", "UTF-16LE"},
    {"unicodefffe", "UTF-16BE"},
    {"us-ascii", "windows-1252"},
    {"utf-16", "UTF-16LE"},
    {"utf-16be", "UTF-16BE"},
    {"utf-16le", "UTF-16LE"},
    {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},
    {"visual", "ISO-8859-8"},
    {"windows-1250", "windows-1250"},
    {"windows-1251", "windows-1251"},
    {"windows-1252", "windows-1252"},
    {"windows-1253", "windows-1253"},
    {"windows-1254", "windows-1254"},
    {"windows-1255", "windows-1255"},
    {"windows-1256", "windows-1256"},
    {"windows-1257", "windows-1257"},
    {"windows-1258", "windows-1258"},
    {"windows-31j", "Shift_JIS"},
    {"windows-874", "windows-874"},
    {"windows-949", "EUC-KR"},
    {"x-cp1250", "windows-1250"},
    {"x-cp1251", "windows-1251"},
    {"x-cp1252", "windows-1252"},
    {"x-cp1253", "windows-1253"},
    {"x-cp1254", "windows-1254"},
    {"x-cp1255", "windows-1255"},
    {"x-cp1256", "windows-1256"},
    {"x-cp1257", "windows-1257"},
    {"x-cp1258", "windows-1258"},
    {"x-euc-jp", "EUC-JP"},
    {"x-gbk", "GBK"},
    {"x-mac-cyrillic", "x-mac-cyrillic"},
    {"x-mac-roman", "macintosh"},
    {"x-mac-ukrainian", "x-mac-cyrillic"},
    {"x-sjis", "Shift_JIS"},
    {"x-unicode20utf8", "UTF-8"},
    {"x-user-defined", "x-user-defined"},
    {"x-x-big5", "Big5"},
};

// The ICU converter for each encoding whose name differs from ICU's, chosen
// for the same byte tables: the Encoding Standard's EUC-KR is Windows' code
// page 949, its Big5 includes HKSCS, its Shift_JIS is Windows-31J.
constexpr Label IcuNames[] = {
    {"IBM866", "ibm-866"},
    {"ISO-8859-8-I", "ISO-8859-8"},
    {"macintosh", "macos-0_2-10.2"},
    {"x-mac-cyrillic", "macos-7_3-10.2"},
    {"KOI8-U", "ibm-1168"},
    {"GBK", "windows-936"},
    {"gb18030", "GB18030"},
    {"Big5", "Big5-HKSCS"},
    {"ISO-2022-JP", "ISO_2022,locale=ja,version=0"},
    {"Shift_JIS", "windows-31j"},
    {"EUC-KR", "windows-949"},
};

// Tab, line feed, form feed, carriage return and space are HTML's white space. The vertical tab is
// not among them, unlike in the C library's isspace().
bool isAsciiSpace(char c)
{
    return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

// Changes A to Z alone, whatever the locale, so bytes above 0x7F pass through as they are.
char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Goes through IcuNames from the top, so that table needs no order. A name not listed there is
// handed to ICU as it stands: "Big5" becomes "Big5-HKSCS", "windows-1252" stays the same.
QByteArray icuName(const QString &encoding)
{
    for (const Label &entry : IcuNames) {
        if (encoding.compare(QLatin1StringView(entry.label), Qt::CaseInsensitive) == 0)
            return entry.encoding;
    }
    return encoding.toLatin1();
}

// Lets unique_ptr close the ICU converter, so the early returns in decodePage and encodePageText
// release it too.
struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const QString &encoding)
{
    // encodingForLabel gives an empty name for an unknown label; it is refused here before ICU
    // sees it.
    if (encoding.isEmpty())
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(icuName(encoding).constData(), &status));
    // ICU's warnings are negative codes and no failures to U_FAILURE, so a converter opened with a
    // warning is still used.
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

bool isUtf8(const QString &encoding)
{
    return encoding.compare(QLatin1StringView("UTF-8"), Qt::CaseInsensitive) == 0;
}

// ---- the prescan ------------------------------------------------------------

class Prescan
{
public:
    // The view copies nothing, so the bytes must outlive this object. A page shorter than 1024
    // bytes is taken whole, since first() must not be asked for more than there is.
    explicit Prescan(QByteArrayView bytes) : m_bytes(bytes.first(std::min<qsizetype>(bytes.size(), 1024))) {}

    QString run();

private:
    bool at(const char *text, bool ignoreCase = true) const;
    // Past the end this gives '\0', which is neither space, letter nor '/', so the look-ahead in
    // run() fails its tests on a tag that is cut off.
    char byte(qsizetype i) const { return i < m_bytes.size() ? m_bytes[i] : '\0'; }
    bool getAttribute(QByteArray *name, QByteArray *value);
    QString meta();

    QByteArrayView m_bytes;
    // May end up beyond the last byte, as run() steps over a '>' without checking that there is
    // one; the loops therefore test for less than the size, not for equality.
    qsizetype m_pos = 0;
};

// Compares text with the bytes at m_pos without moving it. With ignoreCase only the page's bytes
// are lowered, so text itself must be lower case. A match cut short by the end of the bytes is no
// match.
bool Prescan::at(const char *text, bool ignoreCase) const
{
    qsizetype i = m_pos;
    for (; *text; ++text, ++i) {
        if (i >= m_bytes.size())
            return false;
        const char c = ignoreCase ? asciiLower(m_bytes[i]) : m_bytes[i];
        if (c != *text)
            return false;
    }
    return true;
}

// Reads one attribute from m_pos on, lowering its name and value, and leaves m_pos behind what it
// read. False means that no attribute is left, m_pos then standing on the '>' or at the end. An
// attribute cut off by the end of the bytes still gives true, with as much as was read.
bool Prescan::getAttribute(QByteArray *name, QByteArray *value)
{
    name->clear();
    value->clear();
    const qsizetype n = m_bytes.size();
    while (m_pos < n && (isAsciiSpace(m_bytes[m_pos]) || m_bytes[m_pos] == '/'))
        ++m_pos;
    if (m_pos >= n || m_bytes[m_pos] == '>')
        return false;
    // the name
    for (;; ++m_pos) {
        if (m_pos >= n)
            return true;
        const char c = m_bytes[m_pos];
        // A '=' ends the name only when there is one already. As the very first character it
        // belongs to the name: "=a=b" gives the name "=a" and the value "b".
        if (c == '=' && !name->isEmpty()) {
            ++m_pos;
            goto value;
        }
        if (isAsciiSpace(c))
            break;
        // The character stays unread: the next call skips a '/' and stops at a '>'.
        if (c == '/' || c == '>')
            return true;
        *name += asciiLower(c);
    }
    while (m_pos < n && isAsciiSpace(m_bytes[m_pos]))
        ++m_pos;
    // An attribute without '=' has an empty value, and m_pos already stands on the next one. In
    // "async src=x" the byte found here is the 's' of "src", where the next call begins.
    if (m_pos >= n || m_bytes[m_pos] != '=')
        return true;
    ++m_pos;
value:
    while (m_pos < n && isAsciiSpace(m_bytes[m_pos]))
        ++m_pos;
    if (m_pos >= n)
        return true;
    if (m_bytes[m_pos] == '"' || m_bytes[m_pos] == '\'') {
        const char quote = m_bytes[m_pos];
        // Between quotes, white space and '>' are ordinary characters; only the same quote ends
        // the value, and it is stepped over.
        for (++m_pos; m_pos < n; ++m_pos) {
            if (m_bytes[m_pos] == quote) {
                ++m_pos;
                return true;
            }
            *value += asciiLower(m_bytes[m_pos]);
        }
        return true;
    }
    if (m_bytes[m_pos] == '>')
        return true;
    // Without quotes the value runs up to white space or '>', so a '/' belongs to it and
    // "text/html" stays whole.
    for (; m_pos < n; ++m_pos) {
        const char c = m_bytes[m_pos];
        if (isAsciiSpace(c) || c == '>')
            return true;
        *value += asciiLower(c);
    }
    return true;
}

// The encoding named by the charset parameter of a content attribute.
QByteArray charsetFromContent(const QByteArray &content)
{
    const qsizetype n = content.size();
    qsizetype pos = 0;
    for (;;) {
        // Searching for lower case is enough because getAttribute has lowered the value. In
        // "text/html; charset=iso-8859-2" the word is found at 11, pos moves to the '=' at 18, and
        // the result starts at 19.
        const qsizetype found = content.indexOf("charset", pos);
        // The null result tells meta() that the attribute names no charset at all.
        if (found < 0)
            return {};
        pos = found + 7;
        while (pos < n && isAsciiSpace(content[pos]))
            ++pos;
        // Without a '=' the word was ordinary text and the search goes on behind it, so "charset
        // charset=utf-8" still gives "utf-8".
        if (pos >= n || content[pos] != '=')
            continue;
        ++pos;
        while (pos < n && isAsciiSpace(content[pos]))
            ++pos;
        if (pos >= n)
            return {};
        if (content[pos] == '"' || content[pos] == '\'') {
            // The value must close with the quote it opened with; an unclosed one gives no charset
            // rather than the rest of the text.
            const qsizetype close = content.indexOf(content[pos], pos + 1);
            if (close < 0)
                return {};
            return content.mid(pos + 1, close - pos - 1);
        }
        qsizetype end = pos;
        while (end < n && !isAsciiSpace(content[end]) && content[end] != ';')
            ++end;
        return content.mid(pos, end - pos);
    }
}

// Reads the attributes of one meta tag, m_pos standing behind "<meta" and the byte after it. The
// verdict falls only after the last attribute, so content may come before or after http-equiv.
QString Prescan::meta()
{
    QList<QByteArray> seen;
    bool gotPragma = false;
    // Becomes 1 when the charset comes from content, which counts only together with
    // http-equiv="content-type", and 0 when it comes from the charset attribute, which needs no
    // companion.
    int needPragma = -1; // unknown
    QString charset;
    QByteArray name;
    QByteArray value;
    while (getAttribute(&name, &value)) {
        // Of a repeated attribute only the first counts.
        if (seen.contains(name))
            continue;
        seen.append(name);
        if (name == "http-equiv") {
            if (value == "content-type")
                gotPragma = true;
        } else if (name == "content") {
            const QByteArray label = charsetFromContent(value);
            if (!label.isNull() && charset.isNull()) {
                const QString encoding = encodingForLabel(label);
                // An empty string that is not null records that a charset was named but its label
                // is unknown. A later content attribute then cannot replace it, and the isEmpty()
                // test after the loop discards the tag.
                charset = encoding.isEmpty() ? QStringLiteral("") : encoding;
                needPragma = 1;
            }
        } else if (name == "charset") {
            const QString encoding = encodingForLabel(value);
            // Overwrites whatever content gave, so the charset attribute wins in either order.
            charset = encoding.isEmpty() ? QStringLiteral("") : encoding;
            needPragma = 0;
        }
        if (m_pos >= m_bytes.size())
            break;
    }
    if (needPragma < 0 || (needPragma == 1 && !gotPragma) || charset.isEmpty())
        return {};
    // The declaration was just read as single ASCII bytes, which a page in UTF-16 would not allow,
    // so such a claim is taken to mean UTF-8.
    if (charset == QLatin1StringView("UTF-16BE") || charset == QLatin1StringView("UTF-16LE"))
        return QStringLiteral("UTF-8");
    if (charset == QLatin1StringView("x-user-defined"))
        return QStringLiteral("windows-1252");
    return charset;
}

// Walks through the markup instead of searching for "<meta" directly, so that one inside a comment
// or a quoted attribute value is not taken for a tag. The tests run from the narrow to the wide,
// and their order matters: "<!--" also begins with "<!", and "<meta" also looks like any other
// tag.
QString Prescan::run()
{
    const qsizetype n = m_bytes.size();
    QByteArray name;
    QByteArray value;
    while (m_pos < n) {
        if (at("<!--")) {
            // Starting at m_pos + 2 lets the opening's own dashes close the comment: for "<!-->"
            // at position 0 the end is found at 2 and m_pos becomes 5.
            const qsizetype end = m_bytes.toByteArray().indexOf("-->", m_pos + 2);
            if (end < 0)
                return {};
            m_pos = end + 3;
            continue;
        }
        // The byte after the name keeps <metadata> out, which goes to the general tag branch
        // below. The 6 covers the five characters of "<meta" and that byte.
        if (at("<meta") && (isAsciiSpace(byte(m_pos + 5)) || byte(m_pos + 5) == '/')) {
            m_pos += 6;
            const QString found = meta();
            if (!found.isEmpty())
                return found;
            // A meta tag without a usable declaration does not end the scan; a later one may still
            // have it.
            continue;
        }
        if ((m_bytes[m_pos] == '<' && isAsciiLetter(byte(m_pos + 1)))
            || (at("</") && isAsciiLetter(byte(m_pos + 2)))) {
            while (m_pos < n && !isAsciiSpace(m_bytes[m_pos]) && m_bytes[m_pos] != '>')
                ++m_pos;
            // Reading the attributes one by one, rather than jumping to the next '>', keeps a
            // quoted '>' as in <a title="x > y"> from ending the tag early.
            while (getAttribute(&name, &value)) {
                if (m_pos >= n)
                    break;
            }
            ++m_pos;
            continue;
        }
        // These end at the first '>', whether quoted or not. "</" gets here only when no letter
        // follows it.
        if (at("<!") || at("</") || at("<?")) {
            while (m_pos < n && m_bytes[m_pos] != '>')
                ++m_pos;
            ++m_pos;
            continue;
        }
        ++m_pos;
    }
    return {};
}

// Appends a code point as UTF-8 with the source offset of each byte.
void appendUtf8(ULVDecodedPage *out, char32_t cp, qint32 source)
{
    // The code point must not be a surrogate, as nothing here checks for one; decodePage replaces
    // lone halves before it calls.
    char buffer[4];
    int length;
    if (cp < 0x80) {
        buffer[0] = char(cp);
        length = 1;
    } else if (cp < 0x800) {
        buffer[0] = char(0xC0 | (cp >> 6));
        buffer[1] = char(0x80 | (cp & 0x3F));
        length = 2;
    } else if (cp < 0x10000) {
        // U+20AC comes through here: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C make the bytes E2 82
        // AC.
        buffer[0] = char(0xE0 | (cp >> 12));
        buffer[1] = char(0x80 | ((cp >> 6) & 0x3F));
        buffer[2] = char(0x80 | (cp & 0x3F));
        length = 3;
    } else {
        buffer[0] = char(0xF0 | (cp >> 18));
        buffer[1] = char(0x80 | ((cp >> 12) & 0x3F));
        buffer[2] = char(0x80 | ((cp >> 6) & 0x3F));
        buffer[3] = char(0x80 | (cp & 0x3F));
        length = 4;
    }
    out->utf8.append(buffer, length);
    // One entry per byte keeps the two arrays in step, so a parser's offset can be looked up
    // directly even inside a character.
    for (int i = 0; i < length; ++i)
        out->sourceOffsets.push_back(source);
}

// Whether the bytes are valid UTF-8 with at least one character beyond ASCII.
bool hasUtf8BeyondAscii(QByteArrayView bytes)
{
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    bool beyond = false;
    for (qsizetype i = 0; i < n;) {
        const uchar b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length;
        char32_t cp;
        // C0 and C1 could only start overlong forms and 80 to BF only continue a character, so
        // leads begin at C2. The mask keeps the payload bits: C3 A9 gives 3, then 3 << 6 | 0x29 =
        // U+00E9.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        // A character cut off at the end of the bytes makes the whole text count as not UTF-8.
        if (i + length > n)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // overlong forms, surrogates and values past U+10FFFF
        if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        beyond = true;
        i += length;
    }
    // Pure ASCII gives false, which leads sniffPageEncoding to windows-1252.
    return beyond;
}

} // namespace

QString encodingForLabel(QByteArrayView label)
{
    qsizetype start = 0;
    qsizetype end = label.size();
    while (start < end && isAsciiSpace(label[start]))
        ++start;
    while (end > start && isAsciiSpace(label[end - 1]))
        --end;
    QByteArray key;
    key.reserve(end - start);
    for (qsizetype i = start; i < end; ++i)
        key += asciiLower(label[i]);
    const auto found = std::lower_bound(std::begin(Labels), std::end(Labels), key,
                                        [](const Label &entry, const QByteArray &k) { return k > entry.label; });
    // The search gives the first entry not below the key, which need not be the key itself:
    // "latin7" lands on "logical". Only an exact match counts, so an empty label fails here too.
    if (found == std::end(Labels) || key != found->label)
        return {};
    return QString::fromLatin1(found->encoding);
}

QString prescanPageEncoding(QByteArrayView bytes)
{
    return Prescan(bytes).run();
}

ULVSniffedEncoding sniffPageEncoding(QByteArrayView bytes)
{
    ULVSniffedEncoding result;
    // Taken for granted first and withdrawn only in the branch that guesses.
    result.declared = true;
    // A byte order mark outranks the declaration in the page, which is then not even looked for.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        result.encoding = QStringLiteral("UTF-8");
        result.bomLength = 3;
    } else if (bytes.startsWith("\xFE\xFF")) {
        result.encoding = QStringLiteral("UTF-16BE");
        result.bomLength = 2;
    } else if (bytes.startsWith("\xFF\xFE")) {
        result.encoding = QStringLiteral("UTF-16LE");
        result.bomLength = 2;
    } else {
        result.encoding = prescanPageEncoding(bytes);
        if (result.encoding.isEmpty()) {
            // Nothing declared. Browsers then guess from the content; text with
            // characters beyond ASCII that is valid UTF-8 is UTF-8 to them
            // (such byte runs hardly ever happen in the legacy encodings).
            result.encoding = hasUtf8BeyondAscii(bytes) ? QStringLiteral("UTF-8") : QStringLiteral("windows-1252");
            result.declared = false;
        }
    }
    return result;
}

bool decodePage(QByteArrayView bytes, const QString &encoding, ULVDecodedPage *out)
{
    out->utf8.clear();
    out->sourceOffsets.clear();
    // The bytes are passed on unchanged and sourceOffsets stays empty, which sourceOffset() reads
    // as equal offsets.
    if (isUtf8(encoding)) {
        out->utf8 = bytes.toByteArray();
        return true;
    }
    // Unlike UTF-8, this name and "x-user-defined" are compared with their letter case, so the
    // caller should pass names as encodingForLabel gives them.
    if (encoding == QLatin1StringView("replacement")) {
        // The whole page reads as one replacement character.
        if (!bytes.isEmpty())
            appendUtf8(out, 0xFFFD, 0);
        out->sourceOffsets.push_back(qint32(bytes.size()));
        return true;
    }
    // The offsets are stored as qint32; pages of 1073741823 bytes or more, half that type's
    // maximum, are refused.
    if (bytes.size() >= std::numeric_limits<qint32>::max() / 2)
        return false;
    // An eighth more than the source is only a first estimate, since both arrays grow when needed:
    // 8000 bytes reserve 9000, and one more offset for the end.
    out->utf8.reserve(bytes.size() + bytes.size() / 8);
    out->sourceOffsets.reserve(size_t(bytes.size() + bytes.size() / 8 + 1));
    if (encoding == QLatin1StringView("x-user-defined")) {
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar b = uchar(bytes[i]);
            // Bytes from 0x80 up move to U+F780 to U+F7FF in the private use area, 0xE9 becoming
            // U+F7E9; encodePageText moves them back.
            appendUtf8(out, b < 0x80 ? char32_t(b) : char32_t(0xF780 + b - 0x80), qint32(i));
        }
        out->sourceOffsets.push_back(qint32(bytes.size()));
        return true;
    }
    Converter converter = openConverter(encoding);
    if (!converter)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // Bytes the converter cannot read are substituted, so they do not stop the conversion.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);

    // In slices, each UTF-16 unit with the offset of the byte it came from.
    constexpr int Chunk = 16384;
    std::array<UChar, Chunk> units;
    std::array<int32_t, Chunk> offsets;
    const char *source = bytes.data();
    const char *sourceEnd = bytes.data() + bytes.size();
    // A high surrogate waiting for its low half. It is declared outside the loop because a slice
    // may end between the two.
    char32_t pendingHigh = 0;
    qint32 pendingOffset = 0;
    for (;;) {
        UChar *target = units.data();
        // ucnv_toUnicode moves source forward, and the offsets it reports count from where source
        // stood before the call.
        const char *sliceStart = source;
        // ICU functions return at once when handed a failure code, so the overflow left by the
        // previous slice must be cleared.
        status = U_ZERO_ERROR;
        ucnv_toUnicode(converter.get(), &target, units.data() + Chunk, &source, sourceEnd, offsets.data(),
                       true, &status);
        // A full buffer only means that another slice follows. On any other failure, out may still
        // hold the text of earlier slices.
        if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)
            return false;
        const qint32 base = qint32(sliceStart - bytes.data());
        const int count = int(target - units.data());
        for (int i = 0; i < count; ++i) {
            const char16_t u = units[size_t(i)];
            // offsets are relative to this call's source start; -1 for
            // units the converter made up at the end
            const qint32 at = offsets[size_t(i)] >= 0 ? base + offsets[size_t(i)] : qint32(source - bytes.data());
            if (pendingHigh) {
                if (QChar::isLowSurrogate(u)) {
                    // The pair becomes one character that carries the offset of its high half.
                    appendUtf8(out, QChar::surrogateToUcs4(char16_t(pendingHigh), u), pendingOffset);
                    pendingHigh = 0;
                    continue;
                }
                // The waiting half had no partner. After its replacement the current unit still
                // has to be handled, so control falls through to the tests below.
                appendUtf8(out, 0xFFFD, pendingOffset);
                pendingHigh = 0;
            }
            if (QChar::isHighSurrogate(u)) {
                pendingHigh = u;
                pendingOffset = at;
            } else if (QChar::isLowSurrogate(u)) {
                appendUtf8(out, 0xFFFD, at);
            } else {
                appendUtf8(out, u, at);
            }
        }
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
    }
    // The text ended on a high half.
    if (pendingHigh)
        appendUtf8(out, 0xFFFD, pendingOffset);
    // The entry one past the end lets the end of the text be mapped too, and keeps the table from
    // being empty for an empty page.
    out->sourceOffsets.push_back(qint32(bytes.size()));
    return true;
}

bool canEncode(const QString &encoding)
{
    // Mirrors the branches of encodePageText: an encoding handled by hand there has to be listed
    // here as well. The converter opened for the test is closed again at once.
    return isUtf8(encoding) || encoding == QLatin1StringView("x-user-defined") || openConverter(encoding) != nullptr;
}

namespace {

// ICU's own escaping callback silently drops the characters Unicode marks as
// default-ignorable (tag characters, variation selectors, the soft hyphen)
// when the encoding has no byte for them: a flag's tag sequence or a chosen
// emoji style would vanish from the page. Every character the encoding cannot
// hold becomes a decimal character reference instead.
void U_CALLCONV writeCharacterReference(const void *, UConverterFromUnicodeArgs *args, const UChar *, int32_t,
                                        UChar32 codePoint, UConverterCallbackReason reason, UErrorCode *err)
{
    if (reason > UCNV_IRREGULAR)
        return; // reset, close or clone: nothing to write
    // codePoint is the whole character, so one beyond U+FFFF gives a single reference: U+1F600
    // becomes "&#128512;".
    const QString reference = QStringLiteral("&#%1;").arg(codePoint);
    // ICU passes the error in already set. Clearing it marks the character as dealt with and is
    // also needed for the write below, which does nothing on a failure code.
    const UChar *source = reinterpret_cast<const UChar *>(reference.utf16());
    *err = U_ZERO_ERROR;
    // The reference goes through the converter rather than straight into the output, so an
    // encoding with shift states, such as ISO-2022-JP, can switch to ASCII first.
    ucnv_cbFromUWriteUChars(args, &source, source + reference.size(), 0, err);
}

} // namespace

QByteArray encodePageText(QStringView text, const QString &encoding)
{
    // Lone halves of surrogate pairs are no characters: U+FFFD instead.
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Both halves are copied together, and the extra ++i keeps the low one from being seen
        // again as a lone half.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            clean += text[i];
            clean += text[++i];
        } else if (QChar::isSurrogate(u)) {
            clean += QChar(0xFFFD);
        } else {
            clean += text[i];
        }
    }
    if (isUtf8(encoding))
        return clean.toUtf8();
    if (encoding == QLatin1StringView("x-user-defined")) {
        QByteArray out;
        for (qsizetype i = 0; i < clean.size(); ++i) {
            const char32_t cp = clean.at(i).isHighSurrogate() && i + 1 < clean.size()
                ? QChar::surrogateToUcs4(clean.at(i), clean.at(i + 1))
                : char32_t(clean.at(i).unicode());
            // The character took two units, so its low half is skipped.
            if (cp > 0xFFFF)
                ++i;
            // ASCII and U+F780 to U+F7FF have bytes of their own, U+F7E9 becoming 0xE9 again; the
            // rest is written as references, here without ICU's callback.
            if (cp < 0x80)
                out += char(cp);
            else if (cp >= 0xF780 && cp <= 0xF7FF)
                out += char(cp - 0xF780 + 0x80);
            else
                out += "&#" + QByteArray::number(quint32(cp)) + ';';
        }
        return out;
    }
    // Without a converter the text comes out as UTF-8 and the caller is not told; canEncode
    // answers that beforehand.
    Converter converter = openConverter(encoding);
    if (!converter)
        return clean.toUtf8();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter.get(), writeCharacterReference, nullptr, nullptr, nullptr, &status);
    QByteArray out;
    // Two bytes per unit is a guess that references can exceed: 100 euro signs get 216 bytes, but
    // as "&#8364;" they need 700.
    out.resize(clean.size() * 2 + 16);
    for (;;) {
        status = U_ZERO_ERROR;
        const int32_t length = ucnv_fromUChars(converter.get(), out.data(), int32_t(out.size()),
                                               reinterpret_cast<const UChar *>(clean.utf16()),
                                               int32_t(clean.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // On overflow ICU still returns the full length needed, so the second pass has room;
            // the 16 is slack.
            out.resize(length + 16);
            // The next pass converts the whole text again from its start, so no shift state may
            // remain from this one.
            ucnv_reset(converter.get());
            continue;
        }
        if (U_FAILURE(status))
            return clean.toUtf8();
        // Cuts off the unused part of the buffer.
        out.resize(length);
        return out;
    }
}
