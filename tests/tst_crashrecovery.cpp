/*
 * Starts the built programs as child processes, waits for a sign that each is at work, kills it
 * and inspects what it left on disk. main points the per-user folders at one temporary home before
 * anything else runs, and the killed editor inherits them, so a window opened inside the test
 * process finds the same autosaved copies. The save test instead works on a path of its own, which
 * it hands to the writer.
 */
#include "ulv.h"
#include "ulvcontroler.h"
#include "ulvmodel.h"
#include "ulvtextfile.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <csignal>

// Real processes killed with SIGKILL: the modified document comes back at the
// next start, and a map being written is never left half written.
class TestCrashRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedEditorOffersItsDocumentBack();
    void killDuringSaveLeavesAWholeFile();

public:
    // Static so that autosaveCopies can reach it; main owns the folder, and the pointer holds only
    // while main runs.
    static QTemporaryDir *home;
};

QTemporaryDir *TestCrashRecovery::home = nullptr;

static QStringList autosaveCopies()
{
    QStringList copies;
    QDirIterator it(TestCrashRecovery::home->path(), {QStringLiteral("*.autosave")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        copies << it.next();
    return copies;
}

void TestCrashRecovery::killedEditorOffersItsDocumentBack()
{
    QTemporaryDir work;
    const QString image = work.filePath(QStringLiteral("salle.png"));
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    QVERIFY(picture.save(image));

    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fresh UUID gives this editor a key that no other run shares.
    env.insert(QStringLiteral("ULVANE_INSTANCE_KEY"), QUuid::createUuid().toString());
    env.insert(QStringLiteral("ULVANE_AUTOSAVE_INTERVAL_MS"), QStringLiteral("200"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    editor.setProcessEnvironment(env);
    editor.start(QStringLiteral(ULV_BIN_DIR "/ulvane"), {image});
    QVERIFY(editor.waitForStarted(10000));
    // The kill must wait for a copy on disk, since SIGKILL leaves the editor no chance to write
    // one.
    QTRY_VERIFY_WITH_TIMEOUT(!autosaveCopies().isEmpty(), 30000);
    ::kill(pid_t(editor.processId()), SIGKILL);
    // Reaps the child; until then its pid would still exist as a zombie.
    QVERIFY(editor.waitForFinished(10000));

    ULVControler window;
    int asked = 0;
    // Any question under another title is counted but refused, so it would break the count of one
    // below.
    window.dialogs().question = [&asked](QWidget *, const QString &title, const QString &) {
        ++asked;
        return title == ULV::TITLE;
    };
    window.restoreAutosaved();
    QCOMPARE(asked, 1);
    ULVModel *restored = window.currentModel();
    QVERIFY(restored);
    QCOMPARE(restored->imageAttribute(ULV::ATTR_SRC), image);
    QCOMPARE(restored->imageAttribute(ULV::ATTR_USEMAP), QStringLiteral("#salle"));
    QVERIFY(!restored->isSaved());
    QVERIFY(restored->fileName().isEmpty());

    // offered once: the next window finds nothing left by a dead instance
    ULVControler next;
    next.dialogs().question = [&asked](QWidget *, const QString &, const QString &) { return ++asked > 0; };
    next.restoreAutosaved();
    QCOMPARE(asked, 1);

    // The restored document is still unsaved, so closing asks; Discard must also remove the last
    // copy.
    window.dialogs().askUnsaved = [](QWidget *, const QString &, const QString &) { return ULVDialogs::Discard; };
    QVERIFY(window.close());
    QVERIFY(autosaveCopies().isEmpty());
}

void TestCrashRecovery::killDuringSaveLeavesAWholeFile()
{
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("plan.map"));
    // The rounds share one path, so once a file exists, later kills can strike while it is being
    // replaced.
    for (int round = 0; round < 6; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(ULV_BIN_DIR "/helper_savekill"), {path});
        QVERIFY(writer.waitForReadyRead(30000));
        // bounded(400) gives 0 to 399, so the kill lands 50 to 449 ms after the writer's first
        // output.
        QTest::qWait(50 + QRandomGenerator::global()->bounded(400));
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(10000));
        if (!QFile::exists(path))
            continue; // killed before the first write was complete
        const QString text = readTextFile(path);
        QVERIFY(text.endsWith(QStringLiteral("</map>\n")));
        QCOMPARE(text.count(QStringLiteral("<area ")), 150000);
    }
}

int main(int argc, char **argv)
{
    // Both this test and the editors it starts keep their per-user files here.
    QTemporaryDir home;
    TestCrashRecovery::home = &home;
    // Set before QApplication and before any child starts, because children copy this environment.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);
    TestCrashRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashrecovery.moc"
