#include "HttpTestServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

const char requestBuffer[] = "request";

} // namespace

HttpTestServer::HttpTestServer() {
    connect(this, &QTcpServer::newConnection, this, &HttpTestServer::acceptAll);
}

bool HttpTestServer::start() {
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

void HttpTestServer::acceptAll() {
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
    const QString path = QString::fromLatin1(request.split(' ').value(1));
    m_paths << path;
    const QString title = m_titles.value(path, m_defaultTitle);
    QByteArray status = "200 OK";
    QByteArray body;
    if (title.isEmpty()) {
        status = "404 Not Found";
    } else {
        ++m_pageRequests;
        body = "<html><head><title>" + title.toUtf8() + "</title></head><body>box</body></html>";
    }
    socket->write("HTTP/1.0 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}
