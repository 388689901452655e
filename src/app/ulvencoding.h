#ifndef ULVENCODING_H
#define ULVENCODING_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

// Character encodings of web pages, named as the Encoding Standard names them
// ("UTF-8", "windows-1252", "EUC-KR"...), converted by ICU.

// The encoding a label stands for (white space around it and ASCII letter
// case ignored: " Latin1 " gives "windows-1252"), or an empty string for a
// label the Encoding Standard does not know.
QString encodingForLabel(QByteArrayView label);

// What a browser decides about a page's bytes before parsing them.
struct ULVSniffedEncoding
{
    QString encoding;   // an encoding name as encodingForLabel gives them
    int bomLength = 0;  // bytes of the byte order mark at the start, 0 without one
    bool declared = false; // found by the BOM or the page's own declaration
};

// The byte order mark first, then the page's declaration among its first
// 1024 bytes (<meta charset> or <meta http-equiv="content-type">, found as the
// HTML prescan finds it); without either, UTF-8 when the page is valid UTF-8
// with characters beyond ASCII (as browsers' own guess has it), else
// windows-1252.
ULVSniffedEncoding sniffPageEncoding(QByteArrayView bytes);

// The charset declared in the first 1024 bytes as the HTML prescan finds it,
// or an empty string.
QString prescanPageEncoding(QByteArrayView bytes);

// A page's bytes (without its byte order mark) as UTF-8, for the HTML parser.
// sourceOffsets holds, for each byte of utf8 and one past its end, the offset
// of the source byte it came from; it is left empty when the source already
// was UTF-8, the offsets then being equal.
struct ULVDecodedPage
{
    QByteArray utf8;
    std::vector<qint32> sourceOffsets;

    qsizetype sourceOffset(qsizetype utf8Offset) const
    {
        return sourceOffsets.empty() ? utf8Offset : qsizetype(sourceOffsets[size_t(utf8Offset)]);
    }
};

// Decodes bytes in the named encoding; bytes that are no character become
// U+FFFD. False when the encoding cannot be converted here.
bool decodePage(QByteArrayView bytes, const QString &encoding, ULVDecodedPage *out);

// The text in the named encoding, a character that the encoding has no bytes
// for written as a decimal character reference (&#8364;), which every HTML
// reader turns back into the character. Lone surrogates become U+FFFD. An
// encoding that cannot be converted here writes UTF-8.
QByteArray encodePageText(QStringView text, const QString &encoding);

// Whether encodePageText converts the encoding itself instead of falling back
// to UTF-8.
bool canEncode(const QString &encoding);

#endif // ULVENCODING_H
