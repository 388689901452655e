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
    adapted.mapCode = mapCodeForTemplate(values.responsive ? responsiveMapCode(values.mapCode) : values.mapCode,
                                         isXhtmlTemplate(templateText));
    return fillPageTemplate(templateText, adapted);
}

QString responsiveScript()
{
    // Kept to what every browser of the last fifteen years runs (no arrow
    // functions, no classes); ResizeObserver, where there is one, catches a
    // container that changes width without the window doing so.
    return QStringLiteral(R"JS(<script>//<![CDATA[
/* Image maps give their areas in image pixels. The image above may be shown
   smaller than its own size (max-width: 100%), so the coords of each area are
   rescaled from the image's size to its shown size, on load and on resize. */
(function () {
  "use strict";
  function mapOf(img) {
    var ref = img.getAttribute("usemap") || "", hash = ref.indexOf("#");
    if (hash < 0 || hash === ref.length - 1) return null;
    var name = ref.slice(hash + 1), maps = document.getElementsByTagName("map");
    for (var i = 0; i < maps.length; i++) {
      if (maps[i].getAttribute("name") === name || maps[i].getAttribute("id") === name) return maps[i];
    }
    return null;
  }
  function size(img, attribute, natural) {
    var text = img.getAttribute(attribute), value = parseFloat(text);
    return value > 0 && String(text).indexOf("%") === -1 ? value : natural;
  }
  function numbers(text) {
    var parts = String(text).split(/[\s,;]+/), out = [];
    for (var i = 0; i < parts.length; i++) {
      if (parts[i] === "") continue;
      var value = parseFloat(parts[i]);
      out.push(isFinite(value) ? value : 0);
    }
    return out;
  }
  function fit(img) {
    var map = mapOf(img);
    if (!map || !img.naturalWidth || !img.naturalHeight || !img.width || !img.height) return;
    var sx = img.width / size(img, "width", img.naturalWidth);
    var sy = img.height / size(img, "height", img.naturalHeight);
    var areas = map.getElementsByTagName("area");
    for (var i = 0; i < areas.length; i++) {
      var area = areas[i];
      if (area.ulvaneCoords === undefined) area.ulvaneCoords = area.getAttribute("coords");
      var text = area.ulvaneCoords;
      if (text === null) continue;
      if (sx === 1 && sy === 1) {
        if (area.getAttribute("coords") !== text) area.setAttribute("coords", text);
        continue;
      }
      var shape = String(area.getAttribute("shape")).toLowerCase();
      var circle = shape === "circle" || shape === "circ", values = numbers(text), out = [];
      for (var k = 0; k < values.length; k++) {
        var scale = circle && k === 2 ? Math.min(sx, sy) : (k % 2 ? sy : sx);
        out.push(Math.round(values[k] * scale * 100) / 100);
      }
      area.setAttribute("coords", out.join(","));
    }
  }
  function eachImage(action) {
    var images = document.getElementsByTagName("img");
    for (var i = 0; i < images.length; i++) {
      if (images[i].hasAttribute("usemap")) action(images[i]);
    }
  }
  function watch(img) {
    if (img.ulvaneWatched) return;
    img.ulvaneWatched = true;
    img.addEventListener("load", function () { fit(img); });
    if (typeof ResizeObserver === "function") new ResizeObserver(function () { fit(img); }).observe(img);
  }
  function fitAll() { eachImage(fit); }
  function start() { eachImage(watch); fitAll(); }
  start();
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
  window.addEventListener("load", fitAll);
  window.addEventListener("resize", fitAll);
  window.addEventListener("orientationchange", fitAll);
})();
//]]></script>
)JS");
}

QString responsiveMapCode(const QString &mapCode)
{
    // The writer puts the whole <img> element on the first line, its
    // attributes in double quotes.
    static const QLatin1StringView Fit("max-width: 100%; height: auto;");
    QString code = mapCode;
    const qsizetype start = code.indexOf(QLatin1StringView("<img"));
    if (start >= 0) {
        qsizetype end = code.indexOf(u'\n', start);
        if (end < 0)
            end = code.size();
        static const QRegularExpression style(QStringLiteral("\\sstyle=\"([^\"]*)\""));
        const QRegularExpressionMatch match = style.match(code, start);
        if (match.hasMatch() && match.capturedStart() < end) {
            // The author's style comes after ours, so it still has the last word.
            code.insert(match.capturedStart(1), Fit + u' ');
        } else {
            code.insert(start + 4, QLatin1StringView(" style=\"") + Fit + u'"');
        }
    }
    if (!code.endsWith(u'\n') && !code.isEmpty())
        code += u'\n';
    return code + responsiveScript();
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
