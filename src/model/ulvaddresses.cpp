#include "ulvaddresses.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QLatin1StringView WrittenPrefix("file:///");

// A URL scheme of two letters or more ("http:", "file:"); one letter before
// the colon is a drive.
bool hasUrlScheme(QStringView value)
{
    qsizetype i = 0;
    while (i < value.size()) {
        const QChar c = value.at(i);
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool other = i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.');
        if (!letter && !other)
            break;
        ++i;
    }
    return i >= 2 && i < value.size() && value.at(i) == u':';
}

// The value without the writer's old "file:///", when it stood before an
// absolute path; a null string otherwise.
QString withoutWrittenPrefix(QStringView value)
{
    if (value.startsWith(WrittenPrefix) && isAbsoluteFilePath(value.mid(WrittenPrefix.size())))
        return value.mid(WrittenPrefix.size()).toString();
    return QString();
}

} // namespace

bool isAbsoluteFilePath(QStringView path)
{
#ifdef Q_OS_WIN
    return !QFileInfo(path.toString()).isRelative();
#else
    if (path.isEmpty())
        return false;
    if (path.at(0) == u'/')
        return true;
    if (path.at(0) == u':') // resource paths
        return !QFileInfo(path.toString()).isRelative();
    return false;
#endif
}

QString hrefFromCode(QStringView value)
{
    const QString path = withoutWrittenPrefix(value);
    return path.isNull() ? value.toString() : path;
}

QString srcFromCode(QStringView value)
{
    const QString path = withoutWrittenPrefix(value);
    if (!path.isNull())
        return path;
    // Only URLs with an authority part count ("file:" alone followed by a
    // relative path is taken as a file name). Every such URL gives an
    // absolute path, which the writer marks with its prefix, so what is read
    // here is written and read back the same.
    if (value.size() > 7 && value.startsWith(QLatin1StringView("file://"), Qt::CaseInsensitive)) {
        const QUrl url(value.toString());
        if (url.isValid() && url.isLocalFile())
            return url.toLocalFile();
    }
    return value.toString();
}

QString srcForCode(const QString &src)
{
    return isAbsoluteFilePath(src) ? WrittenPrefix + src : src;
}

QString normalisedUsemap(const QString &typed)
{
    qsizetype start = 0;
    // The white space of a regular expression's \s: ASCII blanks and line breaks.
    while (start < typed.size() && (typed.at(start) == u' ' || (typed.at(start) >= u'\t' && typed.at(start) <= u'\r')))
        ++start;
    QString value = typed.mid(start);
    if (!value.startsWith(u'#'))
        value.prepend(u'#');
    return value;
}

QString rebasedImageSource(const QString &src, const QString &oldFolder, const QString &newFolder)
{
    if (src.isEmpty() || !QFileInfo(src).isRelative() || hasUrlScheme(src))
        return src;
    const QString oldBase = QDir::cleanPath(QDir(oldFolder).absolutePath());
    const QString newBase = QDir::cleanPath(QDir(newFolder).absolutePath());
    if (oldBase == newBase)
        return src;
    const QString image = QDir::cleanPath(oldBase + u'/' + src);
    return QDir(newBase).relativeFilePath(image);
}
