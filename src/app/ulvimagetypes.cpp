/*
 * Keeps one list of image extensions, built on the first call, and derives both the membership
 * test and the dialog filter from it, so the two always agree.
 */
#include "ulvimagetypes.h"

const QStringList &imageExtensions()
{
    static const QStringList extensions = {QStringLiteral("png"), QStringLiteral("gif"),  QStringLiteral("jpg"),
                                           QStringLiteral("jpeg"), QStringLiteral("bmp"), QStringLiteral("ico"),
                                           QStringLiteral("tiff"), QStringLiteral("mng")};
    return extensions;
}

bool isImageExtension(const QString &extension)
{
    return imageExtensions().contains(extension, Qt::CaseInsensitive);
}

QString imageFileFilter(const QString &label)
{
    QString filter = label + QStringLiteral(" (");
    for (const QString &extension : imageExtensions()) {
        // The first pattern follows the bracket directly: "Images" gives "Images (*.png *.gif" and
        // so on.
        if (filter.back() != u'(')
            filter += u' ';
        filter += QStringLiteral("*.") + extension;
    }
    filter += u')';
    return filter;
}
