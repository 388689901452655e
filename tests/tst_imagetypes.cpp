/*
 * Feeds extensions to isImageExtension() one data row at a time and pins the exact text of the
 * dialog filter, so a change in the accepted types, their order or their number shows up here.
 */
#include "ulvimagetypes.h"

#include <QTest>

// The image types the program opens: one list for the open command, the
// command line, dropped files and the src editor's file dialog.
class TestImageTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extension_data();
    void extension();
    void filter();
};

void TestImageTypes::extension_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("image");
    for (const char *ext : {"png", "gif", "jpg", "jpeg", "bmp", "ico", "tiff", "mng"})
        QTest::newRow(ext) << QString::fromLatin1(ext) << true;
    QTest::newRow("capitals") << QStringLiteral("PNG") << true;
    QTest::newRow("mixed case") << QStringLiteral("JpEg") << true;
    QTest::newRow("map") << QStringLiteral("map") << false;
    QTest::newRow("tif is not listed") << QStringLiteral("tif") << false;
    // The test takes the bare extension: ".png" is refused, so a caller has to cut the dot off
    // first.
    QTest::newRow("with the dot") << QStringLiteral(".png") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestImageTypes::extension()
{
    QFETCH(QString, extension);
    QFETCH(bool, image);
    QCOMPARE(isImageExtension(extension), image);
}

void TestImageTypes::filter()
{
    QCOMPARE(imageFileFilter(QStringLiteral("Images")),
             QStringLiteral("Images (*.png *.gif *.jpg *.jpeg *.bmp *.ico *.tiff *.mng)"));
    // An extension added to the list also has to go into the loop in extension_data(), the filter
    // text above and this count.
    QCOMPARE(imageExtensions().size(), 8);
}

QTEST_MAIN(TestImageTypes)
#include "tst_imagetypes.moc"
