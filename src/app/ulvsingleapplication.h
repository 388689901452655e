#ifndef ULVSINGLEAPPLICATION_H
#define ULVSINGLEAPPLICATION_H

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QWidget;

// The application object, which also makes sure that one instance runs per
// user and desktop. The first instance listens on a local socket whose name
// comes from the executable's path and the user; a later start finds it there
// and hands its file names over with sendMessage.
//
// Wire format: each message is a 32-bit big-endian byte count followed by the
// text in UTF-8; the receiver answers one byte once it has the whole message
// and queues nothing, so a sender that waits for that answer before its next
// message keeps the order.
class ULVSingleApplication : public QApplication
{
    Q_OBJECT

public:
    // The environment variable ULVANE_INSTANCE_KEY, when set, takes the place
    // of the executable's path in the identity, so that tests can run
    // separate groups of instances side by side.
    ULVSingleApplication(int &argc, char **argv, bool guiEnabled = true);
    ~ULVSingleApplication() override;

    // True when another instance of the same identity was running when this
    // object was created.
    bool isRunning() const;

    // Delivers message to the running instance; true once it has answered.
    bool sendMessage(const QString &message, int timeout = 5000);

    // Sends each argument as one message, relative paths made absolute first
    // (the running instance's working directory is not ours).
    void forwardArguments(const QStringList &arguments, int timeout = 5000);

    // On every message: restore window from minimised, raise and activate it.
    void setActivationWindow(QWidget *window, bool activateOnMessage = true);
    QWidget *activationWindow() const;

    // The local socket name of this identity.
    QString serverName() const { return m_serverName; }

Q_SIGNALS:
    void messageReceived(const QString &message);

public Q_SLOTS:
    void activateWindow();

private:
    void acceptConnection();
    void readFrom(QLocalSocket *socket);
    bool isSameUser(QLocalSocket *socket) const;

    QString m_serverName;
    QLocalServer *m_server = nullptr; // child of this object, null in a second instance
    bool m_running = false;
    QPointer<QWidget> m_window;
    bool m_activateOnMessage = false;
    QHash<QLocalSocket *, QByteArray> m_buffers;
};

#endif // ULVSINGLEAPPLICATION_H
