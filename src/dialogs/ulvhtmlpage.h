#ifndef ULVHTMLPAGE_H
#define ULVHTMLPAGE_H

#include <QByteArray>
#include <QString>

// Building and writing an exported HTML page: the pure functions behind the
// export dialog, kept free of widgets so that tests and fuzzers call them.

// The values that fill a page template's six placeholders. All but the map
// code are plain text; fillPageTemplate escapes them. The map code is markup.
struct ULVPageValues
{
    QString lang;        // {{ULV_LANG}}
    QString encoding;    // {{ULV_ENCODING}}
    QString description; // {{ULV_DESCRIPTION}}
    QString software;    // {{ULV_SOFTWARE}}
    QString title;       // {{ULV_TITLE}}
    QString mapCode;     // {{ULV_MAP_CODE}}
    // A page for screens of any width: see responsiveMapCode.
    bool responsive = false;
};

// Escapes the four characters that could end an element's text or a
// double-quoted attribute value: & < > and ".
QString escapeHtmlText(const QString &text);

// Whether a template declares an XHTML document type: its text contains
// "-//W3C//DTD" and "XHTML" separated by white space, in any letter case.
bool isXhtmlTemplate(const QString &templateText);

// The map code as a template of that kind wants it: the writer closes every
// line's element with "/>", which XHTML keeps and plain HTML writes ">". A
// map without areas gets its end tag in both.
QString mapCodeForTemplate(const QString &mapCode, bool xhtml);

// Replaces every placeholder of the template in a single pass: text that a
// value brings in is never searched for placeholders again, so a title that
// reads "{{ULV_MAP_CODE}}" stays that text. Every value except the map code
// is escaped. Anything else in the template is copied unchanged.
QString fillPageTemplate(const QString &templateText, const ULVPageValues &values);

// The map code of a page for screens of any width: the image keeps at most
// its container's width (max-width: 100%, height following), and a small
// script of ours, inline and needing nothing else, rescales every area's
// coords from the image's own size (its width and height attributes, else its
// natural size) to the size it is shown at, when the image loads and whenever
// it or the window changes size; at 100 % the original coords come back as
// written. The script is marked as character data, so XHTML keeps it too.
QString responsiveMapCode(const QString &mapCode);

// The script alone, with its <script> element.
QString responsiveScript();

// The whole page: the map code made responsive when asked, adapted to the
// template's kind, then the placeholders filled.
QString buildHtmlPage(const QString &templateText, const ULVPageValues &values);

// The encoding value of a label such as "Unicode (UTF-8)": the text after its
// last "(", up to the first ")" after that.
QString encodingValueOf(const QString &label);

// Whether encodeHtmlPage knows the encoding (ISO-8859-1, UTF-8, ISO-8859-15,
// Windows-1251, Windows-1250, names compared without regard to case).
bool isKnownPageEncoding(const QString &encoding);

// The page's bytes in the named encoding. A character that the encoding has
// no byte for is written as a decimal character reference (&#8364;), which
// every HTML and XML reader turns back into the character, so the page reads
// the same whatever charset it declares. An unknown encoding writes UTF-8.
QByteArray encodeHtmlPage(const QString &text, const QString &encoding);

// Replaces the file at path with the page encoded as above, with the
// platform's line endings. The file is replaced atomically. Returns whether
// it was written.
bool writeHtmlPage(const QString &path, const QString &text, const QString &encoding);

#endif // ULVHTMLPAGE_H
