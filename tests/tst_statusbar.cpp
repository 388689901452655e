/*
 * Checks the texts of the status bar's labels and when they change. The formatters mouseText(),
 * imageText() and itemText() are static and are called directly with tables of values. The other
 * tests feed a bar through updateFromModel(), setMouseInfo() or setFindingCounts() and read its
 * labels back, mostly through permanentLabels(). Mouse positions count only after
 * updateFromModel() has been given a document. Expected texts are French, except in the rows that
 * load the English translation.
 */
#include "fixtures.h"
#include "ulv.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"
#include "ulvstatusbar.h"

#include <QImage>
#include <QTemporaryDir>

#include <QLabel>
#include <QPointF>
#include <QRectF>
#include <QStandardPaths>
#include <QTest>
#include <QTranslator>

class TestStatusbar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void layoutAtStart();
    void mouseIgnoredWithoutDocument();
    void mouseText();
    void findingCounts_data();
    void findingCounts();
    void imageText_data();
    void imageText();
    void itemText_data();
    void itemText();
    void refreshFromDocument();
    void missingImageStillShowsItem();
    void noCurrentArea();
    void closingLastDocumentEmptiesLabels();

private:
    static ULVItem *addRect(ULVModel &model, const QString &coords, const QPointF &pos);
    static QList<QLabel *> permanentLabels(const ULVStatusbar &bar);
};

