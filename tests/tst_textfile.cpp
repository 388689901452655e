/*
 * Tests readTextFile and writeTextFile on real files in one temporary folder. The read rows put
 * raw bytes on disk with QFile and compare the decoded text; the round-trip rows go through both
 * functions, so what is written must come back unchanged.
 */
#include "ulvtextfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestTextFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void missingFileIsNull();
    void roundTrip_data();
    void roundTrip();
    void writeIntoMissingFolderFails();
    void overwriteLongerFile();

private:
    QTemporaryDir m_dir;
};

void TestTextFile::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("crlf becomes lf") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\nb\n");
    QTest::newRow("last line without lf") << QByteArray("one\ntwo") << QStringLiteral("one\ntwo");
    // a lone carriage return is a line break to the map reader: it must stay
    QTest::newRow("lone cr kept") << QByteArray("<area\rshape=\"rect\"/>\r\r\n") << QStringLiteral("<area\rshape=\"rect\"/>\r\n");
    // The length 9 is given because QByteArray would otherwise stop at the zero byte. "ab" is
    // kept, "cd" and its line feed are dropped, so the next line joins on: "abef".
    QTest::newRow("zero byte ends its line") << QByteArray("ab\0cd\nef\n", 9) << QStringLiteral("abef\n");
    QTest::newRow("zero byte after crlf line") << QByteArray("a\r\nb\0\r\nc", 8) << QStringLiteral("a\nbc");
    QTest::newRow("empty file") << QByteArray() << QString(QLatin1String(""));
    QTest::newRow("utf-8") << QByteArray("alt=\"caf\xc3\xa9\"") << QStringLiteral("alt=\"café\"");
    // A lone byte E9 before a quote is not valid UTF-8, so the text is expected to be read as
    // Latin-1, where E9 is é.
    QTest::newRow("latin-1 legacy") << QByteArray("alt=\"caf\xe9\"") << QStringLiteral("alt=\"café\"");
}

void TestTextFile::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const QString path = m_dir.filePath(QStringLiteral("in.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    const QString text = readTextFile(path);
    // An empty QString compares equal to a null one, so this check is what tells an empty file
    // from a failed read.
    QVERIFY(!text.isNull());
    QCOMPARE(text, expected);
}

void TestTextFile::missingFileIsNull()
{
    QVERIFY(readTextFile(m_dir.filePath(QStringLiteral("nothing.txt"))).isNull());
}

void TestTextFile::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("accents") << QStringLiteral("<area alt=\"Élysée, café, œuvre\" />\n");
    QTest::newRow("euro and cyrillic") << QStringLiteral("€ Привет\n中文\n");
    QTest::newRow("no final lf") << QStringLiteral("a\nb");
    // Windows-1252 has printable characters at bytes 0x85 and 0x9F; these two control characters
    // must not turn into them.
    QTest::newRow("control chars 0x80-0x9f range") << QString(QChar(0x85)) + QChar(0x9f);
}

void TestTextFile::roundTrip()
{
    QFETCH(QString, text);
    const QString path = m_dir.filePath(QStringLiteral("round.txt"));
    QVERIFY(writeTextFile(path, text));
    QCOMPARE(readTextFile(path), text);
}

void TestTextFile::writeIntoMissingFolderFails()
{
    const QString path = m_dir.filePath(QStringLiteral("no/such/folder/out.txt"));
    QVERIFY(!writeTextFile(path, QStringLiteral("x")));
    QVERIFY(!QFile::exists(path));
}

void TestTextFile::overwriteLongerFile()
{
    const QString path = m_dir.filePath(QStringLiteral("long.txt"));
    QVERIFY(writeTextFile(path, QString(1000, QLatin1Char('x'))));
    // Without truncation, 995 of the 1000 x would stay behind the five new characters.
    QVERIFY(writeTextFile(path, QStringLiteral("short")));
    QCOMPARE(readTextFile(path), QStringLiteral("short"));
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
