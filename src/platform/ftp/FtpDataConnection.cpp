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

FtpDataConnection::FtpDataConnection(qintptr descriptor, QObject *context,
                                     std::function<void()> onReady)
    : m_descriptor(int(descriptor)), m_context(context), m_onReady(std::move(onReady)) {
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
    m_readNotifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    m_writeNotifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    const auto ready = [this](QSocketDescriptor, QSocketNotifier::Type type) {
        (type == QSocketNotifier::Read ? m_readNotifier : m_writeNotifier)->setEnabled(false);
        announce();
    };
    connect(m_readNotifier, &QSocketNotifier::activated, this, ready);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, ready);
}

FtpDataConnection::~FtpDataConnection() {
    close(false);
}

void FtpDataConnection::announce() {
    if (m_announced)
        return;
    m_announced = true;
    QMetaObject::invokeMethod(
        m_context,
        [onReady = m_onReady, self = QPointer<FtpDataConnection>(this)] {
            if (self)
                self->m_announced = false;
            onReady();
        },
        Qt::QueuedConnection);
}

void FtpDataConnection::armRead(bool on) {
    if (m_readNotifier && m_readNotifier->isEnabled() != on)
        m_readNotifier->setEnabled(on);
}

void FtpDataConnection::armWrite(bool on) {
    if (m_writeNotifier && m_writeNotifier->isEnabled() != on)
        m_writeNotifier->setEnabled(on);
}

qint64 FtpDataConnection::receive(char *data, qint64 size) {
    if (m_state != State::Open)
        return 0;
    // Watched again from here on, also while a handler of what is read
    // below waits in a nested event loop.
    armRead(true);
    for (;;) {
        const ssize_t got = ::recv(m_descriptor, data, size_t(size), 0);
        if (got > 0)
            return got;
        if (got == 0) {
            close(true);
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            fail(errno);
        return 0;
    }
}

qint64 FtpDataConnection::send(const char *data, qint64 size) {
    if (m_state != State::Open)
        return -1;
    for (;;) {
        const ssize_t sent = ::send(m_descriptor, data, size_t(size), MSG_NOSIGNAL);
        if (sent >= 0) {
            armWrite(sent < size);
            return sent;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            armWrite(true);
            return 0;
        }
        fail(errno);
        return -1;
    }
}

void FtpDataConnection::close(bool orderly) {
    if (m_descriptor < 0)
        return;
    delete m_readNotifier;
    delete m_writeNotifier;
    m_readNotifier = m_writeNotifier = nullptr;
    if (!orderly) {
        // Discards what is still queued and resets the connection.
        const linger reset{1, 0};
        ::setsockopt(m_descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    ::close(m_descriptor);
    m_descriptor = -1;
    if (m_state == State::Open)
        m_state = State::Closed;
}

void FtpDataConnection::fail(int error) {
    m_error = QString::fromLocal8Bit(std::strerror(error));
    m_state = State::Failed;
    close(false);
}

class FtpDataListener::Server : public QTcpServer {
public:
    Server(QObject *context, std::function<void(qintptr)> onAccepted)
        : m_context(context), m_onAccepted(std::move(onAccepted)) {}
    ~Server() override {
        for (const qintptr descriptor : std::as_const(m_pending))
            ::close(int(descriptor));
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        m_pending.append(descriptor);
        QMetaObject::invokeMethod(
            m_context,
            [self = QPointer<Server>(this)] {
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

bool FtpDataListener::listen(const QHostAddress &address) {
    return m_server->listen(address, 0);
}

quint16 FtpDataListener::port() const {
    return m_server->serverPort();
}
