/*
 * Wraps the two ends of an active-mode data channel: a listener that accepts the server's
 * connection, and a connection that moves bytes over the accepted descriptor. The listener queues
 * each descriptor and passes it to a callback from the event loop; a connection built on it then
 * owns and closes it. Readiness is reported through a second callback once watch() has been
 * called, and the handler is expected to call receive() or send(), which never wait. The
 * connection's state separates an orderly end from a failure.
 */
#include "FtpDataConnection.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

FtpDataConnection::FtpDataConnection(qintptr descriptor, bool sending,
                                     std::function<void()> onReady)
    : m_descriptor(int(descriptor)), m_onReady(std::move(onReady)) {
    // Non-blocking mode is what lets receive() and send() return 0 instead of stalling the event
    // loop.
    const int flags = ::fcntl(m_descriptor, F_GETFL);
    ::fcntl(m_descriptor, F_SETFL, flags | O_NONBLOCK);
    ::fcntl(m_descriptor, F_SETFD, FD_CLOEXEC);
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(m_descriptor, reinterpret_cast<sockaddr *>(&peer), &length) == 0) {
        m_peerAddress = QHostAddress(reinterpret_cast<const sockaddr *>(&peer));
        if (peer.ss_family == AF_INET)
            m_peerPort = ntohs(reinterpret_cast<const sockaddr_in &>(peer).sin_port);
        else if (peer.ss_family == AF_INET6)
            m_peerPort = ntohs(reinterpret_cast<const sockaddr_in6 &>(peer).sin6_port);
    }
    // Level-triggered: it fires again, also in a nested event loop, for as
    // long as the direction can go on.
    m_notifier = new QSocketNotifier(
        m_descriptor, sending ? QSocketNotifier::Write : QSocketNotifier::Read, this);
    // Stays off until watch(), so no callback can run during construction or before the owner is
    // prepared for data.
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { m_onReady(); });
}

void FtpDataConnection::watch() {
    if (m_state == State::Open && !m_notifier->isEnabled())
        m_notifier->setEnabled(true);
}

FtpDataConnection::~FtpDataConnection() {
    close(false);
}

// Returns 0 both when nothing has arrived yet and when the connection has ended; the state tells
// which. The size must be above 0, since recv() answers 0 to an empty buffer and that would be
// taken for the peer's close.
qint64 FtpDataConnection::receive(char *data, qint64 size) {
    while (m_state == State::Open) {
        const ssize_t got = ::recv(m_descriptor, data, size_t(size), 0);
        if (got > 0)
            return got;
        if (got == 0)
            close(true);
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        else if (errno != EINTR)
            fail(errno);
    }
    return 0;
}

// May take fewer bytes than offered, so the caller must keep the rest. 0 means try again when
// writable, -1 that the connection is no longer open.
qint64 FtpDataConnection::send(const char *data, qint64 size) {
    while (m_state == State::Open) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which by default ends the process.
        const ssize_t sent = ::send(m_descriptor, data, size_t(size), MSG_NOSIGNAL);
        if (sent >= 0)
            return sent;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        if (errno != EINTR)
            fail(errno);
    }
    return -1;
}

// The notifier stays until the destructor: close() may run inside its signal.
void FtpDataConnection::close(bool orderly) {
    if (m_descriptor < 0)
        return;
    // Must precede the close: the system may reuse the number, and the notifier would then watch a
    // foreign descriptor.
    m_notifier->setEnabled(false);
    if (!orderly) {
        // Discards what is still queued and resets the connection.
        const linger reset{1, 0};
        ::setsockopt(m_descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    ::close(m_descriptor);
    // Makes later calls, such as the destructor's, do nothing.
    m_descriptor = -1;
    if (m_state == State::Open)
        m_state = State::Closed;
}

void FtpDataConnection::fail(int error) {
    m_error = QString::fromLocal8Bit(std::strerror(error));
    // Set before close(), which turns only Open into Closed, so the failure stays visible.
    m_state = State::Failed;
    close(false);
}

class FtpDataListener::Server : public QTcpServer {
public:
    Server(QObject *context, std::function<void(qintptr)> onAccepted)
        : m_context(context), m_onAccepted(std::move(onAccepted)) {}
    // Descriptors not yet handed over still belong to the server; those taken by the callback are
    // no longer in the list.
    ~Server() override {
        for (const qintptr descriptor : std::as_const(m_pending))
            ::close(int(descriptor));
    }

protected:
    // Creates no QTcpSocket; the raw descriptor waits in m_pending. One queued call is posted per
    // descriptor, so they are delivered in order of arrival. The context is held as a plain
    // pointer and must outlive the server.
    void incomingConnection(qintptr descriptor) override {
        m_pending.append(descriptor);
        QMetaObject::invokeMethod(
            m_context,
            [self = QPointer<Server>(this)] {
                // If the server is gone by the time the call runs, its destructor has already
                // closed the descriptor.
                if (!self || self->m_pending.isEmpty())
                    return;
                const qintptr next = self->m_pending.takeFirst();
                // The handler may delete this listener.
                const std::function<void(qintptr)> onAccepted = self->m_onAccepted;
                onAccepted(next);
            },
            Qt::QueuedConnection);
    }

private:
    QObject *m_context;
    std::function<void(qintptr)> m_onAccepted;
    QList<qintptr> m_pending;
};

FtpDataListener::FtpDataListener(QObject *context, std::function<void(qintptr)> onAccepted)
    : m_server(new Server(context, std::move(onAccepted))) {
    m_server->setParent(this);
}

FtpDataListener::~FtpDataListener() = default;

// Port 0 lets the system choose a free one; port() reports it after this succeeds.
bool FtpDataListener::listen(const QHostAddress &address) {
    return m_server->listen(address, 0);
}

quint16 FtpDataListener::port() const {
    return m_server->serverPort();
}
