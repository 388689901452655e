/*
 * Runs the check, convert, export and scale commands of a command-line program. ulvCliMain finds
 * the command in a table, parseArguments sorts the remaining words into an Arguments, and the
 * command's function does the work and returns the exit code. The commands read a file through
 * loadMap, which turns a page, a server-side map or a .map file into one LoadedMap. JSON
 * conversion of pages and .map files takes its own route through convertToJson. Helpers that fail
 * fill an error string and return false or an empty result, and the command hands that string to
 * failWith, which gives exit code 2.
 */
#include "ulvcli.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>
#include <cstdio>

#include "ulv.h"
#include "ulvgeometry.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvpage.h"
#include "ulvsceneitem.h"
#include "ulvtextfile.h"
#include "ulvchecker.h"
#include "ulvheap.h"
#include "ulvhtmlpage.h"
#include "ulvpagedocument.h"
#include "ulvpaths.h"
#include "ulvscale.h"
#include "ulvservermap.h"
#include "ulvsettings.h"
#include "ulvsvgwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>
#include <vector>

namespace {

// The exit codes promised here come from failWith (2) and from the last line of checkCommand (0 or
// 1). Change them together.
const char Usage[] =
    "Usage: ulvane-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands (ulvane-cli COMMAND --help for each):\n"
    "  check FILE...        list what would go wrong with the maps (exit 1 on errors)\n"
    "  convert FILE --to F  write the map as json, html, svg, ncsa or cern\n"
    "  export FILE -o PAGE  write a whole HTML page, as the export dialog does\n"
    "  scale FILE           scale the map for a resized image\n"
    "\n"
    "FILE is a .map file, an HTML page, or an NCSA or CERN server-side map.\n"
    "Output goes to standard output unless -o names a file.\n"
    "Exit codes: 0 success, 1 check found problems, 2 bad usage or unreadable file.\n"
    "\n"
    "Options:\n"
    "  --help       show this help\n"
    "  --version    show the program's version\n";

// Options named in these texts are accepted because the command table in ulvCliMain lists them. A
// new option needs an entry there as well as a line here.
const char CheckUsage[] =
    "Usage: ulvane-cli check FILE... [--json] [--severity error|warning|hint] [--map NAME]\n"
    "\n"
    "Prints each finding as FILE:LINE: severity: message [check-id], or all of\n"
    "them as JSON with --json. Exits 1 when a finding is at least as serious as\n"
    "--severity (default: error), else 0.\n";

// The list of formats is repeated in convertCommand, in its table of known formats and in two
// error messages. A new format has to be added in each place.
const char ConvertUsage[] =
    "Usage: ulvane-cli convert FILE --to json|html|svg|ncsa|cern [-o OUT] [--map NAME]\n"
    "\n"
    "  json   what the program reads from the file (every map of a page)\n"
    "  html   the <img> and <map> code, as the code viewer shows it\n"
    "  svg    a standalone SVG that scales with its container and stays clickable\n"
    "  ncsa   an NCSA (Apache) server-side map file\n"
    "  cern   a CERN server-side map file\n"
    "--map NAME picks a map of a page by its name or id (default: the first);\n"
    "json always lists every map.\n";

const char ExportUsage[] =
    "Usage: ulvane-cli export FILE -o PAGE.html [--template NAME] [--encoding LABEL]\n"
    "                         [--title T] [--description D] [--lang TAG]\n"
    "                         [--responsive] [--map NAME]\n"
    "\n"
    "Writes the page the export dialog writes. --template names a template of\n"
    "share/tpl (default html5.tpl); --encoding is an encoding label (default UTF-8);\n"
    "--lang is the page's language as a tag such as fr or en-GB (default: the\n"
    "editor's interface language); --responsive keeps the map working when the\n"
    "image is shown smaller.\n";

const char ScaleUsage[] =
    "Usage: ulvane-cli scale FILE --factor F | --width W [-o OUT] [--map NAME]\n"
    "\n"
    "Multiplies every area's coordinates (and the image's width and height, when\n"
    "given) by F, or by W over the image's width, rounded half away from zero,\n"
    "and writes the map code.\n";

// ---- JSON text, keys in a fixed order ------------------------------------------

void appendString(QByteArray &out, QStringView text)
{
    // Appends text as a quoted JSON string. The escaping works on UTF-8 bytes: every byte of a
    // multi-byte character is 0x80 or above, so it can't be mistaken for a quote, a backslash or a
    // control character and is copied unchanged.
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            // The cast to uchar matters where char is signed: a byte such as 0xC3 would be
            // negative there, pass for a control character and be escaped wrongly.
            if (uchar(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(uchar(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Whole numbers as integers, any other value with the fewest digits that read
// back the same.
void appendNumber(QByteArray &out, double value)
{
    // JSON has no notation for infinity or NaN, so both are written as null.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Zero of either sign is written as 0. 12.0 becomes 12 and 2.5 stays 2.5. The limit is 2 to
    // the power 53, below which a double holds each whole number exactly. It also keeps the
    // conversion to qint64 in range, and larger values take the shortest form instead.
    if (value == 0.0)
        out += '0';
    else if (std::trunc(value) == value && std::abs(value) < 9007199254740992.0)
        out += QByteArray::number(qint64(value));
    else
        out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// Writes attributes as an array of two-element arrays, such as [["href", "a.html"], ["alt", "A"]].
// Unlike a JSON object, this keeps the order of the list and can hold the same name twice.
void appendAttributes(QByteArray &out, const QVector<std::pair<QString, QString>> &attributes)
{
    out += '[';
    bool first = true;
    for (const auto &[name, value] : attributes) {
        // The separator goes before each element but the first, so an empty list gives [] and no
        // comma trails.
        if (!first)
            out += ", ";
        first = false;
        out += '[';
        appendString(out, name);
        out += ", ";
        appendString(out, value);
        out += ']';
    }
    out += ']';
}

// Brings a page element's attributes, in their stored order, into the form that appendAttributes
// takes, so pages and .map files share one writer.
QVector<std::pair<QString, QString>> pairs(const ULVPageElement &element)
{
    QVector<std::pair<QString, QString>> list;
    list.reserve(element.attributes.size());
    for (const ULVPageAttribute &a : element.attributes)
        list.append({a.name, a.value});
    return list;
}

// Writes one area for both mapFileJson and pageJson, which keeps the key names and their order the
// same whichever reader supplied the area.
void appendArea(QByteArray &out, int kind, const QVector<double> &numbers,
                const QVector<std::pair<QString, QString>> &attributes)
{
    out += "{\"shape\": ";
    appendString(out, shapeName(kind));
    out += ", \"numbers\": [";
    for (int i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            out += ", ";
        appendNumber(out, numbers.at(i));
    }
    out += "], \"attributes\": ";
    appendAttributes(out, attributes);
    out += '}';
}

// Opens the root object and leaves it open after the encoding. The caller must go on with a comma
// and write the closing brace itself.
void appendHead(QByteArray &out, const QString &path, const QString &encoding)
{
    out += "{\"file\": ";
    appendString(out, path);
    out += ", \"encoding\": ";
    appendString(out, encoding);
}

// A .map file as the map reader gives it: one image using one map, the
// attributes in the document's order (by name).
QByteArray mapFileJson(const QString &path, const ULVModel &model, const QString &encoding)
{
    QByteArray out;
    appendHead(out, path, encoding);
    QVector<std::pair<QString, QString>> imageAttributes;
    const QMap<QString, QString> image = model.imageAttributes();
    // QMap iterates in key order, which is why these attributes come out sorted by name.
    for (auto it = image.cbegin(); it != image.cend(); ++it)
        imageAttributes.append({it.key(), it.value()});
    out += ", \"images\": [{\"attributes\": ";
    appendAttributes(out, imageAttributes);
    out += ", \"map\": 0}], \"maps\": [{\"attributes\": ";
    // The map's name is taken from the image's usemap value without its first character: "#nav"
    // gives "nav". Without a usemap attribute the name is empty, and both name and id are still
    // written.
    const QString name = image.value(ULV::ATTR_USEMAP).mid(1);
    appendAttributes(out, {{ULV::ATTR_NAME, name}, {ULV::ATTR_ID, name}});
    out += ", \"areas\": [";
    bool first = true;
    for (const ULVItem *item : model.items()) {
        if (!first)
            out += ", ";
        first = false;
        QVector<std::pair<QString, QString>> attributes;
        const QMap<QString, QString> all = item->attributes();
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            attributes.append({it.key(), it.value()});
        // An item that has no scene item is written as a rectangle, so the shape key is present in
        // every area.
        const int kind = item->sceneItem() ? item->sceneItem()->shapeType() : int(ULV::RectShape);
        appendArea(out, kind, ULV::htmlNumberList(item->attribute(ULV::ATTR_COORDS)), attributes);
    }
    // Closes, in order, the areas array, the single map object, the maps array and the root object
    // that appendHead opened.
    out += "]}]}\n";
    return out;
}

} // namespace

// Writes all images first and then all maps. An image's "map" value is a position in the "maps"
// array, so the second loop must keep the order of page.maps().
QByteArray pageJson(const QString &path, const ULVPage &page)
{
    QByteArray out;
    // A size guess that saves repeated growth of the buffer. The text may turn out longer, in
    // which case the array grows as usual.
    out.reserve(page.bytes().size() / 2 + 256);
    appendHead(out, path, page.encoding());
    out += ", \"images\": [";
    for (int i = 0; i < page.images().size(); ++i) {
        const ULVPageImage &image = page.images().at(i);
        if (i > 0)
            out += ", ";
        out += "{\"attributes\": ";
        appendAttributes(out, pairs(image.element));
        out += ", \"map\": ";
        // A negative index means that the image uses no map of this page, which the JSON shows as
        // null.
        if (image.map >= 0)
            out += QByteArray::number(image.map);
        else
            out += "null";
        out += '}';
    }
    out += "], \"maps\": [";
    for (int m = 0; m < page.maps().size(); ++m) {
        const ULVPageMap &map = page.maps().at(m);
        if (m > 0)
            out += ", ";
        out += "{\"attributes\": ";
        appendAttributes(out, pairs(map.element));
        out += ", \"areas\": [";
        for (int a = 0; a < map.areas.size(); ++a) {
            if (a > 0)
                out += ", ";
            const ULVPageArea &area = map.areas.at(a);
            appendArea(out, area.kind, area.numbers, pairs(area.element));
        }
        out += "]}";
    }
    out += "]}\n";
    return out;
}

// Chooses the reader by the file name's suffix and returns the finished text. An empty result
// means failure, as a successful one holds at least the outer object. errorMessage is written to
// without a test, so it must not be null.
QByteArray convertToJson(const QString &path, QString *errorMessage)
{
    QFile file(path);
    // The isFile test turns away folders and names that don't exist before an open is tried.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *errorMessage = QStringLiteral("%1: cannot open the file").arg(path);
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // The comparison ignores case, so plan.MAP goes to the map reader too. Any other suffix, or
    // none, is read as a page.
    if (QFileInfo(path).suffix().compare(QLatin1StringView("map"), Qt::CaseInsensitive) == 0) {
        const QString text = readTextFile(path);
        ULVModel model;
        QString message;
        int line = 0;
        int column = 0;
        if (text.isNull() || !model.readCode(selfCloseTags(text), &message, &line, &column)) {
            *errorMessage = QStringLiteral("%1:%2:%3: cannot read the map: %4").arg(path).arg(line).arg(column).arg(message);
            return {};
        }
        // The map reader takes a file that is not UTF-8 as Latin-1.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)utf8.decode(bytes);
        return mapFileJson(path, model, utf8.hasError() ? QStringLiteral("windows-1252") : QStringLiteral("UTF-8"));
    }
    ULVPage page;
    QString message;
    if (!page.read(bytes, &message)) {
        *errorMessage = QStringLiteral("%1: cannot read the page: %2").arg(path, message);
        return {};
    }
    return pageJson(path, page);
}

namespace {

// A usage error or a file that cannot be read: one line on stderr, exit 2.
struct CliError
{
    QString message;
};

// Returns the exit code so that a command can report and leave in one statement. The message goes
// to stderr, which keeps standard output free for results that a script may pipe on.
int failWith(const QString &message)
{
    std::fprintf(stderr, "ulvane-cli: %s\n", qPrintable(message));
    return 2;
}

void print(const QByteArray &bytes)
{
    // The length is passed explicitly, so output that holds a null byte isn't cut short there.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// The arguments of one command: its files, the options with a value and the
// flags, checked against what the command knows.
struct Arguments
{
    // Option names are stored with their dashes, as in "--json", and must be asked for in the same
    // spelling.
    QStringList files;
    QMap<QString, QString> values;
    QStringList flags;
    bool help = false;

    // Gives an empty string both for an option that wasn't given and for one given an empty value.
    // Use has() where the two must be told apart.
    QString value(const char *name) const { return values.value(QLatin1StringView(name)); }
    bool has(const char *name) const
    {
        return values.contains(QLatin1StringView(name)) || flags.contains(QLatin1StringView(name));
    }
};

// Walks the words once, left to right. valued lists the options that take a value and flags those
// that don't; a name in neither list is an error. Files and options may be mixed in any order.
bool parseArguments(const QStringList &args, const QStringList &valued, const QStringList &flags,
                    Arguments *out, QString *error)
{
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args.at(i);
        if (arg == QLatin1StringView("--help") || arg == QLatin1StringView("-h")) {
            // Parsing goes on after --help, so an unknown option later in the line is still an
            // error. The commands look at help before they ask for a file.
            out->help = true;
            continue;
        }
        // Words after a bare -- are taken as files even when they begin with a dash, so "check --
        // -odd.map" reads the file -odd.map.
        if (arg == QLatin1StringView("--")) {
            out->files << args.mid(i + 1);
            break;
        }
        // A single dash counts as a file name here, not as an option.
        if (!arg.startsWith(u'-') || arg == QLatin1StringView("-")) {
            out->files << arg;
            continue;
        }
        QString value;
        bool inlineValue = false;
        const qsizetype eq = arg.indexOf(u'=');
        // "--width=300" is split into "--width" and "300". Options with one dash aren't split:
        // "-o=x" stays whole and is then reported as unknown.
        if (arg.startsWith(QLatin1StringView("--")) && eq > 0) {
            value = arg.mid(eq + 1);
            arg = arg.left(eq);
            inlineValue = true;
        }
        if (valued.contains(arg)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    *error = QStringLiteral("%1 needs a value").arg(arg);
                    return false;
                }
                // The next word is taken whatever it looks like, so "-o -" works, and "-o --help"
                // names a file called --help. The increment keeps the loop from reading the word a
                // second time.
                value = args.at(++i);
            }
            // insert replaces an earlier value, so the last one wins when an option is repeated.
            out->values.insert(arg, value);
        } else if (flags.contains(arg) && !inlineValue) {
            out->flags << arg;
        } else {
            *error = QStringLiteral("unknown option \"%1\"").arg(arg);
            return false;
        }
    }
    return true;
}

// One map read from a file, with the line of each of its areas and of its
// image in that file (0 when unknown).
struct LoadedMap
{
    std::unique_ptr<ULVModel> model;
    // Entry i belongs to area i of the model. The list may be empty, so read it with a default, as
    // checkCommand does.
    QVector<int> areaLines;
    int imageLine = 0;
    bool serverMap = false;
};

// Lines of the "<area" and the first "<img" start tags of map code.
void mapCodeLines(const QString &text, LoadedMap *loaded)
{
    // The \b stops longer names such as "<areas" from matching.
    static const QRegularExpression tag(QStringLiteral("<(area|img)\\b"), QRegularExpression::CaseInsensitiveOption);
    int line = 1;
    qsizetype counted = 0;
    QRegularExpressionMatchIterator it = tag.globalMatch(text);
    QVector<int> areas;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        line += int(QStringView(text).mid(counted, m.capturedStart() - counted).count(u'\n'));
        counted = m.capturedStart();
        if (m.captured(1).compare(QLatin1StringView("img"), Qt::CaseInsensitive) == 0) {
            // Zero still means unset here, so later images leave the first one's line alone.
            if (loaded->imageLine == 0)
                loaded->imageLine = line;
        } else {
            areas << line;
        }
    }
    // Areas the reader refused are not in the document: lines are only
    // trusted when every tag became an area.
    if (areas.size() == loaded->model->items().size())
        loaded->areaLines = areas;
}

// Tries a page first, by file name, then a server-side map, by content, and last the map code
// reader. mapName is used for pages alone; the other two kinds hold one map and ignore it. On
// failure *error starts with the path, ready for failWith.
bool loadMap(const QString &path, const QString &mapName, LoadedMap *loaded, QString *error)
{
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot open the file").arg(path);
        return false;
    }
    // This open was a test that the file can be read. The readers below open it again by path.
    file.close();

    if (isPageFileName(path)) {
        std::vector<std::unique_ptr<ULVModel>> documents;
        QVector<ULVHiddenArea> hidden;
        if (!openPageDocuments(path, &documents, &hidden, error)) {
            *error = QStringLiteral("%1: %2").arg(path, *error);
            return false;
        }
        // The page again for the names and lines of its maps.
        QFile again(path);
        ULVPage page;
        if (!again.open(QIODevice::ReadOnly) || !page.read(again.readAll())) {
            *error = QStringLiteral("%1: cannot read the page").arg(path);
            return false;
        }
        // An empty mapName picks the first map. The same index is used for documents and for
        // page.maps(), so the two lists must run in the same order.
        int index = 0;
        if (!mapName.isEmpty()) {
            index = -1;
            for (int m = 0; m < page.maps().size(); ++m) {
                const ULVPageElement &e = page.maps().at(m).element;
                // Either the name or the id may match, with exact case, and the first matching map
                // is taken.
                if (e.value(ULV::ATTR_NAME) == mapName || e.value(ULV::ATTR_ID) == mapName) {
                    index = m;
                    break;
                }
            }
            if (index < 0) {
                *error = QStringLiteral("%1: no map named \"%2\"").arg(path, mapName);
                return false;
            }
        }
        // A page without maps arrives here with index 0. The test must come before documents is
        // indexed below.
        if (index >= int(documents.size()) || index >= page.maps().size()) {
            *error = QStringLiteral("%1: no map in the page").arg(path);
            return false;
        }
        loaded->model = std::move(documents[size_t(index)]);
        for (const ULVPageArea &area : page.maps().at(index).areas) {
            if (isShownArea(area))
                loaded->areaLines << area.element.line;
        }
        const int image = page.imageOfMap(index);
        // When no image uses the map, the line of the map element stands in, so findings about the
        // image still point into the file.
        loaded->imageLine = image >= 0 ? page.images().at(image).element.line : page.maps().at(index).element.line;
        return true;
    }

    const QString text = readTextFile(path);
    if (text.isNull()) {
        *error = QStringLiteral("%1: cannot open the file").arg(path);
        return false;
    }
    if (serverMapFormat(text) != ULV::ServerMapFormat::None) {
        ULVServerMap map;
        if (!readServerMap(text, &map, error)) {
            *error = QStringLiteral("%1: %2").arg(path, *error);
            return false;
        }
        for (const QString &skipped : std::as_const(map.skipped))
            std::fprintf(stderr, "%s:%s\n", qPrintable(path), qPrintable(skipped.mid(5)));
        loaded->model = std::make_unique<ULVModel>();
        loaded->model->readCode(serverMapCode(map, info.completeBaseName()));
        for (const ULVServerArea &area : std::as_const(map.areas)) {
            // Default areas get no entry, so positions in areaLines count the other shapes alone.
            if (area.kind != ULV::DefaultShape)
                loaded->areaLines << area.line;
        }
        loaded->serverMap = true;
        return true;
    }
    loaded->model = std::make_unique<ULVModel>();
    QString message;
    int line = 0;
    int column = 0;
    // Success here is also needed for mapCodeLines below, which compares its count of tags with
    // the items of the model just read.
    if (!loaded->model->readCode(selfCloseTags(text), &message, &line, &column)) {
        *error = QStringLiteral("%1:%2:%3: cannot read the map: %4").arg(path).arg(line).arg(column).arg(message);
        return false;
    }
    // A relative image address reads from the map's folder.
    loaded->model->setFileName(info.absoluteFilePath());
    // Lines are counted in the text as it stands in the file, not in the result of selfCloseTags.
    mapCodeLines(text, loaded);
    return true;
}

// Writes to -o atomically, or to standard output.
bool writeOutput(const QByteArray &bytes, const QString &output, QString *error)
{
    // An output name of "-" means standard output, the same as leaving -o out.
    if (output.isEmpty() || output == QLatin1StringView("-")) {
        print(bytes);
        return true;
    }
    if (!replaceFile(output, {bytes})) {
        *error = QStringLiteral("%1: cannot write the file").arg(output);
        return false;
    }
    return true;
}

// Checks the arguments before it touches the file, builds the whole result in memory and writes it
// at the end, so a failed conversion leaves the output file alone.
int convertCommand(const Arguments &a)
{
    if (a.help) {
        std::fputs(ConvertUsage, stdout);
        return 0;
    }
    if (a.files.size() != 1)
        return failWith(a.files.isEmpty() ? QStringLiteral("convert needs a file") : QStringLiteral("convert takes one file"));
    const QString format = a.value("--to");
    if (format.isEmpty())
        return failWith(QStringLiteral("convert needs --to json|html|svg|ncsa|cern"));
    static const QStringList formats = {"json", "html", "svg", "ncsa", "cern"};
    if (!formats.contains(format))
        return failWith(QStringLiteral("unknown format \"%1\" (known: json, html, svg, ncsa, cern)").arg(format));
    const QString path = a.files.constFirst();
    QString error;
    QByteArray out;
    if (format == QLatin1StringView("json")) {
        // The JSON holds every map of a page, with the images' references to
        // them by position: one map alone cannot be cut out of it.
        if (!a.value("--map").isEmpty())
            return failWith(QStringLiteral("--map does not apply to --to json, which lists every map"));
        LoadedMap loaded;
        // The text stays null for a page and for a file that can't be read. Both then go to
        // convertToJson, which reports the unreadable one.
        const QString text = isPageFileName(path) ? QString() : readTextFile(path);
        if (!text.isNull() && serverMapFormat(text) != ULV::ServerMapFormat::None) {
            if (!loadMap(path, QString(), &loaded, &error))
                return failWith(error);
            // A server-side map is first turned into a model by loadMap, then written in the same
            // layout as a .map file.
            out = mapFileJson(path, *loaded.model, QStringLiteral("UTF-8"));
        } else {
            out = convertToJson(path, &error);
            if (out.isEmpty())
                return failWith(error);
        }
    } else {
        LoadedMap loaded;
        if (!loadMap(path, a.value("--map"), &loaded, &error))
            return failWith(error);
        const ULVModel &model = *loaded.model;
        // Filled by the two server-side formats with what they couldn't express. The notes go to
        // stderr and leave the exit code at 0, so the map on standard output stays usable.
        QStringList leftOut;
        if (format == QLatin1StringView("html"))
            out = model.code(false).toUtf8();
        else if (format == QLatin1StringView("svg"))
            out = svgDocument(model, mapImageSize(model));
        else if (format == QLatin1StringView("ncsa"))
            out = ncsaMapText(model, &leftOut).toUtf8();
        else
            out = cernMapText(model, &leftOut).toUtf8();
        for (const QString &left : std::as_const(leftOut))
            std::fprintf(stderr, "ulvane-cli: %s: left out %s\n", qPrintable(path), qPrintable(left));
    }
    if (!writeOutput(out, a.value("-o"), &error))
        return failWith(error);
    return 0;
}

// The template, the encoding and the language are settled before anything is written, so a mistake
// in them leaves an existing output page as it was.
int exportCommand(const Arguments &a)
{
    if (a.help) {
        std::fputs(ExportUsage, stdout);
        return 0;
    }
    if (a.files.size() != 1)
        return failWith(a.files.isEmpty() ? QStringLiteral("export needs a file") : QStringLiteral("export takes one file"));
    const QString output = a.value("-o");
    if (output.isEmpty())
        return failWith(QStringLiteral("export needs -o PAGE.html"));
    // has() is asked, not value(), so the default applies when the option is absent. "--template="
    // with nothing after it looks for an empty name and fails at the isFile test.
    const QString templateName = a.has("--template") ? a.value("--template") : QStringLiteral("html5.tpl");
    const QString templatePath = resourcePath(ULV::TEMPLATES_DIR) + u'/' + templateName;
    const QString templateText = QFileInfo(templatePath).isFile() ? readTextFile(templatePath) : QString();
    if (templateText.isNull())
        return failWith(QStringLiteral("no template \"%1\" in %2").arg(templateName, resourcePath(ULV::TEMPLATES_DIR)));
    const QString encoding = a.has("--encoding") ? a.value("--encoding") : QStringLiteral("UTF-8");
    if (!isKnownPageEncoding(encoding))
        return failWith(QStringLiteral("unknown encoding \"%1\"").arg(encoding));
    LoadedMap loaded;
    QString error;
    if (!loadMap(a.files.constFirst(), a.value("--map"), &loaded, &error))
        return failWith(error);
    // A language tag: letters and digits in parts joined by hyphens.
    static const QRegularExpression languageTag(QStringLiteral("^[A-Za-z]{1,8}(-[A-Za-z0-9]{1,8})*$"));
    const QString lang = a.has("--lang") ? a.value("--lang") : interfaceLanguage();
    // The default from interfaceLanguage() has to pass as well. "fr" and "en-GB" match, while
    // "en_GB" and an empty string are refused.
    if (!languageTag.match(lang).hasMatch())
        return failWith(QStringLiteral("\"%1\" is not a language tag (such as fr or en-GB)").arg(lang));
    ULVPageValues values;
    values.lang = lang;
    values.encoding = encoding;
    values.title = a.value("--title");
    values.description = a.value("--description");
    values.software = ULV::TITLE;
    values.mapCode = loaded.model->code(false);
    values.responsive = a.has("--responsive");
    if (!writeHtmlPage(output, buildHtmlPage(templateText, values), encoding))
        return failWith(QStringLiteral("%1: cannot write the file").arg(output));
    return 0;
}

bool readNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && std::isfinite(*value) && *value > 0;
}

// The number given is either the factor itself or a target width. A width is turned into a factor
// once the map is loaded, as it depends on the image: width 300 for an image 600 wide gives 0.5.
int scaleCommand(const Arguments &a)
{
    if (a.help) {
        std::fputs(ScaleUsage, stdout);
        return 0;
    }
    if (a.files.size() != 1)
        return failWith(a.files.isEmpty() ? QStringLiteral("scale needs a file") : QStringLiteral("scale takes one file"));
    // Equal answers mean that both options were given or neither was, and each case is an error.
    if (a.has("--factor") == a.has("--width"))
        return failWith(QStringLiteral("scale needs either --factor F or --width W"));
    double number = 0.0;
    const bool byFactor = a.has("--factor");
    if (!readNumber(a.value(byFactor ? "--factor" : "--width"), &number))
        return failWith(QStringLiteral("%1 needs a number above zero").arg(byFactor ? "--factor" : "--width"));
    LoadedMap loaded;
    QString error;
    if (!loadMap(a.files.constFirst(), a.value("--map"), &loaded, &error))
        return failWith(error);
    double factor = number;
    if (!byFactor) {
        factor = scaleFactorForWidth(*loaded.model, number);
        // A factor of zero or less is the sign that no image width was found to divide by.
        if (factor <= 0)
            return failWith(QStringLiteral("%1: the image's width is unknown; use --factor").arg(a.files.constFirst()));
    }
    // Changes the loaded model in place, so it has to run before the code is written out below.
    if (!scaleModel(*loaded.model, factor, &error))
        return failWith(QStringLiteral("%1: %2").arg(a.files.constFirst(), error));
    if (!writeOutput(loaded.model->code(true).toUtf8(), a.value("-o"), &error))
        return failWith(error);
    return 0;
}

const char *severityName(ULV::Severity severity)
{
    switch (severity) {
    case ULV::Severity::Error: return "error";
    case ULV::Severity::Warning: return "warning";
    case ULV::Severity::Hint: return "hint";
    }
    // Reached for a value outside the three cases, which is then named as the most serious one.
    return "error";
}

// Reads all files, then checks them in the order given, and gathers the output in one buffer that
// is printed once. One finding at the threshold in any file is enough for exit code 1.
int checkCommand(const Arguments &a)
{
    if (a.help) {
        std::fputs(CheckUsage, stdout);
        return 0;
    }
    if (a.files.isEmpty())
        return failWith(QStringLiteral("check needs a file"));
    // The threshold decides the exit code alone. Findings below it are still printed.
    ULV::Severity threshold = ULV::Severity::Error;
    if (a.has("--severity")) {
        const QString s = a.value("--severity");
        if (s == QLatin1StringView("error"))
            threshold = ULV::Severity::Error;
        else if (s == QLatin1StringView("warning"))
            threshold = ULV::Severity::Warning;
        else if (s == QLatin1StringView("hint"))
            threshold = ULV::Severity::Hint;
        else
            return failWith(QStringLiteral("--severity takes error, warning or hint, not \"%1\"").arg(s));
    }
    // Every file is read before anything is printed: an unreadable one makes
    // the whole run a usage failure.
    std::vector<LoadedMap> maps(size_t(a.files.size()));
    for (int i = 0; i < a.files.size(); ++i) {
        QString error;
        // The same --map name is applied to every file, so a page that lacks that map ends the
        // run.
        if (!loadMap(a.files.at(i), a.value("--map"), &maps[size_t(i)], &error))
            return failWith(error);
    }
    const ULVChecker checker;
    bool failed = false;
    QJsonArray files;
    QByteArray text;
    for (int i = 0; i < a.files.size(); ++i) {
        const LoadedMap &map = maps[size_t(i)];
        const QVector<ULVFinding> findings = checker.check(*map.model);
        QJsonArray list;
        for (const ULVFinding &f : findings) {
            // This relies on the Severity values rising from Error through Warning to Hint. With
            // the threshold at Warning, an error or a warning sets failed and a hint doesn't.
            failed = failed || int(f.severity) <= int(threshold);
            // A negative area index marks a finding that belongs to no area, and the image's line
            // is used. An area without a known line gives 0.
            const int line = f.area >= 0 ? map.areaLines.value(f.area, 0) : map.imageLine;
            if (a.has("--json")) {
                list.append(QJsonObject{{QStringLiteral("line"), line},
                                        {QStringLiteral("severity"), QLatin1StringView(severityName(f.severity))},
                                        {QStringLiteral("message"), f.message},
                                        {QStringLiteral("check"), f.check},
                                        {QStringLiteral("area"), f.area},
                                        {QStringLiteral("rule"), f.rule}});
            } else {
                text += QStringLiteral("%1:%2: %3: %4 [%5]\n")
                            .arg(a.files.at(i))
                            .arg(line)
                            .arg(QLatin1StringView(severityName(f.severity)), f.message, f.check)
                            .toUtf8();
            }
        }
        // A file without findings still gets its entry, with an empty list, so JSON readers see
        // every file that was checked.
        files.append(QJsonObject{{QStringLiteral("file"), a.files.at(i)}, {QStringLiteral("findings"), list}});
    }
    // In JSON mode nothing was added to text in the loop, so this assignment loses no lines.
    if (a.has("--json"))
        text = QJsonDocument(QJsonObject{{QStringLiteral("files"), files}}).toJson(QJsonDocument::Indented);
    print(text);
    return failed ? 1 : 0;
}

} // namespace

int ulvCliMain(int argc, char **argv)
{
    // The application object must exist before arguments() is called, as Qt takes the command line
    // from it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ulvane-cli"));
    // Drops the program's own name. The command must then be the first word, and options placed
    // before it are reported as an unknown command.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return failWith(QStringLiteral("no command (try --help)"));
    const QString command = args.first();
    if (command == QLatin1StringView("--help") || command == QLatin1StringView("-h") || command == QLatin1StringView("help")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (command == QLatin1StringView("--version")) {
        std::printf("ulvane-cli %s\n", qPrintable(ULV::TITLE));
        return 0;
    }
    // One row of the command table: the word to type, the options that take a value, those that
    // don't, and the function to run. The first two lists are what parseArguments checks against.
    struct Command
    {
        const char *name;
        QStringList valued;
        QStringList flags;
        int (*run)(const Arguments &);
    };
    const Command commands[] = {
        {"check", {"--severity", "--map"}, {"--json"}, checkCommand},
        {"convert", {"--to", "-o", "--map"}, {}, convertCommand},
        {"export", {"-o", "--template", "--encoding", "--title", "--description", "--lang", "--map"}, {"--responsive"}, exportCommand},
        {"scale", {"--factor", "--width", "-o", "--map"}, {}, scaleCommand},
    };
    for (const Command &c : commands) {
        if (command != QLatin1StringView(c.name))
            continue;
        Arguments parsed;
        QString error;
        // The command word itself is left out, so parsed.files holds nothing but file names.
        if (!parseArguments(args.mid(1), c.valued, c.flags, &parsed, &error))
            return failWith(QStringLiteral("%1: %2 (try ulvane-cli %1 --help)").arg(command, error));
        // A named object, so it lives until run has returned. Without the name it would be
        // destroyed before the command starts.
        const ULVHeapReserve reserve(parsed.files);
        return c.run(parsed);
    }
    return failWith(QStringLiteral("unknown command \"%1\" (try --help)").arg(command));
}
