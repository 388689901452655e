/*
 * Lets a later start find the first one through a local socket and hand its arguments over. The
 * constructor settles the role: a successful probe makes this a sender, otherwise it listens. A
 * sender blocks in sendMessage, one connection per message, until the acknowledgement arrives. The
 * listener gathers bytes per socket in m_buffers, and readFrom cuts them into messages,
 * acknowledges each and emits it. That side needs a running event loop.
 */
#include "ulvsingleapplication.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

// A message larger than this is not a file name: the connection is dropped.
constexpr quint32 MaxMessageBytes = 1 << 20;
constexpr char Ack = 'A';

QString userKey()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

} // namespace

ULVSingleApplication::ULVSingleApplication(int &argc, char **argv, bool guiEnabled)
    : QApplication(argc, argv)
{
    Q_UNUSED(guiEnabled) // always a widgets application
    const QByteArray key = qgetenv("ULVANE_INSTANCE_KEY");
    const QByteArray identity = (key.isEmpty() ? applicationFilePath().toUtf8() : key) + '\n'
        + userKey().toUtf8();
    // Hashing gives a name of fixed length without path separators, whatever the identity holds;
    // 24 hex digits keep 96 bits of it.
    m_serverName = QStringLiteral("ulvane-")
        + QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(24));

    // Two starts at the same moment must not both become the running instance.
    QLockFile lock(QDir::tempPath() + QLatin1Char('/') + m_serverName + QStringLiteral(".lock"));
    lock.setStaleLockTime(0); // a lock left by a dead process is detected by its pid
    lock.tryLock(10000);

    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    // The probe sends nothing, so the running instance sees a connection that opens and closes
    // without a message.
    if (probe.waitForConnected(1000)) {
        m_running = true;
        probe.disconnectFromServer();
        return;
    }

    // Nobody answers: whatever socket file is left belongs to a dead instance.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(m_serverName)) {
        connect(m_server, &QLocalServer::newConnection, this, &ULVSingleApplication::acceptConnection);
    }
}

ULVSingleApplication::~ULVSingleApplication() = default;

bool ULVSingleApplication::isRunning() const
{
    return m_running;
}

bool ULVSingleApplication::sendMessage(const QString &message, int timeout)
{
    if (!m_running)
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeout))
        return false;
    const QByteArray payload = message.toUtf8();
    QByteArray frame(4, '\0');
    // The count covers the payload only, in bytes rather than characters: "/é" is sent as 0, 0, 0,
    // 3 and then three bytes.
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    frame += payload;
    socket.write(frame);
    if (!socket.waitForBytesWritten(timeout))
        return false;
    // The timeout applies to each wait separately, so one call can block for longer than the value
    // given.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeout))
            return false;
    }
    const bool delivered = socket.read(1) == QByteArray(1, Ack);
    socket.disconnectFromServer();
    return delivered;
}

void ULVSingleApplication::forwardArguments(const QStringList &arguments, int timeout)
{
    for (const QString &argument : arguments) {
        const QString path = argument.isEmpty() || QDir::isAbsolutePath(argument)
            ? argument
            : QFileInfo(argument).absoluteFilePath();
        sendMessage(path, timeout); // a lost hand-off does not stop the others
    }
}

void ULVSingleApplication::setActivationWindow(QWidget *window, bool activateOnMessage)
{
    m_window = window;
    // Dropping the earlier connection first keeps repeated calls from activating the window
    // several times per message.
    if (m_activateOnMessage)
        disconnect(this, &ULVSingleApplication::messageReceived, this, &ULVSingleApplication::activateWindow);
    m_activateOnMessage = activateOnMessage;
    if (activateOnMessage)
        connect(this, &ULVSingleApplication::messageReceived, this, &ULVSingleApplication::activateWindow);
}

QWidget *ULVSingleApplication::activationWindow() const
{
    return m_window;
}

void ULVSingleApplication::activateWindow()
{
    if (!m_window)
        return;
    // Only the minimised flag is cleared, so a maximised window comes back maximised.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->raise();
    m_window->activateWindow();
}

void ULVSingleApplication::acceptConnection()
{
    // Several connections may be pending by the time the slot runs, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!isSameUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Bytes that arrived before readyRead was connected would otherwise wait for a further
        // signal.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void ULVSingleApplication::readFrom(QLocalSocket *socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    it->append(socket->readAll());
    // A read may end inside a frame or hold several. Whole frames are taken off the front, and a
    // partial one stays buffered for the next call.
    while (it->size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(it->constData());
        if (length > MaxMessageBytes) {
            // The entry goes before the abort, whose disconnected signal may run the handler that
            // removes it too; the iterator is not used afterwards.
            m_buffers.erase(it);
            socket->abort();
            return;
        }
        // The loop condition keeps this subtraction from wrapping. With a length of 5 and 7 bytes
        // buffered, 3 is less than 5, so it waits; at 9 bytes the message is complete.
        if (quint32(it->size()) - 4 < length)
            return;
        const QString message = QString::fromUtf8(it->constData() + 4, qsizetype(length));
        // The message leaves the buffer before the signal is emitted, so a nested readFrom cannot
        // deliver it twice.
        it->remove(0, qsizetype(length) + 4);
        // Answer first: a handler that shows a modal box must not make the
        // sender time out and lose its next file names.
        socket->write(&Ack, 1);
        socket->flush();
        Q_EMIT messageReceived(message);
        // The socket may have been dropped meanwhile, or the hash changed by another connection,
        // so the old iterator cannot be reused.
        it = m_buffers.find(socket); // a slot may have run the event loop
        if (it == m_buffers.end())
            return;
    }
}

bool ULVSingleApplication::isSameUser(QLocalSocket *socket) const
{
#if defined(Q_OS_LINUX)
    // The kernel supplies the peer's user id, not the message; if the query fails, the connection
    // is refused.
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
#else
    Q_UNUSED(socket)
    return true; // the socket's access rights already keep other users out
#endif
}

#include "moc_ulvsingleapplication.cpp"
