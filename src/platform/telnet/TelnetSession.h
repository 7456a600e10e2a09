#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "TelnetProtocol.h"

class QTcpSocket;

// A telnet client connection: the socket plus the option negotiation. Data
// handed out by dataReceived is free of telnet commands.
class TelnetSession : public QObject {
    Q_OBJECT

public:
    explicit TelnetSession(QObject *parent = nullptr);
    ~TelnetSession() override;

    void setTerminalType(const QByteArray &type);
    void setLocation(const QByteArray &location);
    void setWindowSize(int cols, int rows);

    // Asynchronous: ends in connected() or connectFailed().
    void open(const QString &host, quint16 port);
    // Closes the connection; closed() follows when it was open.
    void close();
    bool isOpen() const;

    // Sends the bytes with IAC doubled. Throws std::runtime_error when the
    // connection is down.
    void send(const QByteArray &data);

Q_SIGNALS:
    void connected();
    void connectFailed(const QString &error, int code);
    void closed();
    void dataReceived(const QByteArray &data);

private:
    void onReadyRead();
    void onDisconnected();
    void onError();

    enum class State { Down, Connecting, Open };

    QTcpSocket *m_socket;
    TelnetProtocol m_protocol;
    State m_state = State::Down;
};
