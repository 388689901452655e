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
// a saved map and an undo snapshot always read back. The value is UTF-8, whose
// bytes below 0x80 are the ASCII characters and nothing else.
void appendEscaped(QByteArray &out, QByteArrayView value)
{
    // Bit c is set for each character c below 64 that may need escaping.
    constexpr quint64 special = ((quint64(1) << 0x20) - 1)
        | (quint64(1) << '"') | (quint64(1) << '&') | (quint64(1) << '<') | (quint64(1) << '>');
    const char *data = value.data();
    const qsizetype size = value.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const uchar c = uchar(data[i]);
        if (c >= 64 || !((special >> c) & 1))
            continue;
        QByteArrayView replacement;
        switch (c) {
        case '<': replacement = "&lt;"; break;
        case '"': replacement = "&quot;"; break;
        case '&': replacement = "&amp;"; break;
        case '>':
            if (i >= 2 && data[i - 1] == ']' && data[i - 2] == ']')
                replacement = "&gt;";
            break;
        case '\r': replacement = "&#xd;"; break;
        case '\n': replacement = "&#xa;"; break;
        case '\t': replacement = "&#x9;"; break;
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
void appendNumber(QByteArray &out, quint32 value)
{
    char digits[10];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        out += digits[--count];
}

void appendAttribute(QByteArray &out, QByteArrayView name, QByteArrayView value)
{
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped(out, value);
    out += '"';
}

void appendAttribute(QByteArray &out, const QString &name, const QString &value)
{
    const QByteArray nameText = name.toUtf8();
    const QByteArray valueText = value.toUtf8();
    appendAttribute(out, QByteArrayView(nameText), QByteArrayView(valueText));
}

// The folder against which a relative src of a map saved as fileName is
// resolved: the map's folder, or the working folder for a map never saved
// (where the image loader looks for it).
QString folderOf(const QString &fileName)
{
    return fileName.isEmpty() ? QDir::currentPath() : QFileInfo(fileName).absolutePath();
}

// The colour an area is drawn and saved with.
QRgb penColorOf(const ULVItem *item)
{
    return item->sceneItem() ? item->sceneItem()->penRgb() : item->color().rgb();
}

} // namespace

QString ULVModel::code(bool withColors) const
{
    return QString::fromUtf8(writeCode(withColors, nullptr));
}

QByteArray ULVModel::codeUtf8(bool withColors) const
{
    return writeCode(withColors, nullptr);
}

ULVSnapshot ULVModel::snapshot() const
{
    ULVSnapshot state;
    state.code = writeCode(false, nullptr);
    state.colors.reserve(m_items.size());
    for (const ULVItem *item : m_items)
        state.colors.append(penColorOf(item));
    return state;
}

QString ULVModel::imageSourceFor(const QString &fileName) const
{
    return rebasedImageSource(m_imageAttributes.value(ULV::ATTR_SRC), folderOf(m_fileName), folderOf(fileName));
}

QString ULVModel::codeForFile(const QString &fileName) const
{
    const QString src = imageSourceFor(fileName);
    return QString::fromUtf8(writeCode(true, &src));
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
            // the current snapshot, rewritten below, stays the present state
            const bool inHistory = m_snapshotRevision == m_revision;
            m_revision = nextRevision();
            if (inHistory)
                m_snapshotRevision = m_revision;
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
    QByteArray escaped;
    appendEscaped(escaped, srcForCode(moved).toUtf8());
    packed.replace(valueStart, valueEnd - valueStart, escaped);
}

QByteArray ULVModel::writeCode(bool withColors, const QString *imageSource) const
{
    QByteArray out;
    // The last text's length is a good guess for this one's.
    out.reserve(std::max<qsizetype>(m_codeSizeHint + 1024, 256 + m_items.size() * 160));

    out += "<img";
    for (auto it = m_imageAttributes.cbegin(); it != m_imageAttributes.cend(); ++it) {
        if (it.key() == ULV::ATTR_SRC)
            appendAttribute(out, it.key(), srcForCode(imageSource ? *imageSource : it.value()));
        else
            appendAttribute(out, it.key(), it.value());
    }
    out += "/>\n";

    const QString mapName = m_imageAttributes.value(ULV::ATTR_USEMAP).mid(1);
    out += "<map";
    appendAttribute(out, ULV::ATTR_NAME, mapName);
    appendAttribute(out, ULV::ATTR_ID, mapName);
    if (m_items.isEmpty()) {
        out += "/>\n";
        m_codeSizeHint = out.size();
        return out;
    }
    out += ">\n";

    for (const ULVItem *item : m_items) {
        out += "    <area";
        item->forEachAttribute([&out, withColors](QUtf8StringView name, QUtf8StringView value) {
            if (withColors && name == QUtf8StringView("color"))
                return; // the pen's colour replaces it
            // href too: a URL is written as typed
            appendAttribute(out, QByteArrayView(name.data(), name.size()), QByteArrayView(value.data(), value.size()));
        });
        if (withColors) {
            out += " color=\"";
            appendNumber(out, penColorOf(item));
            out += '"';
        }
        out += "/>\n";
    }
    out += "</map>\n";
    m_codeSizeHint = out.size();
    return out;
}
