#pragma once

// The data connection of one transfer on a non-blocking socket descriptor.
// It reads and writes the caller's buffers directly, in whatever size the
// caller gives, and tells an orderly end (the peer's close) from a failed
// one (a reset), which a QTcpSocket reports alike.
//
// Readiness is announced through a queued call of onReady, never from inside
// the notifier, so the connection may be deleted from any handler and a
// nested event loop in that handler still sees the connection's events.

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;
class QTcpServer;

class FtpDataConnection : public QObject {
public:
    enum class State { Open, Closed, Failed };

    // Takes ownership of the descriptor; onReady runs, queued on context,
    // whenever the connection may read or write again.
    FtpDataConnection(qintptr descriptor, QObject *context, std::function<void()> onReady);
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
    // Announces the next time the socket takes bytes, even without a send
    // that it refused.
    void watchWritable() { armWrite(true); }
    // Closes the connection. With orderly, bytes handed to the system still
    // go out before the close; otherwise it ends at once.
    void close(bool orderly);

private:
    void armRead(bool on);
    void armWrite(bool on);
    void fail(int error);
    void announce();

    int m_descriptor;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QObject *m_context;
    std::function<void()> m_onReady;
    bool m_announced = false;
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
