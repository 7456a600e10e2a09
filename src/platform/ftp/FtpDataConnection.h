#pragma once

// The data connection of one transfer on a non-blocking socket descriptor.
// It reads and writes the caller's buffers directly, in whatever size the
// caller gives, and tells an orderly end (the peer's close) from a failed
// one (a reset), which a QTcpSocket reports alike.
//
// Readiness calls onReady straight from the socket notifier, which a nested
// event loop inside onReady's handlers runs again; so the connection must not
// be deleted from inside onReady (close() it, delete it later).

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;
class QTcpServer;

class FtpDataConnection : public QObject {
public:
    enum class State { Open, Closed, Failed };

    // Takes ownership of the descriptor; onReady runs whenever the watched
    // direction may go on: reading for a download, writing for an upload,
    // from the first call of watch() on.
    FtpDataConnection(qintptr descriptor, bool sending, std::function<void()> onReady);
    void watch();
    ~FtpDataConnection() override;

    QHostAddress peerAddress() const { return m_peerAddress; }
    quint16 peerPort() const { return m_peerPort; }
    State state() const { return m_state; }
    QString errorString() const { return m_error; }

    // Bytes read into data, or 0 when none are waiting now or the connection
    // has ended (see state()).
    qint64 receive(char *data, qint64 size);
    // Bytes the socket took now, possibly fewer than size; -1 when the
    // connection failed or the peer has closed it.
    qint64 send(const char *data, qint64 size);
    // Closes the connection. With orderly, bytes handed to the system still
    // go out before the close; otherwise it ends at once.
    void close(bool orderly);

private:
    void fail(int error);

    int m_descriptor;
    QSocketNotifier *m_notifier = nullptr;
    std::function<void()> m_onReady;
    State m_state = State::Open;
    QString m_error;
    QHostAddress m_peerAddress;
    quint16 m_peerPort = 0;
};

// A listening socket that hands each accepted descriptor to onAccepted,
// queued on context (never from inside the listener's own notifier).
class FtpDataListener : public QObject {
public:
    FtpDataListener(QObject *context, std::function<void(qintptr)> onAccepted);
    ~FtpDataListener() override;

    bool listen(const QHostAddress &address);
    quint16 port() const;

private:
    class Server;
    Server *m_server;
};
