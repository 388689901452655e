/*
 * Decodes a page's bytes, parses the text with Gumbo and walks the tree for maps with their areas
 * and for images with a usemap. Positions in the decoded text are turned back into byte offsets in
 * the file, so that later edits can address the original bytes. Images are tied to maps after the
 * walk, because an image may stand before the map it names. ULVPage::read must come first:
 * imageOfMap and lineEnding work on what it stored.
 */
#include "ulvpage.h"

#include <gumbo.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>
#include <vector>

#include "ulvencoding.h"

// The search respects letter case, so the name must be given in lower case. The result points into
// attributes and lasts until that vector changes; a missing name gives nullptr.
const ULVPageAttribute *ULVPageElement::attribute(const QString &name) const
{
    for (const ULVPageAttribute &a : attributes) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

// A missing attribute gives a null string, which compares equal to an empty value; call
// attribute() when the two must be told apart.
QString ULVPageElement::value(const QString &name) const
{
    const ULVPageAttribute *a = attribute(name);
    return a ? a->value : QString();
}

const QStringList &pageFileExtensions()
{
    static const QStringList extensions = {
        QStringLiteral("html"), QStringLiteral("htm"), QStringLiteral("xhtml"), QStringLiteral("shtml"),
        QStringLiteral("php"), QStringLiteral("phtml"), QStringLiteral("jsp"), QStringLiteral("asp"),
        QStringLiteral("aspx")};
    return extensions;
}

bool isPageFileName(const QString &path)
{
    // suffix() is the text after the last dot, so "index.php.txt" is judged by "txt" and is no
    // page.
    return pageFileExtensions().contains(QFileInfo(path).suffix().toLower());
}

int hashNameReference(const QString &usemap, const QVector<const ULVPageElement *> &maps)
{
    const qsizetype hash = usemap.indexOf(u'#');
    if (hash < 0 || hash + 1 == usemap.size())
        return -1;
    // For "page.html#plan" the hash is at 9 and the name is "plan"; what stands before the hash is
    // ignored.
    const QStringView name = QStringView(usemap).mid(hash + 1);
    for (int i = 0; i < maps.size(); ++i) {
        const ULVPageElement *map = maps.at(i);
        // Both attributes of one map are tried before the next map, so an earlier map found by its
        // id wins over a later one found by its name.
        for (const QString &key : {QStringLiteral("name"), QStringLiteral("id")}) {
            const ULVPageAttribute *a = map->attribute(key);
            if (a && a->value == name)
                return i;
        }
    }
    return -1;
}

namespace {

struct GumboOutputDeleter
{
    // The default options fit here because read() changes max_errors alone and leaves the
    // allocator as it is.
    void operator()(GumboOutput *output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

// Turns the parser's positions in the decoded text into offsets in the file.
class Offsets
{
public:
    // Keeps a reference: decoded must outlive this object, and the pointers given to of() must
    // point into its utf8.
    Offsets(const ULVDecodedPage &decoded, int bomLength) : m_decoded(decoded), m_bom(bomLength) {}

    qsizetype of(const char *p) const
    {
        // The decoder was given the bytes after the byte order mark, so the mark's length is
        // added: a source offset of 10 behind a 3-byte mark is byte 13 of the file.
        return m_bom + m_decoded.sourceOffset(p - m_decoded.utf8.constData());
    }

private:
    const ULVDecodedPage &m_decoded;
    int m_bom;
};

ULVPageElement makeElement(const GumboElement &e, const Offsets &offsets)
{
    ULVPageElement element;
    element.start = offsets.of(e.original_tag.data);
    element.end = offsets.of(e.original_tag.data + e.original_tag.length);
    element.line = int(e.start_pos.line);
    element.attributes.reserve(int(e.attributes.length));
    for (unsigned int i = 0; i < e.attributes.length; ++i) {
        const auto *a = static_cast<const GumboAttribute *>(e.attributes.data[i]);
        ULVPageAttribute attribute;
        attribute.name = QString::fromUtf8(a->name);
        attribute.value = QString::fromUtf8(a->value);
        attribute.nameStart = offsets.of(a->original_name.data);
        attribute.nameEnd = offsets.of(a->original_name.data + a->original_name.length);
        // An attribute without a value has the name's text as its value's.
        if (a->original_value.length > 0 && a->original_value.data
            && a->original_value.data != a->original_name.data) {
            attribute.valueStart = offsets.of(a->original_value.data);
            attribute.valueEnd = offsets.of(a->original_value.data + a->original_value.length);
            // The original value includes its quotes, so the first byte tells which were used.
            const char first = a->original_value.data[0];
            if (first == '"' || first == '\'')
                attribute.quote = first;
        } else {
            // An empty range at the name's end marks where "=value" can be inserted.
            attribute.valueStart = attribute.valueEnd = attribute.nameEnd;
        }
        element.attributes.append(attribute);
    }
    return element;
}

} // namespace

bool ULVPage::read(const QByteArray &bytes, QString *errorMessage)
{
    // Stored before anything can fail: after a false return the new bytes are here and both lists
    // are empty.
    m_bytes = bytes;
    m_maps.clear();
    m_images.clear();
    const ULVSniffedEncoding sniffed = sniffPageEncoding(bytes);
    m_encoding = sniffed.encoding;
    m_bomLength = sniffed.bomLength;

    ULVDecodedPage decoded;
    if (!decodePage(QByteArrayView(bytes).sliced(m_bomLength), m_encoding, &decoded)) {
        if (errorMessage)
            *errorMessage = QCoreApplication::translate("ULVPage", "l'encodage %1 ne peut pas être lu").arg(m_encoding);
        return false;
    }

    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0; // the errors are not used: do not collect them
    // The parsed nodes point into decoded.utf8, which is declared earlier and so is destroyed
    // after output.
    std::unique_ptr<GumboOutput, GumboOutputDeleter> output(
        gumbo_parse_with_options(&options, decoded.utf8.constData(), size_t(decoded.utf8.size())));
    if (!output) {
        if (errorMessage)
            *errorMessage = QCoreApplication::translate("ULVPage", "la page ne peut pas être analysée");
        return false;
    }
    const Offsets offsets(decoded, m_bomLength);

    // Depth first in document order, each node with the index of its nearest
    // enclosing map. No recursion: pages may nest elements very deeply.
    struct Step
    {
        const GumboNode *node;
        int map;
    };
    std::vector<Step> stack;
    stack.push_back({output->root, -1});
    const QString usemapName = QStringLiteral("usemap");
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        const GumboNode *node = step.node;
        // Template contents are no part of the document.
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        const GumboElement &e = node->v.element;
        int map = step.map;
        // Gumbo adds elements the source leaves out, such as a missing body; they have no tag text
        // and so no offsets. They are skipped here, but their children are still walked.
        if (e.tag_namespace == GUMBO_NAMESPACE_HTML && e.original_tag.length > 0) {
            switch (e.tag) {
            case GUMBO_TAG_MAP:
                m_maps.append(ULVPageMap{makeElement(e, offsets), {}});
                // The children get this map as theirs, so an area in a nested map goes to the
                // inner one.
                map = int(m_maps.size()) - 1;
                break;
            case GUMBO_TAG_AREA:
                // An area outside any map is ignored.
                if (map >= 0) {
                    ULVPageArea area;
                    area.element = makeElement(e, offsets);
                    area.kind = ULV::htmlShapeKind(area.element.value(QStringLiteral("shape")));
                    const ULVPageAttribute *coords = area.element.attribute(QStringLiteral("coords"));
                    if (coords)
                        area.numbers = ULV::htmlNumberList(coords->value);
                    area.shape = ULV::htmlShape(area.kind, area.numbers);
                    m_maps[map].areas.append(area);
                }
                break;
            case GUMBO_TAG_IMG:
            case GUMBO_TAG_OBJECT:
                if (gumbo_get_attribute(&e.attributes, "usemap")) {
                    ULVPageImage image;
                    image.element = makeElement(e, offsets);
                    image.object = e.tag == GUMBO_TAG_OBJECT;
                    m_images.append(image);
                }
                break;
            default:
                break;
            }
        }
        // Pushed last child first, so that the first child is popped next and document order
        // holds.
        for (unsigned int i = e.children.length; i > 0; --i)
            stack.push_back({static_cast<const GumboNode *>(e.children.data[i - 1]), map});
    }

    QVector<const ULVPageElement *> mapElements;
    // The pointers lead into m_maps, which must not change until the images below are resolved.
    mapElements.reserve(m_maps.size());
    for (const ULVPageMap &m : std::as_const(m_maps))
        mapElements.append(&m.element);
    for (ULVPageImage &image : m_images)
        image.map = hashNameReference(image.element.value(usemapName), mapElements);
    return true;
}

int ULVPage::imageOfMap(int map) const
{
    for (int i = 0; i < m_images.size(); ++i) {
        if (m_images.at(i).map == map)
            return i;
    }
    return -1;
}

QByteArray ULVPage::lineEnding() const
{
    qsizetype crlf = 0;
    qsizetype cr = 0;
    qsizetype lf = 0;
    const qsizetype n = m_bytes.size();
    const char *d = m_bytes.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] == '\r') {
            // A CRLF pair is counted once and its line feed skipped.
            if (i + 1 < n && d[i + 1] == '\n') {
                ++crlf;
                ++i;
            } else {
                ++cr;
            }
        } else if (d[i] == '\n') {
            ++lf;
        }
    }
    // On a tie CRLF beats CR but gives way to LF: 2 CRLF, 2 CR and 1 LF give CRLF, while 2 of each
    // give LF. A page without line breaks gives LF too.
    if (crlf > lf && crlf >= cr)
        return "\r\n";
    if (cr > lf)
        return "\r";
    return "\n";
}
