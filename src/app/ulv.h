#ifndef ULV_H
#define ULV_H

#include <QString>

// The words the whole program shares: title, element and attribute names,
// fixed attribute values and the resource paths under the resource tree.
// Everything else refers to these names instead of the literals.
namespace ULV {

// Application identity
inline const QString TITLE = QStringLiteral("Ulvane v0.3 Beta 2");
// Fixed at build time; a neutral address on a reserved example domain.
inline const QString WEB_SITE = QStringLiteral("https://ulvane.example.org/");

// HTML element names
inline const QString TAG_IMG = QStringLiteral("img");
inline const QString TAG_MAP = QStringLiteral("map");
inline const QString TAG_AREA = QStringLiteral("area");

// Attribute names, in their order of declaration. "color" is ours: it carries
// an area's drawing colour in the map code.
inline const QString ATTR_COLOR = QStringLiteral("color");
inline const QString ATTR_HREF = QStringLiteral("href");
inline const QString ATTR_SRC = QStringLiteral("src");
inline const QString ATTR_ALT = QStringLiteral("alt");
inline const QString ATTR_NAME = QStringLiteral("name");
inline const QString ATTR_SHAPE = QStringLiteral("shape");
inline const QString ATTR_COORDS = QStringLiteral("coords");
inline const QString ATTR_USEMAP = QStringLiteral("usemap");
inline const QString ATTR_ID = QStringLiteral("id");
inline const QString ATTR_BORDER = QStringLiteral("border");
inline const QString ATTR_WIDTH = QStringLiteral("width");
inline const QString ATTR_HEIGHT = QStringLiteral("height");
inline const QString ATTR_TITLE = QStringLiteral("title");
inline const QString ATTR_LONGDESC = QStringLiteral("longdesc");
inline const QString ATTR_ALIGN = QStringLiteral("align");
inline const QString ATTR_HSPACE = QStringLiteral("hspace");
inline const QString ATTR_VSPACE = QStringLiteral("vspace");
inline const QString ATTR_ISMAP = QStringLiteral("ismap");
inline const QString ATTR_CLASS = QStringLiteral("class");
inline const QString ATTR_STYLE = QStringLiteral("style");
inline const QString ATTR_DIR = QStringLiteral("dir");
inline const QString ATTR_LANG = QStringLiteral("lang");
inline const QString ATTR_XML_LANG = QStringLiteral("xml:lang");
inline const QString ATTR_TARGET = QStringLiteral("target");
inline const QString ATTR_TABINDEX = QStringLiteral("tabindex");
inline const QString ATTR_NOHREF = QStringLiteral("nohref");
inline const QString ATTR_ACCESSKEY = QStringLiteral("accesskey");
inline const QString ATTR_ONABORT = QStringLiteral("onabort");
inline const QString ATTR_ONBLUR = QStringLiteral("onblur");
inline const QString ATTR_ONCLICK = QStringLiteral("onclick");
inline const QString ATTR_ONDBLCLICK = QStringLiteral("ondblclick");
inline const QString ATTR_ONMOUSEDOWN = QStringLiteral("onmousedown");
inline const QString ATTR_ONMOUSEMOVE = QStringLiteral("onmousemove");
inline const QString ATTR_ONMOUSEOUT = QStringLiteral("onmouseout");
inline const QString ATTR_ONMOUSEOVER = QStringLiteral("onmouseover");
inline const QString ATTR_ONMOUSEUP = QStringLiteral("onmouseup");
inline const QString ATTR_ONKEYDOWN = QStringLiteral("onkeydown");
inline const QString ATTR_ONKEYPRESS = QStringLiteral("onkeypress");
inline const QString ATTR_ONKEYUP = QStringLiteral("onkeyup");

// Attribute values
inline const QString SHAPE_RECT = QStringLiteral("rect");
inline const QString SHAPE_CIRCLE = QStringLiteral("circle");
inline const QString SHAPE_POLY = QStringLiteral("poly");
inline const QString SHAPE_DEFAULT = QStringLiteral("default");
inline const QString DIR_LTR = QStringLiteral("ltr");
inline const QString DIR_RTL = QStringLiteral("rtl");
inline const QString ALIGN_LEFT = QStringLiteral("left");
inline const QString ALIGN_RIGHT = QStringLiteral("right");
inline const QString ALIGN_TOP = QStringLiteral("top");
inline const QString ALIGN_BOTTOM = QStringLiteral("bottom");
inline const QString ALIGN_MIDDLE = QStringLiteral("middle");
inline const QString TARGET_BLANK = QStringLiteral("_blank");
inline const QString TARGET_PARENT = QStringLiteral("_parent");
inline const QString TARGET_SELF = QStringLiteral("_self");
inline const QString TARGET_TOP = QStringLiteral("_top");
inline const QString VALUE_ISMAP = QStringLiteral("ismap");
inline const QString VALUE_NOHREF = QStringLiteral("nohref");

// The recent documents' file, appended to the per-user data folder.
inline const QString RECENT_FILE = QStringLiteral("/recent.txt");
// Resource paths, each appended to the resource tree (resourcePath()).
inline const QString TEMPLATES_DIR = QStringLiteral("/tpl");
inline const QString PIXMAPS_DIR = QStringLiteral("/pixmaps");
inline const QString MENU_PIXMAPS_DIR = PIXMAPS_DIR + QStringLiteral("/menus");
inline const QString DOCS_DIR = QStringLiteral("/docs");
inline const QString LANG_DIR = QStringLiteral("/lang");

} // namespace ULV

#endif // ULV_H
