/*
 * Sorts a path by its name first and by its content last, so a file whose suffix or name settles
 * the matter is never opened here. Only an existing file that the name leaves undecided is read,
 * first for map tags and then by the image reader. The same-file test asks the file system and
 * falls back to comparing path text.
 */
#include "ulvfiletype.h"

#include "ulvimagetypes.h"
#include "ulvpage.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <filesystem>
#include <system_error>

namespace {

const QString MapExtension = QStringLiteral("map");

// Map code as the writer starts it, or hand-written code after blank space and
// a byte order mark.
bool looksLikeMapCode(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray head = file.read(256);
    // The mark must go before trimming, which strips only ASCII blanks: mark, newline, "<MAP" ends
    // up as "<map".
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    head = head.trimmed().toLower();
    return head.startsWith("<img") || head.startsWith("<map");
}

} // namespace

ULV::FileType fileTypeOf(const QString &path)
{
    const QFileInfo info(path);
    const QString extension = info.suffix().toLower();
    if (extension == MapExtension)
        return ULV::FileType::Map;
    if (isPageFileName(path))
        return ULV::FileType::Page;
    if (isImageExtension(extension))
        return ULV::FileType::Image;
    if (!info.isFile())
        return ULV::FileType::Unknown;
    if (looksLikeMapCode(path))
        return ULV::FileType::Map;
    if (!QImageReader::imageFormat(path).isEmpty())
        return ULV::FileType::Image;
    return ULV::FileType::Unknown;
}

bool isSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // With an error code, a missing file is reported here instead of thrown.
    std::error_code error;
    const bool same = std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                                  std::filesystem::path(QFile::encodeName(b).toStdString()), error);
    if (!error)
        return same;
    // one of them does not exist (yet)
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}
