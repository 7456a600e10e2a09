#pragma once

// A blocking FTP client (RFC 959 with SIZE from RFC 3659) on Qt sockets.
//
// Every operation sends its commands, then waits in a nested event loop until
// the request has ended, so the application keeps processing its events
// meanwhile. The request-done signal is emitted before the operation returns.
// Data connections are active only: the client announces a listening socket
// with PORT and the server connects back to it. Connect signals with direct
// connections; several carry references that a slot may change.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QEventLoop;
class QFile;
class QIODevice;
class QTcpServer;
class QTcpSocket;
class QTimer;

// Kinds of request, as passed to requestDone.
enum TFtpRequest {
    ftpNone = 0,
    ftpConnectAsync = 1,
    ftpQuitAsync = 3,
    ftpCwdAsync = 4,
    ftpPwdAsync = 5,
    ftpDirAsync = 7,
    ftpGetAsync = 9,
    ftpPutAsync = 12,
    ftpAppendAsync = 14,
    ftpSizeAsync = 18,
    ftpMkdAsync = 20,
    ftpDeleAsync = 22,
    ftpRenAsync = 24,
    ftpQuoteAsync = 26,
    ftpCDupAsync = 34,
};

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

    // Request arguments, set before the operation that uses them.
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

    bool connected() const;
    bool busy() const { return m_request != ftpNone; }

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
    using ReplyHandler = std::function<void(int code, const QString &text)>;

    bool beginRequest(TFtpRequest request);
    bool waitForRequest();
    void waitForRunningRequest();
    void waitUntil(const std::function<bool()> &done);
    void wake();
    void driveNestedTransfer();
    void finishRequest(bool success, int errCode);
    void abandonRequest();
    void deliverRequestDone(TFtpRequest request, quint64 serial, bool success, int errCode);

    bool startSimple(TFtpRequest request, const QString &command,
                     const std::function<bool(int code, const QString &text)> &accept);
    bool startTransfer(TFtpRequest request, const QString &command);
    bool openTransferDevice(TFtpRequest request);
    void sendCommand(const QString &line, const ReplyHandler &onReply);
    bool argumentsValid(std::initializer_list<QString> arguments);

    void reportError(const QString &message);
    void note(const QString &text);
    void show(const QString &text);
    bool emitProgress(qint64 count);
    template <typename Handler>
    void guarded(Handler &&handler);

    void onControlConnected();
    void onControlReadyRead();
    void onControlDisconnected();
    void onControlError();
    void handleReplyLine(const QString &line);
    void onDataConnection();
    void onDataReadyRead();
    void onDataDisconnected();
    void onIdleTimeout();
    void dropSession(const QString &reason);
    void pumpUpload();
    void flushSendBuffer();
    void abortData();
    void failTransfer();
    void closeData();
    void retire(QObject *object);
    void scheduleCollection();
    void collectRetired();

    // Marks a running slot of a data connection.
    class DataSlot {
    public:
        explicit DataSlot(TFtpClient *client);
        ~DataSlot();
        DataSlot(const DataSlot &) = delete;
        DataSlot &operator=(const DataSlot &) = delete;

    private:
        TFtpClient *m_client;
    };
    void checkTransferDone();
    void deliverReceived(const char *data, qint64 size);
    void displayLine(const QByteArray &line);
    void touch();

    QTcpSocket *m_control = nullptr;
    QTcpServer *m_listener = nullptr;
    QPointer<QTcpSocket> m_data;
    QTimer *m_idleTimer = nullptr;
    QList<QEventLoop *> m_loops;
    int m_idleTimeoutMs = 120000;

    TFtpRequest m_request = ftpNone;
    bool m_requestFinished = false;
    quint64 m_requestSerial = 0;
    quint64 m_doneSerial = 0;
    QHash<quint64, bool> m_succeeded;
    bool m_sessionOpen = false;

    QByteArray m_controlBuffer;
    int m_multiLineCode = 0;
    ReplyHandler m_onReply;

    bool m_sending = false;
    QIODevice *m_transferDevice = nullptr;
    QFile *m_ownFile = nullptr;
    qint64 m_transferCount = 0;
    int m_transferReply = 0;
    bool m_transferStarted = false;
    bool m_dataDone = false;
    bool m_sourceDrained = false;
    bool m_aborted = false;
    bool m_localFailure = false;
    int m_progressDepth = 0;
    int m_dataSlotDepth = 0;
    QList<QObject *> m_retired;
    QElapsedTimer m_activity;
    QByteArray m_lineRest;
    QByteArray m_sendBuffer;
};
