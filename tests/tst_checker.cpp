/*
 * Feeds small HTML maps to the checker and compares what it reports. Most cases are rows of one
 * table: document() turns a row into a model, the checker runs on it, and summary() shortens the
 * findings to strings that are compared in order. The remaining tests look at what those strings
 * leave out: the sentences, the rule names, switched-off checks, an image that cannot be read and
 * the totals by severity. initTestCase() has to run first, because the documents refer to the
 * picture it saves.
 */
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "ulvchecker.h"
#include "ulvmodel.h"

// The map checker on small documents: each row is a document (its map code,
// on a 100 x 100 image) and the exact findings expected, written as
// "check@area" or "check@area>other area" (area -1 is the image).
class TestChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findings_data();
    void findings();
    void messages();
    void switchedOff();
    void unknownImageSize();
    void counts();

private:
    // Builds a fresh model owned by the caller, so no test sees the state of another.
    std::unique_ptr<ULVModel> document(const QString &image, const QString &areas) const;
    static QStringList summary(const QVector<ULVFinding> &findings);

    QTemporaryDir m_tmp;
    // Path of the white picture that document() puts into src; empty until initTestCase() has run.
    QString m_image;
};

void TestChecker::initTestCase()
{
    // Test mode and the redirected settings path keep the run away from the user's own files. Both
    // come before the first model is made, since setPath() does not affect QSettings objects that
    // already exist.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_tmp.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_tmp.filePath(QStringLiteral("settings")));
    m_image = m_tmp.filePath(QStringLiteral("picture.png"));
    // The size is what the outside-image rows rely on: a rectangle reaching 130 sticks out, one
    // starting at 200 lies wholly beyond.
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QVERIFY(picture.save(m_image));
}

// image: the <img> attributes besides src; areas: the <area> elements.
std::unique_ptr<ULVModel> TestChecker::document(const QString &image, const QString &areas) const
{
    auto model = std::make_unique<ULVModel>();
    // All three values go into one arg() call, which replaces in a single pass, so a percent sign
    // followed by a digit inside an attribute is left as it is.
    const QString code = QStringLiteral("<img src=\"%1\" %2/>\n<map name=\"m\" id=\"m\">\n%3</map>\n")
                             .arg(m_image, image, areas);
    QString error;
    // A failed read is only logged. The model is returned all the same, and the caller then
    // compares the findings for whatever it holds.
    if (!model->readCode(code, &error))
        qWarning() << "unreadable test document:" << error << code;
    return model;
}

// Keeps the order of the findings, so a comparison also tests the sorting. Check "overlap" on area
// 1 with other area 0 becomes "overlap@1>0".
QStringList TestChecker::summary(const QVector<ULVFinding> &findings)
{
    QStringList out;
    for (const ULVFinding &f : findings) {
        // Area numbers here count from 0, unlike those in the messages, which count from 1.
        QString text = f.check + u'@' + QString::number(f.area);
        if (f.otherArea >= 0)
            text += u'>' + QString::number(f.otherArea);
        out << text;
    }
    return out;
}

