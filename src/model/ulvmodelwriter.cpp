// The map code writer: ULVModel::code, and the code a map will have in
// another folder (codeForFile, moveToFile). The text is written directly, in the
// layout of the toolkit's DOM serialiser with an indentation of 4, but with the
// attributes in a fixed order (by name, an area's colour last, the map's name
// before its id) so that the same document always gives the same text.

#include "ulvmodel.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>

#include "ulv.h"
#include "ulvaddresses.h"
#include "ulvitem.h"
#include "ulvsceneitem.h"

namespace {

// Escapes an attribute value as the DOM serialiser does: &, < and " as entity
// references, > only after "]]", tab, line feed and carriage return as
// character references. The other control characters below 0x20 cannot be
// written in XML at all, not even as references: they are left out, so that
// a saved map and an undo snapshot always read back.
void appendEscaped(QString &out, const QString &value)
{
    // Bit c is set for each character c below 64 that may need escaping.
    constexpr quint64 special = ((quint64(1) << 0x20) - 1)
        | (quint64(1) << '"') | (quint64(1) << '&') | (quint64(1) << '<') | (quint64(1) << '>');
    const QChar *data = value.constData();
    const qsizetype size = value.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c >= 64 || !((special >> c) & 1))
            continue;
        QLatin1StringView replacement;
        switch (c) {
        case u'<': replacement = QLatin1StringView("&lt;"); break;
        case u'"': replacement = QLatin1StringView("&quot;"); break;
        case u'&': replacement = QLatin1StringView("&amp;"); break;
        case u'>':
            if (i >= 2 && data[i - 1] == u']' && data[i - 2] == u']')
                replacement = QLatin1StringView("&gt;");
            break;
        case u'\r': replacement = QLatin1StringView("&#xd;"); break;
        case u'\n': replacement = QLatin1StringView("&#xa;"); break;
        case u'\t': replacement = QLatin1StringView("&#x9;"); break;
        default:
            if (c < 0x20) { // a control character XML cannot hold
                out.append(data + start, i - start);
                start = i + 1;
            }
            break;
        }
        if (replacement.isEmpty())
            continue;
        out.append(data + start, i - start);
        out.append(replacement);
        start = i + 1;
    }
    out.append(data + start, size - start);
}

// The unsigned decimal text of a colour's ARGB value.
void appendNumber(QString &out, quint32 value)
{
    char16_t digits[10];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        out += QChar(digits[--count]);
}

void appendAttribute(QString &out, const QString &name, const QString &value)
{
    out += u' ';
    out += name;
    out += QLatin1StringView("=\"");
    appendEscaped(out, value);
    out += u'"';
}

// The folder against which a relative src of a map saved as fileName is
// resolved: the map's folder, or the working folder for a map never saved
// (where the image loader looks for it).
QString folderOf(const QString &fileName)
{
    return fileName.isEmpty() ? QDir::currentPath() : QFileInfo(fileName).absolutePath();
}

} // namespace

QString ULVModel::code(bool withColors) const
{
    return writeCode(withColors, nullptr);
}

QString ULVModel::imageSourceFor(const QString &fileName) const
{
    return rebasedImageSource(m_imageAttributes.value(ULV::ATTR_SRC), folderOf(m_fileName), folderOf(fileName));
}

QString ULVModel::codeForFile(const QString &fileName) const
{
    const QString src = imageSourceFor(fileName);
    return writeCode(true, &src);
}

void ULVModel::moveToFile(const QString &fileName)
{
    const QString oldFolder = folderOf(m_fileName);
    const QString newFolder = folderOf(fileName);
    const auto src = m_imageAttributes.find(ULV::ATTR_SRC);
    if (src != m_imageAttributes.end()) {
        const QString moved = rebasedImageSource(*src, oldFolder, newFolder);
        if (moved != *src) {
            *src = moved;
            m_revision = nextRevision();
        }
        // Undo must find the image too: every snapshot's src moves the same way.
        m_history.rewrite([&](QByteArray &packed) { rebaseSnapshot(packed, oldFolder, newFolder); });
    }
    setFileName(fileName); // the same image file: the decoded picture is kept
}

// A snapshot is the writer's text: its first line is the <img> element, with
// src at most once and written as srcForCode does. Only that value is
// replaced; the rest of the snapshot is copied as it is.
void ULVModel::rebaseSnapshot(QByteArray &packed, const QString &oldFolder, const QString &newFolder)
{
    qsizetype lineEnd = packed.indexOf('\n');
    if (lineEnd < 0)
        lineEnd = packed.size();
    const QByteArray marker(" src=\"");
    const qsizetype start = packed.indexOf(marker);
    if (start < 0 || start > lineEnd)
        return;
    const qsizetype valueStart = start + marker.size();
    const qsizetype valueEnd = packed.indexOf('"', valueStart);
    if (valueEnd < 0 || valueEnd > lineEnd)
        return;
    // The value as the reader sees it: entity and character references undone.
    QXmlStreamReader reader(packed.left(lineEnd));
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    if (reader.tokenType() != QXmlStreamReader::StartElement)
        return;
    const QString src = srcFromCode(reader.attributes().value(ULV::ATTR_SRC));
    const QString moved = rebasedImageSource(src, oldFolder, newFolder);
    if (moved == src)
        return;
    QString escaped;
    appendEscaped(escaped, srcForCode(moved));
    packed.replace(valueStart, valueEnd - valueStart, escaped.toUtf8());
}

QString ULVModel::writeCode(bool withColors, const QString *imageSource) const
{
    QString out;
    // The last text's length is a good guess for this one's.
    out.reserve(std::max<qsizetype>(m_codeSizeHint + 1024, 256 + m_items.size() * 160));

    out += QLatin1StringView("<img");
    for (auto it = m_imageAttributes.cbegin(); it != m_imageAttributes.cend(); ++it) {
        if (it.key() == ULV::ATTR_SRC)
            appendAttribute(out, it.key(), srcForCode(imageSource ? *imageSource : it.value()));
        else
            appendAttribute(out, it.key(), it.value());
    }
    out += QLatin1StringView("/>\n");

    const QString mapName = m_imageAttributes.value(ULV::ATTR_USEMAP).mid(1);
    out += QLatin1StringView("<map");
    appendAttribute(out, ULV::ATTR_NAME, mapName);
    appendAttribute(out, ULV::ATTR_ID, mapName);
    if (m_items.isEmpty()) {
        out += QLatin1StringView("/>\n");
        m_codeSizeHint = out.size();
        return out;
    }
    out += QLatin1StringView(">\n");

    for (const ULVItem *item : m_items) {
        out += QLatin1StringView("    <area");
        for (const auto &[name, value] : item->m_attributes) {
            if (withColors && name == ULV::ATTR_COLOR)
                continue; // the pen's colour replaces it
            appendAttribute(out, name, value); // href too: a URL is written as typed
        }
        if (withColors) {
            out += QLatin1StringView(" color=\"");
            appendNumber(out, item->sceneItem() ? item->sceneItem()->penRgb() : item->color().rgb());
            out += u'"';
        }
        out += QLatin1StringView("/>\n");
    }
    out += QLatin1StringView("</map>\n");
    m_codeSizeHint = out.size();
    return out;
}
