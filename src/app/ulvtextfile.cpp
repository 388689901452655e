#include "ulvtextfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

QString readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();

    QByteArray bytes;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        const qsizetype zero = line.indexOf('\0');
        if (zero >= 0)
            line.truncate(zero);
        bytes += line;
    }

    QString text(QLatin1String(""));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    if (!utf8.hasError())
        text = decoded;
    else
        text = QString::fromLatin1(bytes);
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

bool writeTextFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