void TestChecker::findings_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("areas");
    QTest::addColumn<QStringList>("expected");

    // An image with nothing to report, so that in the rows using it each finding comes from the
    // areas.
    const QString img = QStringLiteral("alt=\"Plan\" usemap=\"#m\"");
    auto area = [](const char *attributes) {
        return QStringLiteral("<area %1/>\n").arg(QString::fromUtf8(attributes));
    };

    // The shapes keep clear of each other: the rectangle ends at 40, the circle spans 50 to 90 and
    // the polygon starts at y 60 and ends at x 30. The polygon has nohref, which spares it the
    // no-link finding.
    QTest::newRow("clean document")
        << img
        << area("shape=\"rect\" coords=\"0,0,40,40\" href=\"a.html\" alt=\"Kitchen\"")
               + area("shape=\"circle\" coords=\"70,70,20\" href=\"b.html\" alt=\"Garden\"")
               + area("shape=\"poly\" coords=\"0,60,30,60,30,99,0,99\" nohref=\"nohref\" alt=\"Shed\"")
        << QStringList();
    QTest::newRow("no areas, image fine") << img << QString() << QStringList();

    QTest::newRow("link without alt")
        << img << area("shape=\"rect\" coords=\"0,0,40,40\" href=\"a.html\"")
        << QStringList{"area-alt@0"};
    // An alt made up of blanks counts as no alt.
    QTest::newRow("link with blank alt")
        << img << area("shape=\"rect\" coords=\"0,0,40,40\" href=\"a.html\" alt=\"  \"")
        << QStringList{"area-alt@0"};
    QTest::newRow("image without alt")
        << QStringLiteral("usemap=\"#m\"") << area("shape=\"rect\" coords=\"0,0,40,40\" href=\"a.html\" alt=\"A\"")
        << QStringList{"image-alt@-1"};
    // An empty alt is a valid way to mark an image as decorative, so only a missing attribute is
    // reported.
    QTest::newRow("image with empty alt is fine")
        << QStringLiteral("alt=\"\" usemap=\"#m\"") << QString() << QStringList();
    // A lone "#" names no map and is reported like a missing usemap.
    QTest::newRow("map without name")
        << QStringLiteral("alt=\"Plan\" usemap=\"#\"") << QString() << QStringList{"usemap@-1"};
    QTest::newRow("image without usemap")
        << QStringLiteral("alt=\"Plan\"") << QString() << QStringList{"usemap@-1"};
    QTest::newRow("usemap without #")
        << QStringLiteral("alt=\"Plan\" usemap=\"plan\"") << QString() << QStringList{"usemap@-1"};

    // 10 to 40 lies inside 0 to 60 on both axes. Only "unreachable" is expected: the pair is not
    // reported as an overlap as well.
    QTest::newRow("area wholly covered by the one before")
        << img
        << area("shape=\"rect\" coords=\"0,0,60,60\" href=\"a.html\" alt=\"A\"")
               + area("shape=\"rect\" coords=\"10,10,40,40\" href=\"b.html\" alt=\"B\"")
        << QStringList{"unreachable@1>0"};
    // Neither rectangle alone covers 10 to 50: the first takes x 10 to 30, the second 30 to 50.
    // The finding names the first of the two. The overlap between areas 0 and 1 comes from their
    // common edge at x 30.
    QTest::newRow("area covered by two earlier ones together")
        << img
        << area("shape=\"rect\" coords=\"0,0,30,60\" href=\"a.html\" alt=\"A\"")
               + area("shape=\"rect\" coords=\"30,0,60,60\" href=\"b.html\" alt=\"B\"")
               + area("shape=\"rect\" coords=\"10,10,50,50\" href=\"c.html\" alt=\"C\"")
        << QStringList{"overlap@1>0", "unreachable@2>0"};
    // The circle spans 30 to 70, well inside the rectangle, so covering has to work across kinds
    // of shape.
    QTest::newRow("circle covered by a rectangle before it")
        << img
        << area("shape=\"rect\" coords=\"0,0,99,99\" href=\"a.html\" alt=\"A\"")
               + area("shape=\"circle\" coords=\"50,50,20\" href=\"b.html\" alt=\"B\"")
        << QStringList{"unreachable@1>0"};
    // The reverse of the covered case: browsers give a click to the first area that contains it,
    // so the small area keeps its clicks and the large one still has its rim.
    QTest::newRow("later area covering an earlier one only overlaps")
        << img
        << area("shape=\"rect\" coords=\"10,10,40,40\" href=\"b.html\" alt=\"B\"")
               + area("shape=\"rect\" coords=\"0,0,60,60\" href=\"a.html\" alt=\"A\"")
        << QStringList{"overlap@1>0"};
    // The width is 10 - 10 = 0. The expected list has no small-target entry, so zero size replaces
    // that finding.
    QTest::newRow("zero width rectangle")
        << img << area("shape=\"rect\" coords=\"10,10,10,40\" href=\"a.html\" alt=\"A\"")
        << QStringList{"zero-size@0"};
    // The three points lie on one diagonal. The bounding box is 60 x 60, so a test of the box
    // alone would miss this.
    QTest::newRow("polygon on one line")
        << img << area("shape=\"poly\" coords=\"0,0,30,30,60,60\" href=\"a.html\" alt=\"A\"")
        << QStringList{"zero-size@0"};
    // Wholly outside replaces partly outside; the two are not reported together.
    QTest::newRow("area wholly outside the image")
        << img << area("shape=\"rect\" coords=\"200,200,240,240\" href=\"a.html\" alt=\"A\"")
        << QStringList{"outside-image@0"};
    QTest::newRow("area partly outside the image")
        << img << area("shape=\"rect\" coords=\"80,80,130,130\" href=\"a.html\" alt=\"A\"")
        << QStringList{"partly-outside@0"};
    QTest::newRow("empty href")
        << img << area("shape=\"rect\" coords=\"0,0,40,40\" href=\"\" alt=\"A\"")
        << QStringList{"dubious-href@0"};
    QTest::newRow("href #")
        << img << area("shape=\"rect\" coords=\"0,0,40,40\" href=\"#\" alt=\"A\"")
        << QStringList{"dubious-href@0"};
    // The leading blank has to be skipped and the letter case ignored before the scheme is
    // recognised.
    QTest::newRow("javascript href, any letter case")
        << img << area("shape=\"rect\" coords=\"0,0,40,40\" href=\" JavaScript:go()\" alt=\"A\"")
        << QStringList{"dubious-href@0"};
    // "More" and " more " count as the same text: blanks at the ends and letter case do not tell
    // them apart.
    QTest::newRow("same alt, different links")
        << img
        << area("shape=\"rect\" coords=\"0,0,40,40\" href=\"a.html\" alt=\"More\"")
               + area("shape=\"rect\" coords=\"50,50,90,90\" href=\"b.html\" alt=\" more \"")
        << QStringList{"ambiguous-alt@1>0"};
    // Each area names the first earlier one with its text and another link.
    QTest::newRow("same alt on many areas, several links")
        << img
        << area("shape=\"rect\" coords=\"0,0,30,30\" href=\"a.html\" alt=\"More\"")
               + area("shape=\"rect\" coords=\"31,0,61,30\" href=\"a.html\" alt=\"more\"")
               + area("shape=\"rect\" coords=\"62,0,92,30\" href=\"b.html\" alt=\"MORE\"")
               + area("shape=\"rect\" coords=\"0,31,30,61\" href=\"a.html\" alt=\"More\"")
               + area("shape=\"rect\" coords=\"31,31,61,61\" href=\"c.html\" alt=\"More\"")
               + area("shape=\"rect\" coords=\"62,31,92,61\" href=\"b.html\" alt=\"Other\"")
        << QStringList{"ambiguous-alt@2>0", "ambiguous-alt@3>2", "ambiguous-alt@4>0"};
    QTest::newRow("same alt, same link is fine")
        << img
        << area("shape=\"rect\" coords=\"0,0,40,40\" href=\"a.html\" alt=\"More\"")
               + area("shape=\"rect\" coords=\"50,50,90,90\" href=\"a.html\" alt=\"More\"")
        << QStringList();
    // A width of 23 is one pixel short. The height of 40 does not make up for it, so each side has
    // to reach 24.
    QTest::newRow("target smaller than 24 x 24")
        << img << area("shape=\"rect\" coords=\"0,0,23,40\" href=\"a.html\" alt=\"A\"")
        << QStringList{"small-target@0"};
    QTest::newRow("small area without link is no target")
        << img << area("shape=\"rect\" coords=\"0,0,10,10\" nohref=\"nohref\" alt=\"A\"")
        << QStringList();
    // The edge from 0,0 to 60,60 and the edge from 60,0 to 0,60 cross at 30,30.
    QTest::newRow("self-crossing polygon")
        << img << area("shape=\"poly\" coords=\"0,0,60,60,60,0,0,60\" href=\"a.html\" alt=\"A\"")
        << QStringList{"self-crossing@0"};
    // The repeated point 60,0 makes an edge of no length, which touches both neighbours and must
    // not be taken for a crossing.
    QTest::newRow("polygon with a repeated vertex does not cross")
        << img << area("shape=\"poly\" coords=\"0,0,60,0,60,0,60,60,0,60\" href=\"a.html\" alt=\"A\"")
        << QStringList();
    // The corner 40,40 is about 28.3 from the centre 60,60, just within the radius of 30.
    QTest::newRow("overlapping areas")
        << img
        << area("shape=\"rect\" coords=\"0,0,40,40\" href=\"a.html\" alt=\"A\"")
               + area("shape=\"circle\" coords=\"60,60,30\" href=\"b.html\" alt=\"B\"")
        << QStringList{"overlap@1>0"};
    // The boxes touch at 60,60, but the centres are about 70.7 apart and the radii add up to only
    // 50. The real shapes have to be compared, not just their boxes.
    QTest::newRow("boxes meet, shapes do not")
        << img
        << area("shape=\"circle\" coords=\"30,30,30\" href=\"a.html\" alt=\"A\"")
               + area("shape=\"circle\" coords=\"80,80,20\" href=\"b.html\" alt=\"B\"")
        << QStringList();
    // Both rectangles include x 40, so touching is enough for an overlap.
    QTest::newRow("shared edge counts as overlap")
        << img
        << area("shape=\"rect\" coords=\"0,0,40,40\" href=\"a.html\" alt=\"A\"")
               + area("shape=\"rect\" coords=\"40,0,80,40\" href=\"b.html\" alt=\"B\"")
        << QStringList{"overlap@1>0"};
    QTest::newRow("area without link or nohref")
        << img << area("shape=\"rect\" coords=\"0,0,40,40\" alt=\"A\"")
        << QStringList{"no-link@0"};
    // Area 0 is 10 wide, has no alt and links to "#", hence its three findings. Area 1 lies inside
    // it and has neither href nor nohref. Without a link it gets no area-alt or small-target
    // finding, though it is only 5 x 5.
    QTest::newRow("findings sorted by area, then severity")
        << QStringLiteral("usemap=\"#m\"")
        << area("shape=\"rect\" coords=\"0,0,10,40\" href=\"#\"")
               + area("shape=\"rect\" coords=\"0,0,5,5\"")
        << QStringList{"image-alt@-1", "area-alt@0", "dubious-href@0", "small-target@0",
                       "unreachable@1>0", "no-link@1"};
    // found check by check, listed area by area
    QTest::newRow("findings of several checks interleaved by area")
        << img
        << area("shape=\"rect\" coords=\"0,0,5,5\" href=\"a.html\"")
               + area("shape=\"rect\" coords=\"20,0,25,5\" href=\"b.html\"")
               + area("shape=\"rect\" coords=\"40,0,45,5\" href=\"c.html\"")
        << QStringList{"area-alt@0", "small-target@0", "area-alt@1", "small-target@1",
                       "area-alt@2", "small-target@2"};
}

