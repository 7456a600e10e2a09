#pragma once

// A blocking FTP client (RFC 959 with SIZE from RFC 3659) on Qt sockets.
//
// Every operation copies the arguments it needs, sends its commands, then
// waits in a nested event loop until the request has ended, so the
// application keeps processing its events meanwhile. The request-done signal
// is emitted before the operation returns. Data connections are active only:
// the client announces a listening socket with PORT and the server connects
// back to it. Connect signals with direct connections; several carry
// references that a slot may change.
//
// The commands and replies of each request are FtpCommandSequence's; this
// class moves bytes and reports.

#include "FtpCommandSequence.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <initializer_list>
#include <memory>
#include <vector>

class FtpDataConnection;
class QEventLoop;
class QIODevice;
class QTcpSocket;
class QTimer;

// How received listing data is handed to displayFile when DisplayFileFlag is set.
enum TFtpDisplayFileMode { ftpLineByLine, ftpBinary };

class TFtpClient : public QObject {
    Q_OBJECT

public:
    explicit TFtpClient(QObject *parent = nullptr);
    ~TFtpClient() override;

    // Session settings.
    QString HostName;
    quint16 Port = 21;
    QString UserName;
    QString PassWord;

    // Request arguments, set before the operation that uses them; each
    // operation works on a copy taken when it is called.
    QString HostDirName;
    QString HostFileName;
    QString LocalFileName;
    QIODevice *LocalStream = nullptr;
    TFtpDisplayFileMode DisplayFileMode = ftpLineByLine;
    bool DisplayFileFlag = false;
    // Passive mode is not supported; the client always uses PORT.
    bool Passive = false;

    // Results, read right after Pwd and Size.
    QString ReplyDirectory;
    qint64 ReplySize = 0;

    // A control or data connection that stays silent this long ends the
    // request as a failure; 0 waits without a limit.
    int idleTimeoutMs() const { return m_idleTimeoutMs; }
    void setIdleTimeoutMs(int ms) { m_idleTimeoutMs = ms; }
    // A reply must be complete this long after its first byte, and within
    // these many lines and bytes; otherwise the request fails and the
    // session closes. A time of 0 sets no time limit.
    int replyTimeLimitMs() const { return m_replyTimeLimitMs; }
    void setReplyTimeLimitMs(int ms) { m_replyTimeLimitMs = ms; }
    int replyLineLimit() const;
    void setReplyLineLimit(int lines);
    qsizetype replyByteLimit() const;
    void setReplyByteLimit(qsizetype bytes);

    // Data bytes moved by the last Dir, Get, Put or Append, however it ended.
    qint64 transferredBytes() const { return m_transferredBytes; }
    // Whether the last request failed on this side (the local file could not
    // be read or written), not by the server or the network.
    bool lastFailureWasLocal() const { return m_lastFailureWasLocal; }
    // Whether the server accepted the command of the last Dir, Get, Put or
    // Append, so that data could flow: after an accepted STOR or APPE the
    // box's file is this transfer's, whole or not.
    bool lastTransferStarted() const { return m_lastTransferStarted; }

    // Back to no request arguments: names empty, no stream, listing data
    // line by line to displayFile.
    void resetRequest();

    bool connected() const;
    bool busy() const;

    // Operations; each returns true when the server accepted the request.
    bool Connect();
    bool Quit();
    bool Cwd();
    bool Pwd();
    bool CDup();
    bool Dir();
    bool Get();
    bool Put();
    bool Append();
    bool Size();
    bool Mkd();
    bool Dele();
    bool Ren();
    bool Quote();
    // Closes the data connection of the running transfer at once.
    void Abort();

Q_SIGNALS:
    void sessionConnected(int errCode);
    void sessionClosed(int errCode);
    void requestDone(TFtpRequest rqType, int errCode);
    void display(QString &msg);
    void error(QString &msg);
    void bgException(const QString &message, bool &canClose);
    // Before every block sent and every chunk received; count is the number
    // of bytes moved so far. Setting abort ends the transfer.
    void progress(qint64 count, bool &abort);
    void displayFile(const QString &line);

private:
    struct Request;

