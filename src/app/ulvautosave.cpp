#include "ulvautosave.h"

#include "ulvtextfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>

namespace {

const QString LockSuffix = QStringLiteral(".lock");
const QString CopySuffix = QStringLiteral(".autosave");
// A copy is one line of JSON naming the format and the document's file,
// then the map code as it is (in UTF-8): escaping tens of megabytes of code
// into JSON would hold the interface up on large maps.
const QString FormatTag = QStringLiteral("ulvane-autosave-2");

bool writeCopy(const QString &path, const QString &fileName, const QString &code)
{
    QJsonObject header;
    header.insert(QStringLiteral("format"), FormatTag);
    header.insert(QStringLiteral("fileName"), fileName);
    header.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    return replaceFile(path, {QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n', code.toUtf8()});
}

// False for a file that is not a whole copy of this format.
bool readCopy(const QString &path, QString *fileName, QString *code)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const qsizetype lineEnd = bytes.indexOf('\n');
    if (lineEnd < 0)
        return false;
    const QJsonObject header = QJsonDocument::fromJson(bytes.left(lineEnd)).object();
    if (header.value(QStringLiteral("format")).toString() != FormatTag)
        return false;
    *fileName = header.value(QStringLiteral("fileName")).toString();
    *code = QString::fromUtf8(bytes.constData() + lineEnd + 1, bytes.size() - lineEnd - 1);
    return true;
}

} // namespace

ULVAutosave::ULVAutosave(const QString &folder)
    : m_folder(folder)
    , m_session(QUuid::createUuid().toString(QUuid::Id128))
{
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(m_session + LockSuffix));
    m_lock->setStaleLockTime(0);
    m_lock->tryLock(0);
}

ULVAutosave::~ULVAutosave()
{
    // Copies of documents still open at a normal end were answered for by the
    // user (closed without saving): none is left for the next start.
    const QStringList mine = QDir(m_folder).entryList({m_session + QStringLiteral("-*") + CopySuffix}, QDir::Files);
    for (const QString &name : mine)
        QFile::remove(QDir(m_folder).filePath(name));
    m_lock->unlock();
}

QString ULVAutosave::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Ulvo/Ulvane/autosave");
}

QString ULVAutosave::fileFor(const void *key) const
{
    return QDir(m_folder).filePath(m_session + QLatin1Char('-') + QString::number(m_ids.value(key)) + CopySuffix);
}

bool ULVAutosave::isUpToDate(const void *key, quint64 revision, const QString &fileName) const
{
    const auto last = m_stored.constFind(key);
    return last != m_stored.constEnd() && last->revision == revision && last->fileName == fileName;
}

bool ULVAutosave::store(const void *key, quint64 revision, const QString &fileName, const QString &code)
{
    const size_t hash = qHash(code);
    const auto last = m_stored.find(key);
    if (last != m_stored.end() && last->hash == hash && last->fileName == fileName) {
        last->revision = revision;
        return false;
    }
    if (!m_ids.contains(key))
        m_ids.insert(key, m_nextId++);
    if (!writeCopy(fileFor(key), fileName, code))
        return false;
    m_stored.insert(key, Stored{hash, revision, fileName});
    return true;
}

void ULVAutosave::remove(const void *key)
{
    if (!m_ids.contains(key))
        return;
    QFile::remove(fileFor(key));
    m_ids.remove(key);
    m_stored.remove(key);
}

bool ULVAutosave::isAlive(const QString &session) const
{
    if (session == m_session)
        return true;
    const QString lockPath = QDir(m_folder).filePath(session + LockSuffix);
    if (!QFileInfo::exists(lockPath))
        return false;
    // a lock that can be taken belonged to a process that is gone; taking and
    // releasing it removes it
    QLockFile probe(lockPath);
    probe.setStaleLockTime(0);
    if (!probe.tryLock(0))
        return true;
    probe.unlock();
    return false;
}

QList<ULVAutosave::Entry> ULVAutosave::orphans() const
{
    QList<Entry> entries;
    QHash<QString, bool> alive;
    const QFileInfoList copies = QDir(m_folder).entryInfoList({QStringLiteral("*") + CopySuffix}, QDir::Files,
                                                              QDir::Time | QDir::Reversed);
    for (const QFileInfo &copy : copies) {
        const QString session = copy.fileName().section(QLatin1Char('-'), 0, 0);
        auto known = alive.constFind(session);
        if (known == alive.constEnd())
            known = alive.insert(session, isAlive(session));
        if (*known)
            continue;
        Entry entry{QString(), QString(), copy.filePath()};
        if (readCopy(copy.filePath(), &entry.fileName, &entry.code))
            entries << entry;
    }
    // An instance killed with nothing to recover leaves only its lock; probing
    // removes it, so such locks do not pile up over the crashes.
    const QStringList locks = QDir(m_folder).entryList({QStringLiteral("*") + LockSuffix}, QDir::Files);
    for (const QString &lock : locks) {
        const QString session = lock.chopped(LockSuffix.size());
        if (!alive.contains(session))
            isAlive(session);
    }
    return entries;
}

void ULVAutosave::discard(const QList<Entry> &entries)
{
    for (const Entry &entry : entries)
        QFile::remove(entry.path);
}
