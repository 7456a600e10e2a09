#pragma once

// The protocol side of the HTTP client, without sockets: the address a
// request goes to, the request's bytes and the reading of the reply.

#include <QByteArray>
#include <QString>

// Where a request goes: "host[:port]/path" as the callers write it, without
// a scheme.
struct HttpTarget {
    QString host;
    quint16 port = 80;
    QString path;
};

// Splits a request address at its first "/": the host (with an optional
// ":port") before it, the path from it on ("/" when there is none). Returns
// an empty text, or the reason why the address cannot be sent: no host, a
// host or path with blanks or control characters (they would change the
// request line or its headers), a port that is not 1 to 65535.
QString parseHttpTarget(const QString &address, quint16 defaultPort, HttpTarget &target);

// "GET <path> HTTP/1.0" with the Host header and our accept headers, no
// credentials.
QByteArray httpGetRequest(const HttpTarget &target);

// Reads one reply as its bytes arrive. A reply with a Content-Length ends
// with its body's last byte, any other when the server closes the
// connection (HTTP/1.0).
class HttpReplyReader {
public:
    enum class State { Head, Body, Complete, Invalid };

    // Limits of what one reply may hold; more makes it invalid.
    static constexpr qsizetype HeadLimit = 64 * 1024;
    static constexpr qsizetype BodyLimit = 4 * 1024 * 1024;

    State feed(const QByteArray &bytes);
    // The server closed the connection.
    State finish();

    State state() const { return m_state; }
    int status() const { return m_status; }
    const QByteArray &body() const { return m_body; }
    // The value of the first header of that name (any letter case), trimmed.
    QByteArray header(const QByteArray &name) const;
    // Why the reply is invalid.
    const QString &error() const { return m_error; }

private:
    State invalid(const QString &reason);
    bool readHead();
    bool readStatusLine(const QByteArray &line);
    State takeBody(const char *data, qsizetype size);

    State m_state = State::Head;
    QByteArray m_head;
    QByteArray m_headers;
    QByteArray m_body;
    int m_status = 0;
    qint64 m_contentLength = -1;
    QString m_error;
};

// A reply's body as text: read as UTF-8 when it is valid UTF-8, else as
// Latin-1, so that each of its bytes shows as a character of its own.
QString httpBodyText(const QByteArray &body);

// Where a redirection leads, when it stays on the same host and port: the
// new path, else an empty text. Location may be a path ("/x") or an http
// address of the same host ("http://host[:port]/x").
QString sameHostRedirect(const HttpTarget &target, const QByteArray &location);
