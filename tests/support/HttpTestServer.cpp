/*
 * Answers HTTP requests on the local machine with pages and replies set by a test, and records the
 * path and head of each request. The bytes of a request gather on their own socket until the head
 * is complete; then answer records it, replyTo builds the reply and send delivers it and closes
 * the connection. All of this hangs on signals, so an event loop must be running.
 */
#include "HttpTestServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace {

const char requestBuffer[] = "request";

} // namespace

HttpTestServer::HttpTestServer() {
    connect(this, &QTcpServer::newConnection, this, &HttpTestServer::acceptAll);
}

bool HttpTestServer::start() {
    // No port is given, so the system picks a free one; address is useful only after this.
    return listen(QHostAddress::LocalHost);
}

QString HttpTestServer::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(serverPort());
}

void HttpTestServer::setPage(const QString &path, const QString &title) {
    m_titles.insert(path, title);
}

void HttpTestServer::setDefaultPage(const QString &title) {
    m_defaultTitle = title;
}

void HttpTestServer::setReply(const QString &path, const QByteArray &status, const QByteArray &body,
                              const QByteArray &headers) {
    m_replies.insert(path, {status, body, headers});
}

void HttpTestServer::acceptAll() {
    // Several connections may be waiting behind one signal.
    while (QTcpSocket *socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpTestServer::answer(QTcpSocket *socket) {
    // The request may come in pieces; it is answered once its head is complete.
    const QByteArray request = socket->property(requestBuffer).toByteArray() + socket->readAll();
    socket->setProperty(requestBuffer, request);
    if (!request.contains("\r\n\r\n"))
        return;
    // The second word of "GET /a HTTP/1.0" is "/a"; value gives an empty path if there is none.
    const QString path = QString::fromLatin1(request.split(' ').value(1));
    m_paths << path;
    m_heads << request.left(request.indexOf("\r\n\r\n"));
    // A silent server still records the request but leaves the connection open.
    if (!m_silent)
        send(socket, replyTo(path));
}

QByteArray HttpTestServer::replyTo(const QString &path) {
    if (m_replies.contains(path)) {
        const Reply &reply = m_replies[path];
        // The extra headers must end in a line break, as Content-Length follows directly.
        return "HTTP/1.0 " + reply.status + "\r\n" + reply.headers +
               "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
    }
    const QString title = m_titles.value(path, m_defaultTitle);
    QByteArray status = "200 OK";
    QByteArray body;
    if (title.isEmpty()) {
        status = "404 Not Found";
    } else {
        ++m_pageRequests;
        body = "<html><head><title>" + title.toUtf8() + "</title></head><body>box</body></html>";
    }
    return "HTTP/1.0 " + status +
           "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

void HttpTestServer::send(QTcpSocket *socket, const QByteArray &reply) {
    if (m_trickleMs <= 0) {
        socket->write(reply);
        // Closes only after the pending bytes are written.
        socket->disconnectFromHost();
        return;
    }
    auto *drip = new QTimer(socket);
    // One byte per tick; the tick after the last byte closes the connection.
    connect(drip, &QTimer::timeout, socket, [socket, drip, reply, sent = qsizetype(0)]() mutable {
        if (sent == reply.size()) {
            drip->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(reply.mid(sent++, 1));
    });
    drip->start(m_trickleMs);
}