void TestChecker::findings()
{
    QFETCH(QString, image);
    QFETCH(QString, areas);
    QFETCH(QStringList, expected);
    const auto model = document(image, areas);
    const QVector<ULVFinding> found = ULVChecker().check(*model);
    // Compares the whole list, so a surplus finding or a changed order fails as well as a missing
    // one.
    QCOMPARE(summary(found), expected);
    for (const ULVFinding &f : found) {
        QVERIFY(!f.message.isEmpty());
        // Severity and rule are stored in the finding and can also be looked up by check id; the
        // two sources have to agree.
        QCOMPARE(f.severity, ULVChecker::severityOf(f.check));
        QCOMPARE(f.rule, ULVChecker::ruleOf(f.check));
    }
}

// Pins the exact sentences. They are expected in French, the language of the source texts, as this
// program installs no translator.
void TestChecker::messages()
{
    const auto model = document(QStringLiteral("usemap=\"#m\""),
                                QStringLiteral("<area shape=\"rect\" coords=\"0,0,60,60\" href=\"a.html\" alt=\"A\"/>\n"
                                               "<area shape=\"rect\" coords=\"10,10,20,40\" href=\"b.html\" alt=\"B\"/>\n"));
    const QVector<ULVFinding> found = ULVChecker().check(*model);
    // The three are the missing image alt, then for area 1 the covering and the small size. The
    // indexes below depend on that order.
    QCOMPARE(found.size(), 3);
    QCOMPARE(found.at(0).message, QStringLiteral("L'image n'a pas d'attribut alt."));
    QCOMPARE(found.at(0).rule, QStringLiteral("WCAG 1.1.1"));
    QCOMPARE(found.at(0).severity, ULV::Severity::Error);
    // The area with index 0 is called "zone 1", as the sentence counts from 1.
    QCOMPARE(found.at(1).message,
             QStringLiteral("Aucun clic n'atteint cette zone : les zones qui la précèdent la recouvrent entièrement (dont la zone 1)."));
    // The size is the difference of the coordinates: 20 - 10 = 10 wide and 40 - 10 = 30 high.
    QCOMPARE(found.at(2).message, QStringLiteral("La cible mesure 10 × 30 pixels, moins que 24 × 24."));
    QCOMPARE(found.at(2).rule, QStringLiteral("WCAG 2.5.8"));
    QCOMPARE(found.at(2).severity, ULV::Severity::Warning);

    // Findings with the same sentence share one string: a large map repeats a
    // few sentences for thousands of areas.
    const auto small = document(QStringLiteral("alt=\"p\" usemap=\"#m\""),
                                QStringLiteral("<area shape=\"rect\" coords=\"0,0,10,10\" href=\"a\" alt=\"A\"/>\n"
                                               "<area shape=\"rect\" coords=\"30,0,42,12\" href=\"b\" alt=\"B\"/>\n"
                                               "<area shape=\"rect\" coords=\"60,0,70,10\" href=\"c\" alt=\"C\"/>\n"));
    const QVector<ULVFinding> repeated = ULVChecker().check(*small);
    QCOMPARE(summary(repeated), (QStringList{"small-target@0", "small-target@1", "small-target@2"}));
    QCOMPARE(repeated.at(0).message, repeated.at(2).message);
    // Equal data pointers show that both strings use one buffer; equal text alone would not prove
    // it.
    QCOMPARE(repeated.at(0).message.constData(), repeated.at(2).message.constData());
    // Area 1 measures 12 x 12 and the others 10 x 10, so sharing must not mix up sentences with
    // different numbers.
    QVERIFY(repeated.at(0).message != repeated.at(1).message);
}

