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

namespace {

const char Usage[] =
    "Usage: ulvane-cli convert FILE --to json\n"
    "\n"
    "Commands:\n"
    "  convert FILE --to json   print the image maps read from an HTML page or a .map file\n"
    "\n"
    "Options:\n"
    "  --help       show this help\n"
    "  --version    show the program's version\n";

// ---- JSON text, keys in a fixed order ------------------------------------------

void appendString(QByteArray &out, QStringView text)
{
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
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    if (value == 0.0)
        out += '0';
    else if (std::trunc(value) == value && std::abs(value) < 9007199254740992.0)
        out += QByteArray::number(qint64(value));
    else
        out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

void appendAttributes(QByteArray &out, const QVector<std::pair<QString, QString>> &attributes)
{
    out += '[';
    bool first = true;
    for (const auto &[name, value] : attributes) {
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

QVector<std::pair<QString, QString>> pairs(const ULVPageElement &element)
{
    QVector<std::pair<QString, QString>> list;
    list.reserve(element.attributes.size());
    for (const ULVPageAttribute &a : element.attributes)
        list.append({a.name, a.value});
    return list;
}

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
    for (auto it = image.cbegin(); it != image.cend(); ++it)
        imageAttributes.append({it.key(), it.value()});
    out += ", \"images\": [{\"attributes\": ";
    appendAttributes(out, imageAttributes);
    out += ", \"map\": 0}], \"maps\": [{\"attributes\": ";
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
        const int kind = item->sceneItem() ? item->sceneItem()->shapeType() : int(ULV::RectShape);
        appendArea(out, kind, ULV::htmlNumberList(item->attribute(ULV::ATTR_COORDS)), attributes);
    }
    out += "]}]}\n";
    return out;
}

} // namespace

QByteArray pageJson(const QString &path, const ULVPage &page)
{
    QByteArray out;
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

QByteArray convertToJson(const QString &path, QString *errorMessage)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *errorMessage = QStringLiteral("%1: cannot open the file").arg(path);
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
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

int ulvCliMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ulvane-cli"));
    const QStringList args = QCoreApplication::arguments().mid(1);
    const auto fail = [](const QString &message) {
        std::fprintf(stderr, "ulvane-cli: %s\n", qPrintable(message));
        return 2;
    };
    if (args.isEmpty())
        return fail(QStringLiteral("no command (try --help)"));
    if (args.first() == QLatin1StringView("--help") || args.first() == QLatin1StringView("-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (args.first() == QLatin1StringView("--version")) {
        std::printf("ulvane-cli %s\n", qPrintable(ULV::TITLE));
        return 0;
    }
    if (args.first() != QLatin1StringView("convert"))
        return fail(QStringLiteral("unknown command \"%1\" (try --help)").arg(args.first()));

    QString file;
    QString format;
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1StringView("--help") || arg == QLatin1StringView("-h")) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == QLatin1StringView("--to")) {
            if (i + 1 >= args.size())
                return fail(QStringLiteral("--to needs a format"));
            format = args.at(++i);
        } else if (arg.startsWith(QLatin1StringView("--to="))) {
            format = arg.mid(5);
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            return fail(QStringLiteral("unknown option \"%1\"").arg(arg));
        } else if (file.isEmpty()) {
            file = arg;
        } else {
            return fail(QStringLiteral("convert takes one file"));
        }
    }
    if (file.isEmpty())
        return fail(QStringLiteral("convert needs a file"));
    if (format.isEmpty())
        return fail(QStringLiteral("convert needs --to json"));
    if (format != QLatin1StringView("json"))
        return fail(QStringLiteral("unknown format \"%1\" (known: json)").arg(format));

    QString message;
    const QByteArray json = convertToJson(file, &message);
    if (json.isEmpty())
        return fail(message);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fflush(stdout);
    return 0;
}
