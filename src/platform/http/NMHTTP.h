#pragma once

// A blocking HTTP/1.0 client on Qt sockets for the box's web interface.
//
// Get sends one GET without credentials and waits in a nested event loop
// until the reply has arrived, so the application keeps processing its
// events meanwhile. Before Get returns it has emitted exactly one of
// success (a status below 299; Body holds the reply's body) and failure (any
// other status, or a reply that is not HTTP). Redirections (300 to 302) on
// the same host and port are followed. When no connection can be made, the
// box stays silent for the silence limit, or the whole request (redirections
// included) outlasts the overall limit, Get throws std::runtime_error and
// emits nothing. The overall limit ends a box that keeps trickling bytes,
// which the silence limit alone would wait for without end.

#include <QObject>
#include <QString>

#include "HttpReply.h"

class QDeadlineTimer;
class QEventLoop;

// The kind of request, as passed to the events.
enum THttpCommand { CmdGET = 0 };

class TNMHTTP : public QObject {
    Q_OBJECT

public:
    explicit TNMHTTP(QObject *parent = nullptr);
    ~TNMHTTP() override;

    // 0 means the default port, 80.
    quint16 Port = 0;
    // The body of the last successful reply, as text.
    QString Body;

    // A connection that stays silent this long ends the request with an
    // error.
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // A request not answered in full this long after it began ends with an
    // error of its own, however steadily its bytes arrive.
    int totalLimitMs() const { return m_totalLimitMs; }
    void setTotalLimitMs(int ms) { m_totalLimitMs = ms; }

    bool busy() const { return m_busy; }

    // url: the host, optionally ":port", directly followed by the path.
    void Get(const QString &url);

Q_SIGNALS:
    void success(THttpCommand cmd);
    void failure(THttpCommand cmd);

private:
    enum class Outcome { Reply, ConnectError, Timeout, Abandoned };

    Outcome exchange(const HttpTarget &target, const QDeadlineTimer &deadline,
                     HttpReplyReader &reader, QString &error);
    void wake(Outcome outcome);

    int m_timeoutMs = 15000;
    int m_totalLimitMs = 60000;
    bool m_busy = false;
    QEventLoop *m_loop = nullptr;
    Outcome m_outcome = Outcome::Reply;
};