// The document has three faults: no image alt, no area alt and a "#" link. Switching off two
// checks has to leave exactly the third.
void TestChecker::switchedOff()
{
    const auto model = document(QStringLiteral("usemap=\"#m\""),
                                QStringLiteral("<area shape=\"rect\" coords=\"0,0,60,60\" href=\"#\"/>\n"));
    ULVChecker checker;
    checker.setDisabled({QStringLiteral("image-alt"), QStringLiteral("dubious-href")});
    QCOMPARE(summary(checker.check(*model)), QStringList{"area-alt@0"});
    const QStringList all = ULVChecker::checkIds();
    // Taking the ids from checkIds() also shows that the list includes the checks this document
    // sets off.
    checker.setDisabled(QSet<QString>(all.cbegin(), all.cend()));
    QVERIFY(checker.check(*model).isEmpty());
}

// Without a readable image the checks that need its size say nothing, and
// the others still run.
void TestChecker::unknownImageSize()
{
    // Built by hand because document() would put in the readable picture.
    auto model = std::make_unique<ULVModel>();
    // The read has to succeed although the image file does not exist.
    QVERIFY(model->readCode(QStringLiteral("<img src=\"missing.png\" alt=\"x\" usemap=\"#m\"/>\n<map name=\"m\" id=\"m\">\n"
                                           "<area shape=\"rect\" coords=\"500,500,600,600\" href=\"a.html\" alt=\"A\"/>\n"
                                           "<area shape=\"rect\" coords=\"510,510,520,520\" href=\"b.html\" alt=\"B\"/>\n"
                                           "</map>\n")));
    // On the 100 x 100 picture both areas would lie outside. Covering and the 10 x 10 target size
    // follow from the coordinates alone, so those two findings remain.
    QCOMPARE(summary(ULVChecker().check(*model)), (QStringList{"unreachable@1>0", "small-target@1"}));
}

// The two errors are the missing alt of the image and of area 0, the warning is the "#" link, and
// the hint is area 1 having neither href nor nohref. Area 1 measures 29 x 29 and starts at 70,
// past the end of area 0 at 60, so size and overlap add nothing.
void TestChecker::counts()
{
    const auto model = document(QStringLiteral("usemap=\"#m\""),
                                QStringLiteral("<area shape=\"rect\" coords=\"0,0,60,60\" href=\"#\"/>\n"
                                               "<area shape=\"rect\" coords=\"70,70,99,99\"/>\n"));
    const ULVFindingCounts counts = ULVFindingCounts::of(ULVChecker().check(*model));
    QCOMPARE(counts.errors, 2);
    QCOMPARE(counts.warnings, 1);
    QCOMPARE(counts.hints, 1);
}

QTEST_MAIN(TestChecker)
#include "tst_checker.moc"
