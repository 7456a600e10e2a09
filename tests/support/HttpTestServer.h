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

    // The path of every request so far, in order.
    QStringList paths() const { return m_paths; }
    // The requests answered with a page.
    int pageRequests() const { return m_pageRequests; }

private:
    void acceptAll();
    void answer(QTcpSocket *socket);

    QHash<QString, QString> m_titles;
    QString m_defaultTitle;
    QStringList m_paths;
    int m_pageRequests = 0;
};
