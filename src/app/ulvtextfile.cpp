/*
 * Reading cleans the raw bytes line by line before decoding them; both writers go through a
 * temporary file that takes the target's place only once every part is written.
 */
#include "ulvtextfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

QString readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();

    QByteArray bytes = file.readAll();
    // Line by line, a CR LF ending becomes LF and a zero byte ends its line
    // (the rest of the line, line break included, is dropped). Most files
    // have neither and are taken whole.
    if (bytes.contains('\0') || bytes.contains('\r')) {
        QByteArray kept;
        kept.reserve(bytes.size());
        for (qsizetype start = 0; start < bytes.size();) {
            const qsizetype lineBreak = bytes.indexOf('\n', start);
            // A last line without a line feed runs to the end, which also ends the loop.
            const qsizetype next = lineBreak < 0 ? bytes.size() : lineBreak + 1;
            QByteArrayView line(bytes.constData() + start, next - start);
            start = next;
            // Tested before the line ending, so "a\0b\r\nc" gives "ac": the next line joins on.
            const qsizetype zero = line.indexOf('\0');
            if (zero >= 0) {
                kept += line.first(zero);
            } else if (line.endsWith("\r\n")) {
                kept += line.chopped(2);
                kept += '\n';
            } else {
                kept += line;
            }
        }
        bytes = kept;
    }

    QString text(QLatin1String(""));
    // Stateless makes a sequence cut off at the end count as an error, so Latin-1 is used.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString runs the decoder; hasError() means nothing before it.
    const QString decoded = utf8.decode(bytes);
    if (!utf8.hasError())
        text = decoded;
    else
        text = QString::fromLatin1(bytes);
    // Null is kept for a file that did not open.
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

bool writeTextFile(const QString &path, const QString &text)
{
    return replaceFile(path, {text.toUtf8()}, QIODevice::Text);
}

bool replaceFile(const QString &path, std::initializer_list<QByteArrayView> parts, QIODevice::OpenMode mode)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | mode))
        return false;
    for (const QByteArrayView part : parts) {
        if (file.write(part.data(), part.size()) != part.size()) {
            file.cancelWriting();
            return false;
        }
    }
    // Until this rename the old file stays in place.
    return file.commit();
}
