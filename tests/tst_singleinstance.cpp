/*
 * Checks that a second start hands its file arguments to the instance already running and then
 * exits. A test starts helper_instance, waits for its LISTENING line, runs a second process to its
 * end and compares the MSG lines the first one prints. Both processes get the same key through
 * their environment, and init() draws a new one for each test, so tests do not meet each other's
 * instances.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// Real processes: a helper as the running instance, and either the helper or
// the program itself as the second start.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void secondStartForwardsFilesInOrder();
    void secondStartWithoutArgumentsSendsNothing();
    void killedInstanceIsReplaced();

private:
    QProcessEnvironment environment() const;
    void startFirst(QProcess &process);
    int runSecond(const QString &program, const QStringList &arguments);
    QStringList readMessages(QProcess &first, int count);

    QString m_key;
    QTemporaryDir m_dir;
    QProcess m_first;
};

void TestSingleInstance::init()
{
    m_key = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void TestSingleInstance::cleanup()
{
    // A failed check leaves the test early with the helper still running. The next test reuses
    // m_first, and QProcess refuses to start while it runs.
    if (m_first.state() != QProcess::NotRunning) {
        m_first.kill();
        m_first.waitForFinished(5000);
    }
}

QProcessEnvironment TestSingleInstance::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ULVANE_INSTANCE_KEY"), m_key);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

void TestSingleInstance::startFirst(QProcess &process)
{
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(ULV_BIN_DIR "/helper_instance"), {});
    QVERIFY(process.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine() || process.waitForReadyRead(100), 20000);
    // Taking this line off the buffer leaves readMessages() with just what comes after it.
    QCOMPARE(process.readLine().trimmed(), QByteArray("LISTENING"));
}

int TestSingleInstance::runSecond(const QString &program, const QStringList &arguments)
{
    QProcess second;
    second.setProcessEnvironment(environment());
    second.setWorkingDirectory(m_dir.path());
    second.start(program, arguments);
    // A timeout or a crash gives -1, which cannot pass the callers' comparison with 0.
    if (!second.waitForFinished(30000))
        return -1;
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

QStringList TestSingleInstance::readMessages(QProcess &first, int count)
{
    QStringList messages;
    QElapsedTimer timer;
    timer.start();
    // Stops at count lines or after 20 s; a short list then fails the caller's comparison. Further
    // lines already buffered are returned too, so a surplus message shows up as well.
    while (messages.size() < count && timer.elapsed() < 20000) {
        if (!first.canReadLine() && !first.waitForReadyRead(200))
            continue;
        while (first.canReadLine())
            messages << QString::fromUtf8(first.readLine()).chopped(1);
    }
    return messages;
}

void TestSingleInstance::secondStartForwardsFilesInOrder()
{
    startFirst(m_first);
    const QString absolute = m_dir.filePath(QStringLiteral("plan.map"));
    const QStringList arguments = {absolute, QStringLiteral("été/carte été.png"), QStringLiteral("photo.JPG")};
    // The program itself as the second start: it must hand over and leave.
    QCOMPARE(runSecond(QStringLiteral(ULV_BIN_DIR "/ulvane"), arguments), 0);

    // The relative names are expected under m_dir because runSecond() makes it the working
    // directory.
    const QStringList expected = {
        QStringLiteral("MSG ") + absolute,
        QStringLiteral("MSG ") + QDir(m_dir.path()).filePath(QStringLiteral("été/carte été.png")),
        QStringLiteral("MSG ") + QDir(m_dir.path()).filePath(QStringLiteral("photo.JPG")),
    };
    QCOMPARE(readMessages(m_first, 3), expected);
}

void TestSingleInstance::secondStartWithoutArgumentsSendsNothing()
{
    startFirst(m_first);
    QCOMPARE(runSecond(QStringLiteral(ULV_BIN_DIR "/helper_instance"), {}), 0);
    // waitForReadyRead() also returns false when the process has ended, so the state is checked
    // next.
    QVERIFY(!m_first.waitForReadyRead(500));
    QCOMPARE(m_first.state(), QProcess::Running);
}

void TestSingleInstance::killedInstanceIsReplaced()
{
    startFirst(m_first);
    m_first.kill(); // SIGKILL: the socket file is left behind
    QVERIFY(m_first.waitForFinished(5000));

    QProcess replacement;
    // m_key is unchanged within a test, so this start meets what the killed process left.
    startFirst(replacement);
    QCOMPARE(runSecond(QStringLiteral(ULV_BIN_DIR "/helper_instance"), {QStringLiteral("/tmp/a.png")}), 0);
    QCOMPARE(readMessages(replacement, 1), QStringList{QStringLiteral("MSG /tmp/a.png")});
    // cleanup() stops m_first alone; this local process has to be ended here.
    replacement.kill();
    replacement.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