    bool argumentsValid(std::initializer_list<QString> arguments);
    bool refuseWhileBusy();
    bool begin(FtpCommandSequence sequence);
    bool runSingle(TFtpRequest kind, const QByteArray &line);
    bool runTransfer(TFtpRequest kind, const QByteArray &line);
    bool openTransferDevice(Request &request);
    bool openDataPort(Request &request, QByteArray &portLine);
    bool waitForRequest();
    void waitForRunningRequest();
    void abandonRequest();
    void apply(const FtpCommandSequence::Step &step);
    void finishRequest(bool success, int errCode);
    void deliverRequestDone(TFtpRequest request, quint64 serial, bool success, int errCode);
    Request *running(quint64 serial) const;

    void sendCommand(const QByteArray &line);
    void reportError(const QString &message);
    void note(const QString &text);
    void show(const QString &text);
    bool emitProgress(Request &request);
    template <typename Handler>
    void guarded(Handler &&handler);

    void onControlConnected();
    void onControlReadyRead();
    void onControlDisconnected();
    void onControlError();
    void readReplies();
    void updateReplyDeadline();
    void onReplyDeadline();
    void startIdleWatch();
    void onIdleTick();
    void dropSession(const QString &reason);
    void touch() { ++m_activity; }

    void onDataAccepted(qintptr descriptor);
    void onDataReady();
    void receive(quint64 serial);
    bool deliverReceived(Request &request);
    void displayLines(Request &request, const char *data, qint64 size, bool last);
    static void splitLines(QByteArray &rest, const char *data, qint64 size, bool last,
                           QList<QString> &lines);
    void sendUpload(quint64 serial);
    bool refillUpload(Request &request);
    void stopUpload(Request &request);
    void endData(Request &request, bool failed);
    void failTransfer(Request &request);
    void closeData(Request &request);
    void scheduleCollection();
    void collectRetired();

    // Marks a running handler of a data connection.
    class DataSlot {
    public:
        explicit DataSlot(TFtpClient *client);
        ~DataSlot();
        DataSlot(const DataSlot &) = delete;
        DataSlot &operator=(const DataSlot &) = delete;

    private:
        TFtpClient *m_client;
    };

    QTcpSocket *m_control = nullptr;
    QTimer *m_idleTimer = nullptr;
    QTimer *m_replyTimer = nullptr;
    QList<QEventLoop *> m_loops;
    int m_idleTimeoutMs = 120000;
    int m_replyTimeLimitMs = 60000;
    FtpReplyParser m_parser;

    std::unique_ptr<Request> m_request;
    quint64 m_requestSerial = 0;
    quint64 m_doneSerial = 0;
    QHash<quint64, bool> m_succeeded;
    bool m_sessionOpen = false;
    quint64 m_activity = 0;
    quint64 m_activitySeen = 0;
    int m_silentMs = 0;
    qint64 m_transferredBytes = 0;
    bool m_lastFailureWasLocal = false;
    bool m_lastTransferStarted = false;
    std::vector<std::unique_ptr<FtpDataConnection>> m_retired;
    int m_dataSlotDepth = 0;
};

// Empties the client's request arguments when it goes, however the scope
// ends: a name set for one request must not reach the next one, which may
// be another feature's listing or delete.
class FtpRequestScope {
public:
    explicit FtpRequestScope(TFtpClient &client) : m_client(client) {}
    ~FtpRequestScope() { m_client.resetRequest(); }
    FtpRequestScope(const FtpRequestScope &) = delete;
    FtpRequestScope &operator=(const FtpRequestScope &) = delete;

private:
    TFtpClient &m_client;
};

// Single requests with their arguments; no argument is left set on the
// client afterwards, however the request ends.
bool ftpChangeFolder(TFtpClient &client, const QString &folder);
bool ftpDelete(TFtpClient &client, const QString &name);
bool ftpMakeFolder(TFtpClient &client, const QString &name);
bool ftpRename(TFtpClient &client, const QString &from, const QString &to);
bool ftpQuote(TFtpClient &client, const QString &line);
// The byte count SIZE gives for the file, or -1 when the box gave none.
qint64 ftpFileSize(TFtpClient &client, const QString &name);
