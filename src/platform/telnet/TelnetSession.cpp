#include "TelnetSession.h"

#include <QTcpSocket>
#include <stdexcept>

TelnetSession::TelnetSession(QObject *parent) : QObject(parent), m_socket(new QTcpSocket(this)) {
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_open = true;
        Q_EMIT connected();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &TelnetSession::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &TelnetSession::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &TelnetSession::onError);
}

TelnetSession::~TelnetSession() {
    m_socket->disconnect(this);
    m_socket->abort();
}

void TelnetSession::setTerminalType(const QByteArray &type) {
    m_protocol.setTerminalType(type);
}

void TelnetSession::setLocation(const QByteArray &location) {
    m_protocol.setLocation(location);
}

void TelnetSession::setWindowSize(int cols, int rows) {
    m_protocol.setWindowSize(cols, rows);
}

void TelnetSession::open(const QString &host, quint16 port) {
    m_socket->abort();
    m_open = false;
    m_protocol.reset();
    m_socket->connectToHost(host, port);
}

void TelnetSession::close() {
    if (!m_open) {
        // An attempt still under way ends without any event.
        m_socket->abort();
        return;
    }
    // The closed event belongs to the call; the socket finishes sending
    // what is queued on its own.
    m_open = false;
    m_socket->disconnectFromHost();
    Q_EMIT closed();
}

bool TelnetSession::isOpen() const {
    return m_open;
}

void TelnetSession::send(const QByteArray &data) {
    if (!m_open)
        throw std::runtime_error("Socket is not connected");
    if (m_socket->write(TelnetProtocol::escape(data)) < 0)
        throw std::runtime_error(m_socket->errorString().toStdString());
}

void TelnetSession::onReadyRead() {
    const QByteArray received = m_socket->readAll();
    TelnetProtocol::Output out = m_protocol.feed(received);
    if (!out.reply.isEmpty())
        m_socket->write(out.reply);
    if (!out.data.isEmpty())
        Q_EMIT dataReceived(out.data);
}

void TelnetSession::onDisconnected() {
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT closed();
}

void TelnetSession::onError() {
    if (m_open)
        return; // the disconnected signal reports the end
    const int code = int(m_socket->error()) + 1;
    Q_EMIT connectFailed(m_socket->errorString(), code);
    m_socket->abort();
}