// The three right-hand labels of the image, the mouse and the item, left to
// right (the checker's count after them is tested on its own).
QList<QLabel *> TestStatusbar::permanentLabels(const ULVStatusbar &bar)
{
    QList<QLabel *> labels;
    // Direct children only, so labels nested deeper in another widget are not picked up.
    const QList<QLabel *> all = bar.findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    for (QLabel *label : all) {
        if (label->text() != QStringLiteral("Prêt") && label->objectName() != QStringLiteral("findingsLabel"))
            labels << label;
    }
    // findChildren() follows the object tree, not the layout; callers index the result as 0 image,
    // 1 mouse, 2 item.
    std::sort(labels.begin(), labels.end(),
              [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
    return labels;
}

void TestStatusbar::layoutAtStart()
{
    ULVStatusbar bar;
    bar.resize(1000, 30);
    bar.show();
    // The positions and widths compared below depend on the layout, which is settled once the bar
    // is shown.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    QVERIFY(bar.isSizeGripEnabled());
    const QList<QLabel *> ready = bar.findChildren<QLabel *>();
    // This label is found by its text, the same one permanentLabels() uses to leave it out.
    auto it = std::find_if(ready.begin(), ready.end(),
                           [](QLabel *l) { return l->text() == QStringLiteral("Prêt"); });
    QVERIFY(it != ready.end());

    const QList<QLabel *> labels = permanentLabels(bar);
    QCOMPARE(labels.size(), 3);
    // image, mouse, item
    QCOMPARE(labels.at(0)->width(), 200);
    QCOMPARE(labels.at(1)->width(), 150);
    QCOMPARE(labels.at(2)->width(), 250);
    for (QLabel *label : labels)
        QVERIFY(label->text().isEmpty());
    QVERIFY((*it)->x() < labels.at(0)->x());
}

void TestStatusbar::findingCounts_data()
{
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<int>("hints");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("english");
    QTest::newRow("none") << 0 << 0 << 0 << QStringLiteral("0 erreur, 0 avertissement, 0 conseil") << false;
    QTest::newRow("one each") << 1 << 1 << 1 << QStringLiteral("1 erreur, 1 avertissement, 1 conseil") << false;
    QTest::newRow("plurals") << 2 << 10 << 3 << QStringLiteral("2 erreurs, 10 avertissements, 3 conseils") << false;
    // Negative counts empty the label, which differs from three zeros: those are written out.
    QTest::newRow("hidden") << -1 << -1 << -1 << QString() << false;
    // English puts 0 in the plural, unlike French.
    QTest::newRow("English none") << 0 << 0 << 0 << QStringLiteral("0 errors, 0 warnings, 0 hints") << true;
    QTest::newRow("English one each") << 1 << 1 << 1 << QStringLiteral("1 error, 1 warning, 1 hint") << true;
    QTest::newRow("English plurals") << 2 << 10 << 3 << QStringLiteral("2 errors, 10 warnings, 3 hints") << true;
}

void TestStatusbar::findingCounts()
{
    QFETCH(int, errors);
    QFETCH(int, warnings);
    QFETCH(int, hints);
    QFETCH(QString, text);
    QFETCH(bool, english);
    // Its destructor takes it out of the application again, so an English row does not affect a
    // later one.
    QTranslator translator;
    if (english) {
        QVERIFY(translator.load(QStringLiteral(ULV_BIN_DIR "/share/lang/qm/ulv/en.qm")));
        // Installed before the bar exists, because tr() looks up the translation at the moment it
        // is called.
        QCoreApplication::installTranslator(&translator);
    }
    ULVStatusbar bar;
    auto *label = bar.findChild<QLabel *>(QStringLiteral("findingsLabel"));
    QVERIFY(label);
    // Empty until counts arrive, and not "0 erreur".
    QVERIFY(label->text().isEmpty());
    bar.setFindingCounts(errors, warnings, hints);
    QCOMPARE(label->text(), text);
}

void TestStatusbar::mouseIgnoredWithoutDocument()
{
    ULVStatusbar bar;
    bar.setMouseInfo(120, 45);
    for (QLabel *label : permanentLabels(bar))
        QVERIFY(label->text().isEmpty());
}

void TestStatusbar::mouseText()
{
    // The closing tab is part of the text that the formatter returns.
    QCOMPARE(ULVStatusbar::mouseText(120, 45), QStringLiteral("Souris : 120, 45\t"));
    QCOMPARE(ULVStatusbar::mouseText(-3, 0), QStringLiteral("Souris : -3, 0\t"));
}

void TestStatusbar::imageText_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("text");

    QTest::newRow("150") << 150.0 << "Image : 800 x 600 x 32 (150 %)\t";
    QTest::newRow("100") << 100.0 << "Image : 800 x 600 x 32 (100 %)\t";
    // Six significant digits without trailing zeros: 100 / 3 becomes 33.3333, while 150 and 12.5
    // keep their short form.
    QTest::newRow("a third") << 100.0 / 3.0 << "Image : 800 x 600 x 32 (33.3333 %)\t";
    QTest::newRow("33.333333") << 33.333333 << "Image : 800 x 600 x 32 (33.3333 %)\t";
    QTest::newRow("12.5") << 12.5 << "Image : 800 x 600 x 32 (12.5 %)\t";
}

void TestStatusbar::imageText()
{
    QFETCH(double, zoom);
    QFETCH(QString, text);
    QCOMPARE(ULVStatusbar::imageText(800, 600, 32, zoom), text);
}

void TestStatusbar::itemText_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QString>("text");

    QTest::newRow("halves round up")
        << QRectF(10.4, 20.5, 30.5, 40.4) << QPointF(0, 0)
        << "Item : 10, 21 ==> 41, 61 (31 x 40)\t";
    // The position is added before rounding: 0 + 5.5 gives 6 and 0 + 7.25 gives 7.
    QTest::newRow("position added")
        << QRectF(0, 0, 10, 10) << QPointF(5.5, 7.25) << "Item : 6, 7 ==> 16, 17 (10 x 10)\t";
    // The second corner is the rounded first corner plus the rounded size, not a rounded sum. -0.5
    // becomes -1, and -1 + 2 = 1; rounding -0.5 + 2 = 1.5 would have given 2. The printed numbers
    // therefore agree with each other.
    QTest::newRow("negative half away from zero")
        << QRectF(-0.5, -1.5, 2, 2) << QPointF(0, 0) << "Item : -1, -2 ==> 1, 0 (2 x 2)\t";
    // Guards against exponent notation, which six significant digits would produce for 1234567.
    QTest::newRow("large numbers stay whole")
        << QRectF(1234567, 0, 1000000, 1) << QPointF(0, 0)
        << "Item : 1234567, 0 ==> 2234567, 1 (1000000 x 1)\t";
}

void TestStatusbar::itemText()
{
    QFETCH(QRectF, rect);
    QFETCH(QPointF, pos);
    QFETCH(QString, text);
    QCOMPARE(ULVStatusbar::itemText(rect, pos), text);
}

// Returns an area with its canvas item, which is dereferenced here and so must exist. pos is an
// offset, not a place in the scene: (0,0) leaves the area at its coords.
ULVItem *TestStatusbar::addRect(ULVModel &model, const QString &coords, const QPointF &pos)
{
    ULVItem *item = Fixtures::addArea(model, ULV::RectShape, coords);
    // the area is placed from its coords; pos moves it from there
    item->sceneItem()->moveBy(pos.x(), pos.y());
    return item;
}

