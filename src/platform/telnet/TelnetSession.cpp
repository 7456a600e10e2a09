#include "TelnetSession.h"

#include <QTcpSocket>
#include <stdexcept>

TelnetSession::TelnetSession(QObject *parent) : QObject(parent), m_socket(new QTcpSocket(this)) {
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_state = State::Open;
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
    m_state = State::Connecting;
    m_protocol.reset();
    m_socket->connectToHost(host, port);
}

void TelnetSession::close() {
    if (m_state != State::Open) {
        // An attempt still under way ends without any event.
        m_state = State::Down;
        m_socket->abort();
        return;
    }
    // The closed event belongs to the call; the socket finishes sending
    // what is queued on its own.
    m_state = State::Down;
    m_socket->disconnectFromHost();
    Q_EMIT closed();
}

bool TelnetSession::isOpen() const {
    return m_state == State::Open;
}

void TelnetSession::send(const QByteArray &data) {
    if (!isOpen())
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
    if (m_state != State::Open)
        return;
    m_state = State::Down;
    Q_EMIT closed();
}

void TelnetSession::onError() {
    // Only an attempt fails here: on an open session the disconnected
    // signal reports the end, and after close() nothing more is reported.
    if (m_state != State::Connecting)
        return;
    m_state = State::Down;
    const int code = int(m_socket->error()) + 1;
    const QString error = m_socket->errorString();
    // Ended before the event, so a handler may start the next attempt.
    m_socket->abort();
    Q_EMIT connectFailed(error, code);
}
