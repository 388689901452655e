/*
 * Checks how a ULVModel document, its ULVItem areas and two address helpers behave, using Qt Test.
 * Tests that need a model or an item build their own, so what they share is the temporary folder,
 * holding a 4 by 3 picture saved by initTestCase, and the working directory of the process. Slots
 * ending in _data fill the rows that the slot of the same name then runs through, one call per
 * row. Setters act on the model silently; recordChange is the step that takes an undo snapshot and
 * emits changed. Image tests mostly recognise the loaded picture by its size.
 */
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "ulvaddresses.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"

using Sets = QList<QPair<QString, QString>>;

// The document: defaults, attributes, image loading, the area list and areas.
class TestModel : public QObject
{
    Q_OBJECT

private:
    // Everything the tests write goes in here; the folder is deleted with the test object.
    QTemporaryDir m_dir;

    // The pointer comes back without an owner, so a result not handed to addItem or another owner
    // would leak.
    static ULVItem *rectItem(const QString &coords)
    {
        return ULVItem::forShape(ULV::RectShape, coords).release(); // the caller gives it an owner
    }

private Q_SLOTS:
    // Qt Test calls this once before the other slots, and a failure here keeps them from running,
    // so they may rely on the folder and the picture.
    void initTestCase()
    {
        // Points the writable standard locations at separate test folders, so nothing stored there
        // mixes with the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("maps/pics")));
        // Width and height differ, so a size check also catches swapped sides.
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(m_dir.filePath(QStringLiteral("maps/pics/a.png"))));
    }

    void defaults()
    {
        ULVModel model;
        QCOMPARE(model.zoom(), 100.0);
        QVERIFY(model.antialiasing());
        QCOMPARE(model.color(), QColor(Qt::black));
        QCOMPARE(model.smoothing(), 3);
        QCOMPARE(model.tool(), 0);
        QVERIFY(model.items().isEmpty());
        QVERIFY(!model.image());
        QVERIFY(!model.isSaved());
        QVERIFY(!model.isClosed());
        QVERIFY(!model.canUndo());
        QVERIFY(!model.canRedo());
        // An index of -1 goes with the empty history: there is no snapshot yet, hence neither undo
        // nor redo above.
        QCOMPARE(model.history().index(), -1);
        QCOMPARE(model.history().limit(), 30);
        QCOMPARE(model.changeOrigin(), 0);
        QCOMPARE(model.changeDetail(), 0);
        QVERIFY(model.fileName().isEmpty());
        QVERIFY(!model.currentItem());
        model.setClosed();
        QVERIFY(model.isClosed());
    }

    // The setters must stay silent so that a caller can make several edits and announce them once
    // through recordChange. A setter that emitted on its own would make listeners refresh on
    // half-made edits.
    void settersEmitNothing()
    {
        ULVModel model;
        QSignalSpy spy(&model, &ULVModel::changed);
        model.setZoom(200);
        model.setTool(3);
        model.setImageAttribute(QStringLiteral("alt"), QStringLiteral("x"));
        model.addItem(rectItem(QStringLiteral("1,2,3,4")));
        model.setSaved(true);
        QCOMPARE(spy.count(), 0);
    }

    void imagePathResolution()
    {
        ULVModel model;
        // Only the folder part matters for finding the image; x.map itself does not have to exist.
        model.setFileName(m_dir.filePath(QStringLiteral("maps/x.map")));
        // Setting src loads the picture at once, without a separate call to loadImage: maps plus
        // pics/a.png gives maps/pics/a.png.
        model.setImageAttribute(QStringLiteral("src"), QStringLiteral("pics/a.png"));
        QCOMPARE(model.imagePath(), m_dir.filePath(QStringLiteral("maps/pics/a.png")));
        QVERIFY(model.image());
        QCOMPARE(model.image()->size(), QSize(4, 3));

        // Without a file name a relative src is resolved against the working directory.
        ULVModel loose;
        // The working directory belongs to the whole process, so it is remembered here and put
        // back for the tests that follow.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.filePath(QStringLiteral("maps"))));
        loose.setImageAttribute(QStringLiteral("src"), QStringLiteral("pics/a.png"));
        // Put back before the checks, because a failing QCOMPARE returns from the function and
        // would leave later tests in the wrong folder.
        QDir::setCurrent(previous);
        // The path stays relative as typed; the size on the next line shows it was decoded while
        // the working directory was still maps.
        QCOMPARE(loose.imagePath(), QStringLiteral("pics/a.png"));
        QCOMPARE(loose.image()->size(), QSize(4, 3));

        // A new file name reloads a relative src from the new folder, in place.
        QImage *const before = model.image();
        model.setFileName(m_dir.filePath(QStringLiteral("elsewhere/y.map")));
        // The same QImage object is refilled, so a pointer taken earlier stays usable across a
        // reload.
        QCOMPARE(model.image(), before);
        // A failed load gives a null QImage behind a valid pointer, unlike a model that never had
        // a src, whose image() is itself null. Callers have to tell the two cases apart.
        QVERIFY(model.image()->isNull());
        model.setFileName(m_dir.filePath(QStringLiteral("maps/x.map")));
        QCOMPARE(model.image()->size(), QSize(4, 3));

        // Only the exact name src loads; clearing attributes keeps the image.
        model.setImageAttribute(QStringLiteral("SRC"), QStringLiteral("nothing.png"));
        // Had the upper-case name been treated as src, the missing nothing.png would have replaced
        // the picture with a null image.
        QCOMPARE(model.image()->size(), QSize(4, 3));
        model.clearImageAttributes();
        QVERIFY(model.imageAttributes().isEmpty());
        QCOMPARE(model.image()->size(), QSize(4, 3));
    }

    void absoluteSrcAndMissingFile()
    {
        ULVModel model;
        // This folder must play no part, since the src below is absolute.
        model.setFileName(QStringLiteral("/elsewhere/z.map"));
        const QString absolute = m_dir.filePath(QStringLiteral("maps/pics/a.png"));
        model.setImageAttribute(QStringLiteral("src"), absolute);
        QCOMPARE(model.imagePath(), absolute);
        QCOMPARE(model.image()->size(), QSize(4, 3));
        // A missing file must not leave the former picture on show: the 4 by 3 image gives way to
        // a null one.
        model.setImageAttribute(QStringLiteral("src"), QStringLiteral("/no/such/file.png"));
        QVERIFY(model.image()->isNull());
    }

    void normalisedUsemap_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("hash added") << "plan" << "#plan";
        QTest::newRow("hash kept") << "#plan" << "#plan";
        // Blanks are stripped before looking for the hash; otherwise the result would be a doubled
        // "##plan".
        QTest::newRow("leading blanks and line breaks go") << " \t\r\n#plan" << "#plan";
        // Only the two leading spaces go, so the space inside the name and the one at its end are
        // kept.
        QTest::newRow("blanks inside and after stay") << "  my plan " << "#my plan ";
        QTest::newRow("emptied name") << "" << "#";
        QTest::newRow("only blanks") << "   " << "#";
        // QString::trimmed() and QChar::isSpace() count U+00A0 as a space, so stripping built on
        // them would fail this row.
        QTest::newRow("no-break space is no blank") << QString(QChar(0xa0)) + "p" << QString("#") + QChar(0xa0) + "p";
    }

    // What the maps explorer and the image table store for a typed map name.
    void normalisedUsemap()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // The leading :: is needed because this slot has the same name as the function under test
        // and would hide it.
        QCOMPARE(::normalisedUsemap(typed), stored);
    }

    void rebasedImageSource_data()
    {
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("oldFolder");
        QTest::addColumn<QString>("newFolder");
        QTest::addColumn<QString>("expected");
        // The file is /m/maps/pics/a.png; from /m/other that is one step up, then down through
        // maps.
        QTest::newRow("into a sibling folder") << "pics/a.png" << "/m/maps" << "/m/other" << "../maps/pics/a.png";
        QTest::newRow("into a subfolder") << "pics/a.png" << "/m/maps" << "/m/maps/sub" << "../pics/a.png";
        QTest::newRow("up to the parent") << "../pics/a.png" << "/m/maps/sub" << "/m/maps" << "pics/a.png";
        // The trailing slash does not make it another folder, and with nothing to rebase the text
        // comes back as typed, with its "./" and "//" not tidied.
        QTest::newRow("same folder unchanged") << "./pics//a.png" << "/m/maps" << "/m/maps/" << "./pics//a.png";
        QTest::newRow("absolute path stays") << "/data/a.png" << "/m/maps" << "/m/other" << "/data/a.png";
        // An address with a scheme is not relative to the map's folder, so it must not get a "../"
        // in front.
        QTest::newRow("web address stays")
            << "http://example.org/a.png" << "/m/maps" << "/m/other" << "http://example.org/a.png";
        QTest::newRow("file URL stays") << "file:///data/a.png" << "/m/maps" << "/m/other" << "file:///data/a.png";
        // Without this case an empty src would be rebased like a path and come out naming the old
        // folder.
        QTest::newRow("empty stays") << "" << "/m/maps" << "/m/other" << "";
    }

    void rebasedImageSource()
    {
        QFETCH(QString, src);
        QFETCH(QString, oldFolder);
        QFETCH(QString, newFolder);
        QFETCH(QString, expected);
        QCOMPARE(::rebasedImageSource(src, oldFolder, newFolder), expected);
    }

    // "Enregistrer sous" into another folder: the image is still found, the
    // written code points at it, and so do the undo snapshots.
    void moveToAnotherFolder()
    {
        ULVModel model;
        model.setFileName(m_dir.filePath(QStringLiteral("maps/x.map")));
        model.setImageAttribute(QStringLiteral("src"), QStringLiteral("pics/a.png"));
        model.setImageAttribute(QStringLiteral("alt"), QStringLiteral("before"));
        // Two snapshots are recorded, "before" and then "after", so that undo and redo both have
        // somewhere to go after the move.
        model.recordChange(ULV::FromCommand, ULV::GeneralChange);
        model.setImageAttribute(QStringLiteral("alt"), QStringLiteral("after"));
        model.recordChange(ULV::FromImageProperties, ULV::GeneralChange);
        const quint64 revision = model.revision();

        // The target lies two levels below the temporary folder, so the rebased src needs two
        // steps up: "../../" and then maps/pics/a.png.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("moved/deeper")));
        const QString target = m_dir.filePath(QStringLiteral("moved/deeper/y.map"));
        QCOMPARE(model.imageSourceFor(target), QStringLiteral("../../maps/pics/a.png"));
        const QString written = model.codeForFile(target);
        // The blank in front of src makes the match start at an attribute name, not in the middle
        // of a longer one.
        QVERIFY2(written.contains(QStringLiteral(" src=\"../../maps/pics/a.png\"")), qPrintable(written));
        // Asking changes nothing.
        QCOMPARE(model.imageAttribute(QStringLiteral("src")), QStringLiteral("pics/a.png"));
        QCOMPARE(model.fileName(), m_dir.filePath(QStringLiteral("maps/x.map")));

        QImage *const picture = model.image();
        model.moveToFile(target);
        QCOMPARE(model.fileName(), target);
        QCOMPARE(model.imageAttribute(QStringLiteral("src")), QStringLiteral("../../maps/pics/a.png"));
        // The code foretold by codeForFile is exactly what the model holds after the move, so a
        // caller can write the text first and switch the model afterwards.
        QCOMPARE(model.code(true), written);
        // The src text has changed, so anything that compares revisions must see a new one.
        QVERIFY(model.revision() != revision);
        QCOMPARE(model.image(), picture);
        QCOMPARE(model.image()->size(), QSize(4, 3));

        model.undo();
        QCOMPARE(model.imageAttribute(QStringLiteral("alt")), QStringLiteral("before"));
        // The older snapshot was recorded with pics/a.png. If the move did not rewrite it too,
        // undo would bring back a src that leads nowhere from moved/deeper, and the picture would
        // be lost.
        QCOMPARE(model.imageAttribute(QStringLiteral("src")), QStringLiteral("../../maps/pics/a.png"));
        QCOMPARE(model.image()->size(), QSize(4, 3));
        model.redo();
        QCOMPARE(model.code(true), written);
    }

    // A map never saved resolves a relative src against the working folder.
    void firstSaveOfALooseDocument()
    {
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.filePath(QStringLiteral("maps"))));
        ULVModel model;
        model.setImageAttribute(QStringLiteral("src"), QStringLiteral("pics/a.png"));
        // The target is in the temporary folder, one level above the working folder maps, so
        // pics/a.png has to become maps/pics/a.png.
        const QString target = m_dir.filePath(QStringLiteral("y.map"));
        const QString expected = QStringLiteral("maps/pics/a.png");
        QCOMPARE(model.imageSourceFor(target), expected);
        // This has to run while maps is still the working directory, since a document without a
        // file name takes its old folder from there.
        model.moveToFile(target);
        QDir::setCurrent(previous);
        QCOMPARE(model.imageAttribute(QStringLiteral("src")), expected);
        QCOMPARE(model.image()->size(), QSize(4, 3));
    }

    // An absolute src, and a move within the folder, leave the code alone.
    void moveThatKeepsTheSource()
    {
        ULVModel model;
        model.setFileName(m_dir.filePath(QStringLiteral("maps/x.map")));
        const QString absolute = m_dir.filePath(QStringLiteral("maps/pics/a.png"));
        model.setImageAttribute(QStringLiteral("src"), absolute);
        model.recordChange(ULV::FromCommand, ULV::GeneralChange);
        const QString code = model.code(true);
        // Another folder makes no difference to an absolute src, so the text for the new place
        // equals the present code.
        QCOMPARE(model.codeForFile(m_dir.filePath(QStringLiteral("elsewhere/y.map"))), code);
        model.moveToFile(m_dir.filePath(QStringLiteral("elsewhere/y.map")));
        QCOMPARE(model.code(true), code);
        // The current snapshot holds the code(false) form; it must still match the document, or
        // the move would look like an edit.
        QCOMPARE(model.history().current(), model.code(false));

        ULVModel relative;
        relative.setFileName(m_dir.filePath(QStringLiteral("maps/x.map")));
        relative.setImageAttribute(QStringLiteral("src"), QStringLiteral("pics/a.png"));
        const QString before = relative.code(true);
        // The name changes but the folder does not, so even a relative src stays as typed.
        relative.moveToFile(m_dir.filePath(QStringLiteral("maps/renamed.map")));
        QCOMPARE(relative.code(true), before);
    }

    void changedFileIsDecodedAgain()
    {
        const QString path = m_dir.filePath(QStringLiteral("changing.png"));
        QImage small(2, 2, QImage::Format_RGB32);
        small.fill(Qt::blue);
        QVERIFY(small.save(path));
        ULVModel model;
        model.setImageAttribute(QStringLiteral("src"), path);
        QCOMPARE(model.image()->size(), QSize(2, 2));
        QImage large(6, 6, QImage::Format_RGB32);
        large.fill(Qt::blue);
        QVERIFY(large.save(path)); // another size: not the same file any more
        // The src is not set again, so loadImage itself has to notice that the file differs from
        // the one it decoded. A picture remembered by path alone would still be 2 by 2.
        model.loadImage();
        QCOMPARE(model.image()->size(), QSize(6, 6));
    }

    // Large photos are decoded into memory of their own; the picture is the
    // one the toolkit's own loading gives, whatever the file.
    void largeImageDecodedAsByTheToolkit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("large JPEG") << QStringLiteral("large.jpg") << int(QImage::Format_RGB32) << QSize(2400, 1600);
        QTest::newRow("large PNG with alpha") << QStringLiteral("large.png") << int(QImage::Format_ARGB32) << QSize(2000, 1500);
        QTest::newRow("small PNG") << QStringLiteral("small.png") << int(QImage::Format_RGB32) << QSize(40, 30);
        // Both sides are odd, so decoding that assumes even sizes would differ from the toolkit's
        // result.
        QTest::newRow("odd width") << QStringLiteral("odd.png") << int(QImage::Format_RGB32) << QSize(2049, 1031);
        // The format -1 marks a file written as plain bytes; its size is not used.
        QTest::newRow("not an image") << QStringLiteral("broken.jpg") << -1 << QSize();
    }

    void largeImageDecodedAsByTheToolkit()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        QFETCH(QSize, size);
        const QString path = m_dir.filePath(name);
        if (format < 0) {
            // The QFile lives only in this block, so it is flushed and closed before the model
            // reads the path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The name and the first bytes promise a JPEG but text follows, so decoding has to
            // fail and leave a null image.
            file.write("\xff\xd8\xff\xe0 not really a JPEG");
        } else {
            QImage picture(size, QImage::Format(format));
            for (int y = 0; y < size.height(); ++y) {
                // Treating a row as QRgb values is right because both formats used in the rows
                // take 32 bits per pixel.
                auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
                // The colours vary with x and y, so shifted rows or columns show up. At x 5, y 3
                // they are 35, 9 and 6, with alpha 8 for ARGB32 and 255 otherwise.
                for (int x = 0; x < size.width(); ++x)
                    line[x] = qRgba(x * 7 % 256, y * 3 % 256, (x ^ y) % 256, format == QImage::Format_ARGB32 ? (x + y) % 256 : 255);
            }
            QVERIFY(picture.save(path));
        }
        ULVModel model;
        model.setImageAttribute(QStringLiteral("src"), path);
        QVERIFY(model.image());
        // The comparison is with the file read back, not with the picture drawn above, because
        // JPEG does not keep the exact pixels.
        const QImage expected(path);
        QCOMPARE(model.image()->isNull(), format < 0);
        QCOMPARE(model.image()->format(), expected.format());
        QCOMPARE(*model.image(), expected);
    }

    void itemList()
    {
        ULVModel model;
        ULVItem *a = rectItem(QStringLiteral("1,1,5,5"));
        ULVItem *b = rectItem(QStringLiteral("2,2,6,6"));
        model.addItem(a);
        model.addItem(b);
        model.addItem(a); // already there
        // The list keeps the order of adding, and the second addItem(a) neither repeats nor moves
        // the item.
        QCOMPARE(model.items(), QVector<ULVItem *>({a, b}));
        QCOMPARE(model.itemForSceneItem(b->sceneItem()), b);
        QCOMPARE(model.itemForSceneItem(nullptr), nullptr);
        ULVSceneItem stranger(ULV::RectShape);
        // A scene item that belongs to no area of the model is answered like a null pointer, with
        // null.
        QCOMPARE(model.itemForSceneItem(&stranger), nullptr);

        model.setCurrentSceneItem(b->sceneItem());
        QCOMPARE(model.currentItem(), b);
        // Removing another area leaves the current one alone; removing the current one, below,
        // clears it, so that currentItem never names an area that has left the list.
        model.removeItem(a);
        QCOMPARE(model.currentItem(), b);
        model.removeItem(b);
        QVERIFY(!model.currentItem());
        QVERIFY(model.items().isEmpty());
        // The pointer b may still be used here because no recordChange has run since its removal;
        // removed areas are released only then.
        model.removeItem(b); // no longer there: nothing
        model.setCurrentSceneItem(&stranger);
        QVERIFY(!model.currentItem());
        // A dropped area can come back.
        model.addItem(a);
        // The area a was removed and then added again, so this call must not release it with the
        // other dropped areas. The checks below read it to prove it is still alive.
        model.recordChange(ULV::FromScene, ULV::GeneralChange);
        QCOMPARE(model.items().size(), 1);
        QVERIFY(!model.items().first()->attribute(QStringLiteral("coords")).isEmpty());
    }

    // Dropped areas outlive the refresh that follows their removal, then go.
    void droppedAreasLiveUntilRefreshed()
    {
        ULVModel model;
        ULVItem *a = rectItem(QStringLiteral("1,1,5,5"));
        model.addItem(a);
        model.setCurrentItem(a);
        // This guarded pointer turns null when the scene item is destroyed, which makes its end
        // visible without touching freed memory.
        ULVAreaPointer scene = a->sceneItem();
        model.removeItem(a);
        // Starting from false, the check also fails if changed is never emitted.
        bool aliveDuringRefresh = false;
        // The slot runs directly inside recordChange, before that call returns, so it sees the
        // state while listeners are refreshing. Releasing the area any earlier would leave them
        // with a dangling pointer.
        connect(&model, &ULVModel::changed, this, [&] { aliveDuringRefresh = scene != nullptr; });
        model.recordChange(ULV::FromItemProperties, ULV::GeneralChange);
        QVERIFY(aliveDuringRefresh);
        QVERIFY(!scene);
    }

    void itemAttributes()
    {
        ULVItem item;
        QVERIFY(!item.sceneItem());
        QCOMPARE(item.attribute(QStringLiteral("href")), QString());
        QVERIFY(item.attributes().isEmpty());
        item.setAttribute(QStringLiteral("shape"), QStringLiteral("rect"));
        // A null value still creates the attribute, which is why href and alt appear among the
        // keys below.
        item.setAttribute(QStringLiteral("href"), QString());
        item.setAttribute(QStringLiteral("coords"), QStringLiteral("1"));
        item.setAttribute(QStringLiteral("alt"), QString());
        item.setAttribute(QStringLiteral("coords"), QStringLiteral("1,2,3,4"));
        // The keys come out sorted whatever the order of setting, and coords, set twice, appears
        // once with its last value.
        QCOMPARE(item.attributes().keys(), QStringList({"alt", "coords", "href", "shape"}));
        QCOMPARE(item.attribute(QStringLiteral("coords")), QStringLiteral("1,2,3,4"));
        QCOMPARE(item.color(), QColor(Qt::black));
        // The colour is kept by the scene item, so an item without one goes on reporting black.
        item.setColor(Qt::red); // no scene item: nothing happens
        QCOMPARE(item.color(), QColor(Qt::black));
        item.clearAttributes();
        QVERIFY(item.attributes().isEmpty());
    }

    // Whatever is set is read back, under the order of QString names, with
    // the last value set for a name winning; lengths around the size steps
    // of the stored form, text beyond ASCII, and names whose UTF-16 order
    // differs from their code point order.
    void itemAttributesKeepEveryValue_data()
    {
        QTest::addColumn<Sets>("sets");
        const auto text = [](int length) { return QString(length, QLatin1Char('v')); };
        const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 units
        const QString replacement = QString(QChar(0xFFFD));
        // The lengths sit on both sides of 128 and 16384, the powers 2^7 and 2^14, while 70000 is
        // more than 16 bits can count. The null value covers length zero.
        QTest::newRow("lengths around the steps")
            << Sets{{"a", text(127)}, {"b", text(128)}, {"c", text(16383)},
                                              {"d", text(16384)}, {"e", text(70000)}, {"f", QString()}};
        // Sorted, the names are alt, coords, shape. The first grows from 1 to 300 characters and
        // shrinks back to 1, the middle one goes from 7 to 1 and the last becomes empty, so
        // neighbours must survive every shift.
        QTest::newRow("replaced first, middle, last, longer and shorter")
            << Sets{{"alt", "x"}, {"coords", "1,2,3,4"}, {"shape", "rect"},
                                              {"alt", text(300)}, {"coords", "1"}, {"shape", QString()},
                                              {"alt", "y"}};
        QTest::newRow("out of order")
            << Sets{{"title", "t"}, {"alt", "a"}, {"href", "h"}, {"coords", "c"},
                                              {"zz", "z"}, {"a", "first"}};
        QTest::newRow("text beyond ASCII")
            << Sets{{"alt", QString::fromUtf8("caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC ") + smiley},
                                              {QString::fromUtf8("data-\xC3\xA9t\xC3\xA9"), "1"}, {"data-z", "2"}};
        // In UTF-16 the smiley begins with the unit D83D, which is below FFFD, so it sorts before
        // the replacement character. By code point, or by UTF-8 bytes, the order would be the
        // reverse.
        QTest::newRow("UTF-16 order, not code point order")
            << Sets{{"n" + replacement, "fffd"}, {"n" + smiley, "smiley"}, {"n", "n"},
                                              {"n" + smiley + "x", "longer"}, {"nz", "z"}};
    }

    void itemAttributesKeepEveryValue()
    {
        // The alias Sets is needed here: the comma inside QPair<QString, QString> would be read as
        // separating macro arguments.
        QFETCH(Sets, sets);
        ULVItem item;
        // QMap serves as the model answer, since it sorts by QString order and inserting an
        // existing name replaces its value.
        QMap<QString, QString> expected;
        for (const auto &[name, value] : sets) {
            item.setAttribute(name, value);
            expected.insert(name, value);
        }
        const QMap<QString, QString> all = item.attributes();
        QCOMPARE(all, expected);
        QCOMPARE(all.keys(), expected.keys());
        QStringList visited;
        // The visitor receives UTF-8 views, converted to QString here so that the order of
        // visiting can be compared with the sorted keys.
        item.forEachAttribute([&visited](QUtf8StringView name, QUtf8StringView) { visited << name.toString(); });
        QCOMPARE(visited, expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QVERIFY(item.hasAttribute(it.key()));
            QCOMPARE(item.attribute(it.key()), it.value());
            // a name just before or after, absent
            QVERIFY(!item.hasAttribute(it.key() + QLatin1Char('!')));
            // The shortened name may exist itself: "nz" cut by one is "n", whose value must be
            // found. Where it does not exist, both sides give an empty string.
            QCOMPARE(item.attribute(it.key().chopped(1)), expected.value(it.key().chopped(1)));
        }
        ULVItem copy(item);
        // The copy must have storage of its own; changing its first attribute may not show in the
        // source.
        copy.setAttribute(expected.firstKey(), QStringLiteral("changed"));
        QCOMPARE(item.attributes(), expected);
    }

    void itemCopy()
    {
        ULVItem source(new ULVSceneItem(ULV::CircleShape));
        source.setAttribute(QStringLiteral("coords"), QStringLiteral("50,50,10"));
        source.setAttribute(QStringLiteral("shape"), QStringLiteral("circle"));
        // The attribute and the scene item's own coordinates are set separately, and the copy is
        // checked for both.
        source.sceneItem()->setCoords(QStringLiteral("50,50,10"));
        source.setColor(Qt::red);
        ULVItem copy(source);
        QVERIFY(copy.sceneItem() != source.sceneItem());
        QCOMPARE(copy.sceneItem()->shapeType(), int(ULV::CircleShape));
        QCOMPARE(copy.color(), QColor(Qt::red));
        QCOMPARE(copy.attributes(), source.attributes());
        QCOMPARE(copy.sceneItem()->coords(), QStringLiteral("50,50,10"));
        // The copied scene item belongs to no scene until someone adds it, even though it has
        // shape, colour and coordinates.
        QVERIFY(!copy.sceneItem()->scene());
        // Moving the copy and giving it an alt text must leave the source at 50,50,10 and without
        // alt, so neither geometry nor attributes are shared.
        copy.sceneItem()->moveBy(5, 5);
        copy.setAttribute(QStringLiteral("alt"), QStringLiteral("copy"));
        QCOMPARE(source.sceneItem()->coords(), QStringLiteral("50,50,10"));
        QVERIFY(source.attribute(QStringLiteral("alt")).isEmpty());

        // A polygon that has no coordinates yet must copy to one that is just as empty, keeping
        // only its shape type.
        ULVItem noCoords(new ULVSceneItem(ULV::PolyShape));
        ULVItem copied(noCoords);
        QCOMPARE(copied.sceneItem()->shapeType(), int(ULV::PolyShape));
        QVERIFY(copied.sceneItem()->points().isEmpty());
    }
};

// The Q_OBJECT class is declared in a .cpp file, so the generated moc file has to be included
// after it for the program to link.
QTEST_MAIN(TestModel)
#include "tst_model.moc"