void TestStatusbar::refreshFromDocument()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.png"));
    // A real file is needed, since the image label takes its width, height and depth from the
    // picture at this path.
    QImage(800, 600, QImage::Format_ARGB32).save(path);
    ULVModel model;
    model.setImageAttribute(ULV::ATTR_SRC, path);
    model.setZoom(100.0 / 3.0);
    // The coords are two corners, so 10,20,40,60 gives a box of 30 x 40.
    ULVItem *item = addRect(model, QStringLiteral("10,20,40,60"), QPointF(0, 0));
    model.setCurrentItem(item);

    ULVStatusbar bar;
    bar.updateFromModel(&model);
    // The pointers are kept for the rest of the test: refreshes change the text of these labels
    // rather than replace them.
    const QList<QLabel *> labels = permanentLabels(bar);
    QCOMPARE(labels.at(0)->text(), QStringLiteral("Image : 800 x 600 x 32 (33.3333 %)\t"));
    QCOMPARE(labels.at(1)->text(), QString());
    QCOMPARE(labels.at(2)->text(), QStringLiteral("Item : 10, 20 ==> 40, 60 (30 x 40)\t"));

    bar.setMouseInfo(120, 45);
    QCOMPARE(labels.at(1)->text(), QStringLiteral("Souris : 120, 45\t"));
    // a refresh with a document keeps the mouse text
    bar.updateFromModel(&model);
    QCOMPARE(labels.at(1)->text(), QStringLiteral("Souris : 120, 45\t"));

    // a moved item shows its scene position
    item->sceneItem()->moveBy(100, 0);
    // Moving the canvas item does not reach the bar by itself; the text follows at the next
    // refresh. The left side goes from 10 to 110 and the size stays.
    bar.updateFromModel(&model);
    QCOMPARE(labels.at(2)->text(), QStringLiteral("Item : 110, 20 ==> 140, 60 (30 x 40)\t"));
}

void TestStatusbar::missingImageStillShowsItem()
{
    ULVModel model;
    model.setImageAttribute(ULV::ATTR_SRC, QStringLiteral("/nonexistent/none.png"));
    ULVItem *item = addRect(model, QStringLiteral("1,2,3,4"), QPointF(0, 0));
    model.setCurrentItem(item);
    ULVStatusbar bar;
    bar.updateFromModel(&model);
    const QList<QLabel *> labels = permanentLabels(bar);
    // Just the image label stays empty; a picture that cannot be loaded must not stop the item
    // label from being filled.
    QCOMPARE(labels.at(0)->text(), QString());
    QCOMPARE(labels.at(2)->text(), QStringLiteral("Item : 1, 2 ==> 3, 4 (2 x 2)\t"));
}

void TestStatusbar::noCurrentArea()
{
    ULVModel model;
    addRect(model, QStringLiteral("1,2,3,4"), QPointF(0, 0));
    ULVStatusbar bar;
    // The document has an area, but none has been made current.
    bar.updateFromModel(&model);
    QCOMPARE(permanentLabels(bar).at(2)->text(), QString());
    // an area without a canvas item has no box either
    ULVItem *bare = new ULVItem;
    model.addItem(bare);
    model.setCurrentItem(bare);
    bar.updateFromModel(&model);
    QCOMPARE(permanentLabels(bar).at(2)->text(), QString());
}

void TestStatusbar::closingLastDocumentEmptiesLabels()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.png"));
    QImage(20, 10, QImage::Format_RGB32).save(path);
    // Held by pointer so that the document can be destroyed while the bar lives on.
    auto model = std::make_unique<ULVModel>();
    model->setImageAttribute(ULV::ATTR_SRC, path);
    model->setCurrentItem(addRect(*model, QStringLiteral("1,2,3,4"), QPointF(0, 0)));
    ULVStatusbar bar;
    bar.updateFromModel(model.get());
    bar.setMouseInfo(1, 2);
    QStringList shown;
    for (QLabel *label : permanentLabels(bar))
        shown << label->text();
    // Filled labels are confirmed first, or the emptiness checked below would prove nothing. A new
    // model starts at a zoom of 100 %.
    QCOMPARE(shown, QStringList({QStringLiteral("Image : 20 x 10 x 32 (100 %)\t"), QStringLiteral("Souris : 1, 2\t"),
                                 QStringLiteral("Item : 1, 2 ==> 3, 4 (2 x 2)\t")}));

    // The bar is told before the model is destroyed, so it is not left with a document that is
    // gone.
    bar.updateFromModel(nullptr);
    model.reset();
    for (QLabel *label : permanentLabels(bar))
        QVERIFY(label->text().isEmpty());
    // Without a document the bar ignores the mouse again, as it did before its first one.
    bar.setMouseInfo(5, 5);
    for (QLabel *label : permanentLabels(bar))
        QVERIFY(label->text().isEmpty());
}

QTEST_MAIN(TestStatusbar)
#include "tst_statusbar.moc"
