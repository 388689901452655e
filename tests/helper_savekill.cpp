// Writes two large versions of a map to one file, turn about, until killed.
// usage: helper_savekill PATH
#include "ulvtextfile.h"

#include <QCoreApplication>
#include <cstdio>

QString bigMap(QChar mark)
{
    QString code = QStringLiteral("<img src=\"plan.png\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\">\n");
    // The versions differ just in the 40 marks on each line. 150000 lines of 111 characters make
    // over 16 million, so one write takes long enough to be caught half-way.
    const QString line = QStringLiteral("    <area alt=\"%1\" coords=\"10,20,110,80\" href=\"room.html\" shape=\"rect\"/>\n")
                             .arg(QString(40, mark));
    for (int i = 0; i < 150000; ++i)
        code += line;
    return code + QStringLiteral("</map>\n");
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString versions[] = {bigMap(QLatin1Char('a')), bigMap(QLatin1Char('b'))};
    // Both versions are ready by now. Without the flush a pipe could hold this line back.
    std::printf("READY\n");
    std::fflush(stdout);
    for (int i = 0;; ++i)
        writeTextFile(path, versions[i % 2]);
}
