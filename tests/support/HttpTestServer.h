#pragma once

// A small HTTP server for the web page tests, on 127.0.0.1 only. Each request
// gets a tiny titled page: the page set for its path, else the default page
// when one is set, else 404. One request a connection (HTTP/1.0).

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class HttpTestServer : public QTcpServer {
public:
    HttpTestServer();

    // Listens at a free port of 127.0.0.1.
    bool start();
    // "127.0.0.1:<port>"
    QString address() const;

    void setPage(const QString &path, const QString &title);
    void setDefaultPage(const QString &title);
    // A reply of its own for a path: the status line's code and reason
    // ("302 Found"), the body, and header lines each ending in CR LF.
    void setReply(const QString &path, const QByteArray &status, const QByteArray &body,
                  const QByteArray &headers = QByteArray());
    // Silent: every request is read and none is answered.
    void setSilent(bool silent) { m_silent = silent; }
    // Every reply goes out one byte each intervalMs; 0 sends it at once.
    void setTrickle(int intervalMs) { m_trickleMs = intervalMs; }

    // The path of every request so far, in order.
    QStringList paths() const { return m_paths; }
    // The head of every request so far (request line and headers), in order.
    QList<QByteArray> heads() const { return m_heads; }
    // The requests answered with a page.
    int pageRequests() const { return m_pageRequests; }

private:
    void acceptAll();
    void answer(QTcpSocket *socket);
    QByteArray replyTo(const QString &path);
    void send(QTcpSocket *socket, const QByteArray &reply);

    struct Reply {
        QByteArray status, body, headers;
    };

    QHash<QString, QString> m_titles;
    QHash<QString, Reply> m_replies;
    QList<QByteArray> m_heads;
    bool m_silent = false;
    int m_trickleMs = 0;
    QString m_defaultTitle;
    QStringList m_paths;
    int m_pageRequests = 0;
};
