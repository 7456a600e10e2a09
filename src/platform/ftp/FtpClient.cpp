#include "FtpClient.h"

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <exception>
#include <utility>

namespace {

// Block sizes of the data connection: uploads go out in blocks of one
// Ethernet payload, downloads are read in chunks of at most this size.
constexpr qint64 SendBlockSize = 1460;
constexpr qint64 ReceiveChunkSize = 4096;
constexpr qint64 ReceiveBufferLimit = 1024 * 1024;
constexpr qsizetype ReplyLineLimit = 64 * 1024;
// Bytes queued in the data socket before the client waits for them to leave:
// enough to keep the connection busy, and independent of the file size.
constexpr qint64 SendWindow = 4 * 1024 * 1024;
constexpr qint64 SendBatch = 512 * 1024;

constexpr int LocalFailure = 1;
// Exit code of the client's own wake-ups of its waiting loops.
constexpr int WakeCode = 0x46545057;

const char *const NotReadyText = "FTP component not ready";
const char *const AlreadyConnectedText = "FTP component already connected";

bool isPositive(int code) {
    return code >= 200 && code < 300;
}

// The folder inside the quotes of a 257 reply; embedded quotes are doubled.
bool quotedDirectory(const QString &text, QString &directory) {
    const int open = text.indexOf(QLatin1Char('"'));
    if (open < 0)
        return false;
    QString result;
    for (int i = open + 1; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('"')) {
            result += text.at(i);
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            result += QLatin1Char('"');
            ++i;
            continue;
        }
        directory = result;
        return true;
    }
    return false;
}

} // namespace

// Handlers run from socket events; an exception must not unwind the event
// loop, so it is handed to bgException. A handler that sets canClose ends the
// session.
template <typename Handler>
void TFtpClient::guarded(Handler &&handler) {
    QString message;
    try {
        handler();
        return;
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown exception");
    }
    bool canClose = false;
    try {
        Q_EMIT bgException(message, canClose);
    } catch (...) {
    }
    if (canClose)
        m_control->abort();
}

TFtpClient::TFtpClient(QObject *parent)
    : QObject(parent), m_control(new QTcpSocket(this)), m_idleTimer(new QTimer(this)) {
    // Checks the silence of the connections a few times per limit.
    m_idleTimer->setInterval(250);
    connect(m_idleTimer, &QTimer::timeout, this, &TFtpClient::onIdleTimeout);
    connect(m_control, &QTcpSocket::connected, this, &TFtpClient::onControlConnected);
    connect(m_control, &QTcpSocket::readyRead, this, &TFtpClient::onControlReadyRead);
    connect(m_control, &QTcpSocket::disconnected, this, &TFtpClient::onControlDisconnected);
    connect(m_control, &QTcpSocket::errorOccurred, this, &TFtpClient::onControlError);
}

TFtpClient::~TFtpClient() {
    m_control->disconnect(this);
    closeData();
    qDeleteAll(std::exchange(m_retired, {}));
}

bool TFtpClient::connected() const {
    return m_control->state() == QAbstractSocket::ConnectedState;
}

// ---------------------------------------------------------------------------
// Operations

bool TFtpClient::Connect() {
    if (busy()) {
        reportError(QString::fromLatin1(NotReadyText));
        waitForRunningRequest();
        return false;
    }
    if (m_control->state() != QAbstractSocket::UnconnectedState) {
        reportError(QString::fromLatin1(AlreadyConnectedText));
        return false;
    }
    if (PassWord.isEmpty()) {
        reportError(QStringLiteral("Password is empty"));
        return false;
    }
    if (!argumentsValid({UserName, PassWord}))
        return false;
    m_request = ftpConnectAsync;
    ++m_requestSerial;
    m_requestFinished = false;
    m_localFailure = false;
    m_controlBuffer.clear();
    m_multiLineCode = 0;
    // The greeting is the first reply; login follows it.
    m_onReply = [this](int code, const QString &) {
        if (code != 220)
            return finishRequest(false, code);
        guarded([this] { Q_EMIT sessionConnected(0); });
        sendCommand(QStringLiteral("USER ") + UserName, [this](int code, const QString &) {
            if (code != 331)
                return finishRequest(isPositive(code), code);
            sendCommand(QStringLiteral("PASS ") + PassWord, [this](int code, const QString &) {
                finishRequest(isPositive(code), code);
            });
        });
    };
    note(QStringLiteral("Connecting to %1:%2").arg(HostName).arg(Port));
    touch();
    m_idleTimer->start();
    m_control->connectToHost(HostName, Port);
    return waitForRequest();
}

bool TFtpClient::Quit() {
    return startSimple(ftpQuitAsync, QStringLiteral("QUIT"), [this](int code, const QString &) {
        m_control->disconnectFromHost();
        return isPositive(code);
    });
}

bool TFtpClient::Cwd() {
    if (!busy() && connected() && HostDirName.isEmpty()) {
        reportError(QStringLiteral("Folder name is empty"));
        return false;
    }
    if (!argumentsValid({HostDirName}))
        return false;
    return startSimple(ftpCwdAsync, QStringLiteral("CWD ") + HostDirName,
                       [](int code, const QString &) { return isPositive(code); });
}

bool TFtpClient::Pwd() {
    return startSimple(ftpPwdAsync, QStringLiteral("PWD"), [this](int code, const QString &text) {
        return code == 257 && quotedDirectory(text, ReplyDirectory);
    });
}

bool TFtpClient::CDup() {
    return startSimple(ftpCDupAsync, QStringLiteral("CDUP"),
                       [](int code, const QString &) { return isPositive(code); });
}

bool TFtpClient::Dir() {
    if (!argumentsValid({HostFileName}))
        return false;
    QString command = QStringLiteral("LIST");
    if (!HostFileName.isEmpty())
        command += QLatin1Char(' ') + HostFileName;
    return startTransfer(ftpDirAsync, command);
}

bool TFtpClient::Get() {
    if (!argumentsValid({HostFileName}))
        return false;
    return startTransfer(ftpGetAsync, QStringLiteral("RETR ") + HostFileName);
}

bool TFtpClient::Put() {
    if (!argumentsValid({HostFileName}))
        return false;
    return startTransfer(ftpPutAsync, QStringLiteral("STOR ") + HostFileName);
}

bool TFtpClient::Append() {
    if (!argumentsValid({HostFileName}))
        return false;
    return startTransfer(ftpAppendAsync, QStringLiteral("APPE ") + HostFileName);
}

bool TFtpClient::Size() {
    if (!argumentsValid({HostFileName}))
        return false;
    if (!busy())
        ReplySize = 0;
    return startSimple(ftpSizeAsync, QStringLiteral("SIZE ") + HostFileName,
                       [this](int code, const QString &text) {
                           if (code != 213)
                               return false;
                           bool ok = false;
                           const qint64 size = text.mid(4).trimmed().toLongLong(&ok);
                           if (ok)
                               ReplySize = size;
                           return ok;
                       });
}

bool TFtpClient::Mkd() {
    if (!argumentsValid({HostFileName}))
        return false;
    return startSimple(ftpMkdAsync, QStringLiteral("MKD ") + HostFileName,
                       [](int code, const QString &) { return isPositive(code); });
}

bool TFtpClient::Dele() {
    if (!argumentsValid({HostFileName}))
        return false;
    return startSimple(ftpDeleAsync, QStringLiteral("DELE ") + HostFileName,
                       [](int code, const QString &) { return isPositive(code); });
}

bool TFtpClient::Ren() {
    if (!argumentsValid({HostFileName, LocalFileName}))
        return false;
    if (!beginRequest(ftpRenAsync))
        return false;
    const QString newName = LocalFileName;
    sendCommand(QStringLiteral("RNFR ") + HostFileName, [this, newName](int code, const QString &) {
        if (code != 350)
            return finishRequest(false, code);
        sendCommand(QStringLiteral("RNTO ") + newName,
                    [this](int code, const QString &) { finishRequest(isPositive(code), code); });
    });
    return waitForRequest();
}

bool TFtpClient::Quote() {
    if (!argumentsValid({LocalFileName}))
        return false;
    return startSimple(ftpQuoteAsync, LocalFileName,
                       [](int code, const QString &) { return code < 400; });
}

void TFtpClient::Abort() {
    if (!m_data && !m_listener)
        return;
    if (!m_aborted)
        note(QStringLiteral("Abort requested, closing the data connection"));
    m_aborted = true;
    abortData();
}

// ---------------------------------------------------------------------------
// Request life cycle

bool TFtpClient::beginRequest(TFtpRequest request) {
    if (busy()) {
        reportError(QString::fromLatin1(NotReadyText));
        waitForRunningRequest();
        return false;
    }
    if (!connected()) {
        reportError(QStringLiteral("FTP component not connected"));
        return false;
    }
    m_request = request;
    ++m_requestSerial;
    m_requestFinished = false;
    m_localFailure = false;
    touch();
    m_idleTimer->start();
    return true;
}

// Waits for the running request, including the delivery of its request-done
// signal; returns its outcome.
bool TFtpClient::waitForRequest() {
    const quint64 serial = m_requestSerial;
    waitForRunningRequest();
    return m_succeeded.take(serial);
}

void TFtpClient::waitForRunningRequest() {
    if (!busy())
        return;
    const quint64 serial = m_requestSerial;
    waitUntil([this, serial] { return m_doneSerial >= serial; });
}

void TFtpClient::waitUntil(const std::function<bool()> &done) {
    // A wait that starts inside a progress handler runs inside a socket's own
    // signal, which Qt does not emit again meanwhile; the transfer is driven
    // from a timer instead.
    QTimer drive;
    drive.setInterval(5);
    connect(&drive, &QTimer::timeout, this, &TFtpClient::driveNestedTransfer);
    if (m_progressDepth > 0)
        drive.start();
    while (!done()) {
        QEventLoop loop;
        m_loops.append(&loop);
        const int exitCode = loop.exec();
        m_loops.removeOne(&loop);
        // Any other end of the loop means the application is quitting: its
        // event loops no longer run, so the request cannot end any more.
        if (exitCode != WakeCode)
            return abandonRequest();
    }
}

void TFtpClient::abandonRequest() {
    if (!busy())
        return;
    note(QStringLiteral("Request abandoned: the application is quitting"));
    m_requestFinished = true;
    m_onReply = nullptr;
    m_idleTimer->stop();
    closeData();
    m_request = ftpNone;
    m_doneSerial = m_requestSerial;
    m_control->abort();
}

void TFtpClient::driveNestedTransfer() {
    if (m_control->bytesAvailable() > 0)
        onControlReadyRead();
    if (!m_data || m_requestFinished)
        return;
    if (m_sending)
        pumpUpload();
    else if (m_data->bytesAvailable() > 0)
        onDataReadyRead();
}

void TFtpClient::wake() {
    for (QEventLoop *loop : std::as_const(m_loops))
        loop->exit(WakeCode);
}

// Ends the running request. The request-done signal is delivered from the
// event loop, so that its handlers may start the next request at once.
void TFtpClient::finishRequest(bool success, int errCode) {
    if (!busy() || m_requestFinished)
        return;
    m_requestFinished = true;
    m_onReply = nullptr;
    m_idleTimer->stop();
    closeData();
    const TFtpRequest request = m_request;
    const int code = success ? 0 : (errCode ? errCode : LocalFailure);
    const quint64 serial = m_requestSerial;
    QMetaObject::invokeMethod(
        this, [=] { deliverRequestDone(request, serial, success, code); }, Qt::QueuedConnection);
}

void TFtpClient::deliverRequestDone(TFtpRequest request, quint64 serial, bool success,
                                    int errCode) {
    if (serial <= m_doneSerial)
        return;
    m_request = ftpNone;
    m_doneSerial = serial;
    // Kept for the waiting call: a request started by a handler below must
    // not change the outcome that this call returns.
    m_succeeded.insert(serial, success);
    wake();
    guarded([this, request, errCode] { Q_EMIT requestDone(request, errCode); });
}

bool TFtpClient::startSimple(TFtpRequest request, const QString &command,
                             const std::function<bool(int code, const QString &text)> &accept) {
    if (!beginRequest(request))
        return false;
    sendCommand(command, [this, accept](int code, const QString &text) {
        finishRequest(accept(code, text), code);
    });
    return waitForRequest();
}

bool TFtpClient::startTransfer(TFtpRequest request, const QString &command) {
    if (!beginRequest(request))
        return false;
    m_sending = request == ftpPutAsync || request == ftpAppendAsync;
    m_transferCount = 0;
    m_transferReply = 0;
    m_transferStarted = false;
    m_sendBuffer.resize(0);
    m_dataDone = false;
    m_sourceDrained = false;
    m_aborted = false;
    m_lineRest.clear();
    if (!openTransferDevice(request)) {
        finishRequest(false, LocalFailure);
        return waitForRequest();
    }

    bool isIPv4 = false;
    const quint32 local = m_control->localAddress().toIPv4Address(&isIPv4);
    m_listener = new QTcpServer(this);
    if (!isIPv4 || !m_listener->listen(m_control->localAddress(), 0)) {
        reportError(QStringLiteral("Cannot open a data port for the active data connection"));
        finishRequest(false, LocalFailure);
        return waitForRequest();
    }
    connect(m_listener, &QTcpServer::newConnection, this, &TFtpClient::onDataConnection);
    const quint16 port = m_listener->serverPort();
    const QString portCommand = QStringLiteral("PORT %1,%2,%3,%4,%5,%6")
                                    .arg((local >> 24) & 0xff)
                                    .arg((local >> 16) & 0xff)
                                    .arg((local >> 8) & 0xff)
                                    .arg(local & 0xff)
                                    .arg(port >> 8)
                                    .arg(port & 0xff);

    sendCommand(portCommand, [this, command](int code, const QString &) {
        if (!isPositive(code))
            return finishRequest(false, code);
        sendCommand(command, [this](int code, const QString &) {
            if (code < 200) {
                // Some servers connect at PORT already; data flows only now.
                m_transferStarted = true;
                return pumpUpload();
            }
            if (code >= 300)
                return finishRequest(false, code);
            m_transferReply = code;
            checkTransferDone();
        });
    });
    return waitForRequest();
}

bool TFtpClient::openTransferDevice(TFtpRequest request) {
    m_transferDevice = LocalStream;
    if (m_transferDevice || (request == ftpDirAsync && LocalFileName.isEmpty()))
        return true;
    if (LocalFileName.isEmpty()) {
        reportError(QStringLiteral("No local file given"));
        return false;
    }
    m_ownFile = new QFile(LocalFileName, this);
    const QIODevice::OpenMode mode =
        m_sending ? QIODevice::ReadOnly : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!m_ownFile->open(mode)) {
        reportError(
            QStringLiteral("Cannot open %1: %2").arg(LocalFileName, m_ownFile->errorString()));
        delete m_ownFile;
        m_ownFile = nullptr;
        return false;
    }
    m_transferDevice = m_ownFile;
    return true;
}

void TFtpClient::sendCommand(const QString &line, const ReplyHandler &onReply) {
    m_onReply = onReply;
    if (line.startsWith(QLatin1String("PASS "), Qt::CaseInsensitive))
        show(QStringLiteral("> PASS ********"));
    else
        show(QStringLiteral("> ") + line);
    m_control->write(line.toUtf8() + "\r\n");
    touch();
}

// A line break inside an argument would start a command of its own.
bool TFtpClient::argumentsValid(std::initializer_list<QString> arguments) {
    for (const QString &argument : arguments) {
        if (argument.contains(QLatin1Char('\r')) || argument.contains(QLatin1Char('\n')) ||
            argument.contains(QChar(0))) {
            reportError(QStringLiteral("Command argument contains a line break; not sent"));
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Events

void TFtpClient::reportError(const QString &message) {
    QString text = message;
    guarded([this, &text] { Q_EMIT error(text); });
}

void TFtpClient::note(const QString &text) {
    show(QStringLiteral("! ") + text);
}

void TFtpClient::show(const QString &text) {
    QString message = text;
    guarded([this, &message] { Q_EMIT display(message); });
}

// Reports progress; true when the handler asked for the transfer to stop.
bool TFtpClient::emitProgress(qint64 count) {
    bool abort = false;
    ++m_progressDepth;
    guarded([this, count, &abort] { Q_EMIT progress(count, abort); });
    --m_progressDepth;
    if (abort && !m_aborted) {
        m_aborted = true;
        note(QStringLiteral("Abort requested, closing the data connection"));
    }
    return m_aborted;
}

// ---------------------------------------------------------------------------
// Control connection

void TFtpClient::onControlConnected() {
    m_sessionOpen = true;
    touch();
}

void TFtpClient::onControlReadyRead() {
    touch();
    m_controlBuffer += m_control->readAll();
    int end;
    while ((end = m_controlBuffer.indexOf('\n')) >= 0) {
        QByteArray line = m_controlBuffer.left(end);
        m_controlBuffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        handleReplyLine(QString::fromUtf8(line));
    }
    // Bounds what a server sending no line end can make the client hold.
    if (m_controlBuffer.size() > ReplyLineLimit) {
        m_controlBuffer.clear();
        dropSession(QStringLiteral("Reply line longer than %1 bytes").arg(ReplyLineLimit));
    }
}

// A reply is one line "nnn text", or lines from "nnn-text" to "nnn text".
void TFtpClient::handleReplyLine(const QString &line) {
    show(QStringLiteral("< ") + line);
    bool isCode = false;
    const int code = line.left(3).toInt(&isCode);
    isCode = isCode && line.size() >= 3 && line.at(0).isDigit() && line.at(1).isDigit() &&
             line.at(2).isDigit();
    const QChar separator = line.size() > 3 ? line.at(3) : QLatin1Char(' ');
    if (m_multiLineCode) {
        if (!isCode || code != m_multiLineCode || separator != QLatin1Char(' '))
            return;
        m_multiLineCode = 0;
    } else if (!isCode) {
        return;
    } else if (separator == QLatin1Char('-')) {
        m_multiLineCode = code;
        return;
    }
    if (m_onReply && !m_requestFinished) {
        const ReplyHandler handler = m_onReply;
        handler(code, line);
    }
}

void TFtpClient::onControlDisconnected() {
    if (m_control->bytesAvailable() > 0)
        onControlReadyRead();
    const bool wasOpen = m_sessionOpen;
    m_sessionOpen = false;
    m_multiLineCode = 0;
    if (busy() && !m_requestFinished) {
        if (m_request == ftpQuitAsync)
            finishRequest(true, 0);
        else {
            note(QStringLiteral("Control connection closed"));
            finishRequest(false, LocalFailure);
        }
    }
    if (wasOpen)
        guarded([this] { Q_EMIT sessionClosed(0); });
}

void TFtpClient::onControlError() {
    if (m_sessionOpen)
        return;
    // Failed to connect at all: no session was opened.
    note(m_control->errorString());
    if (busy() && !m_requestFinished)
        finishRequest(false, LocalFailure);
}

void TFtpClient::onIdleTimeout() {
    if (!busy() || m_requestFinished || m_idleTimeoutMs <= 0 ||
        m_activity.elapsed() < m_idleTimeoutMs)
        return;
    dropSession(
        QStringLiteral("No answer from the server within %1 s").arg(m_idleTimeoutMs / 1000.0));
}

// The reply stream is out of step now; only a new session can recover.
void TFtpClient::dropSession(const QString &reason) {
    note(reason);
    finishRequest(false, LocalFailure);
    m_control->abort();
    if (m_sessionOpen)
        onControlDisconnected();
}

void TFtpClient::touch() {
    m_activity.start();
}

// ---------------------------------------------------------------------------
// Data connection

void TFtpClient::onDataConnection() {
    const DataSlot slot(this);
    while (m_listener && m_listener->hasPendingConnections()) {
        QTcpSocket *socket = m_listener->nextPendingConnection();
        const bool fromServer = socket->peerAddress().isEqual(m_control->peerAddress(),
                                                              QHostAddress::ConvertV4MappedToIPv4);
        if (m_data || !fromServer) {
            note(QStringLiteral("Refused a data connection from %1")
                     .arg(socket->peerAddress().toString()));
            socket->abort();
            retire(socket);
            continue;
        }
        m_data = socket;
        // Bounds what waits in memory while a handler holds up the reading.
        socket->setReadBufferSize(ReceiveBufferLimit);
        socket->setParent(this);
        note(QStringLiteral("Data connection from %1:%2")
                 .arg(socket->peerAddress().toString())
                 .arg(socket->peerPort()));
        connect(socket, &QTcpSocket::readyRead, this, &TFtpClient::onDataReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, &TFtpClient::onDataDisconnected);
        connect(socket, &QTcpSocket::bytesWritten, this, [this] {
            const DataSlot slot(this);
            touch();
            pumpUpload();
        });
        touch();
        if (m_sending)
            pumpUpload();
        else if (socket->bytesAvailable() > 0)
            onDataReadyRead();
    }
    if (m_data && m_listener) {
        m_listener->close();
        retire(m_listener);
        m_listener = nullptr;
    }
}

void TFtpClient::onDataReadyRead() {
    if (m_sending)
        return;
    const DataSlot slot(this);
    char chunk[ReceiveChunkSize];
    while (m_data && m_data->bytesAvailable() > 0) {
        if (emitProgress(m_transferCount))
            return abortData();
        if (!m_data)
            return;
        const qint64 size = m_data->read(chunk, sizeof chunk);
        if (size <= 0)
            break;
        touch();
        deliverReceived(chunk, size);
        if (!m_data)
            return;
        m_transferCount += size;
    }
}

void TFtpClient::deliverReceived(const char *data, qint64 size) {
    if (m_transferDevice && m_transferDevice->write(data, size) != size) {
        reportError(QStringLiteral("Cannot write the received data: %1")
                        .arg(m_transferDevice->errorString()));
        failTransfer();
        return;
    }
    if (!DisplayFileFlag)
        return;
    if (DisplayFileMode == ftpBinary) {
        const QString text = QString::fromLatin1(data, size);
        guarded([this, &text] { Q_EMIT displayFile(text); });
        return;
    }
    m_lineRest.append(data, size);
    int end;
    while ((end = m_lineRest.indexOf('\n')) >= 0) {
        QByteArray line = m_lineRest.left(end);
        m_lineRest.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        displayLine(line);
    }
    // Data without line ends is handed on in pieces, never held whole.
    if (m_lineRest.size() > ReplyLineLimit)
        displayLine(std::exchange(m_lineRest, {}));
}

void TFtpClient::displayLine(const QByteArray &line) {
    const QString text = QString::fromUtf8(line);
    guarded([this, &text] { Q_EMIT displayFile(text); });
}

void TFtpClient::pumpUpload() {
    if (!m_sending || !m_transferStarted || !m_data || m_sourceDrained || m_requestFinished ||
        m_data->state() != QAbstractSocket::ConnectedState)
        return;
    while (m_data && m_data->bytesToWrite() < SendWindow) {
        if (emitProgress(m_transferCount))
            return abortData();
        if (!m_data || m_requestFinished)
            return;
        const qint64 held = m_sendBuffer.size();
        m_sendBuffer.resize(held + SendBlockSize);
        const qint64 size = m_transferDevice->read(m_sendBuffer.data() + held, SendBlockSize);
        m_sendBuffer.resize(held + qMax<qint64>(size, 0));
        if (size < 0) {
            reportError(QStringLiteral("Cannot read the local file: %1")
                            .arg(m_transferDevice->errorString()));
            failTransfer();
            return;
        }
        if (size == 0) {
            // Closing the data connection marks the end of the file.
            m_sourceDrained = true;
            flushSendBuffer();
            m_data->disconnectFromHost();
            return;
        }
        m_transferCount += size;
        if (m_sendBuffer.size() >= SendBatch)
            flushSendBuffer();
    }
}

// Blocks go to the socket in batches: one large write leaves the socket as
// one large segment run, which keeps the per-packet cost of both ends low.
void TFtpClient::flushSendBuffer() {
    if (m_data && !m_sendBuffer.isEmpty())
        m_data->write(m_sendBuffer.constData(), m_sendBuffer.size());
    m_sendBuffer.resize(0);
}

// Ends the data connection at once. Bytes already handed to an upload
// socket still go out first, so the server keeps exactly what was counted.
void TFtpClient::abortData() {
    if (m_listener) {
        m_listener->close();
        retire(m_listener);
        m_listener = nullptr;
    }
    m_sourceDrained = true;
    if (m_data && m_sending) {
        // Done once the counted bytes have left: see onDataDisconnected.
        flushSendBuffer();
        m_data->disconnectFromHost();
        return;
    }
    m_dataDone = true;
    if (m_data) {
        QTcpSocket *socket = m_data;
        m_data = nullptr;
        socket->abort();
        retire(socket);
    }
    checkTransferDone();
}

// A local failure during a transfer: the data connection is cut, and the
// request ends with the server's final reply so that no late reply is taken
// for the answer to the next command.
void TFtpClient::failTransfer() {
    m_localFailure = true;
    abortData();
}

void TFtpClient::onDataDisconnected() {
    const DataSlot slot(this);
    if (m_data && !m_sending && m_data->bytesAvailable() > 0)
        onDataReadyRead();
    // The last line may end without a line end.
    if (!m_sending && DisplayFileFlag && DisplayFileMode == ftpLineByLine && !m_lineRest.isEmpty())
        displayLine(std::exchange(m_lineRest, {}));
    if (m_data) {
        QTcpSocket *socket = m_data;
        m_data = nullptr;
        retire(socket);
    }
    m_dataDone = true;
    if (m_sending && !m_sourceDrained && !m_aborted) {
        note(QStringLiteral("Data connection closed by the server"));
        m_sourceDrained = true;
        // The server holds only part of the file, whatever its reply says.
        m_localFailure = true;
    }
    checkTransferDone();
}

// A data socket or listener may still be emitting the signal whose handler
// ended it, with a nested wait in between. It is deleted from the event loop,
// once no slot of a data connection is running.
void TFtpClient::retire(QObject *object) {
    object->disconnect(this);
    m_retired.append(object);
    if (m_dataSlotDepth == 0)
        scheduleCollection();
}

void TFtpClient::scheduleCollection() {
    QMetaObject::invokeMethod(this, &TFtpClient::collectRetired, Qt::QueuedConnection);
}

void TFtpClient::collectRetired() {
    if (m_dataSlotDepth > 0)
        return;
    qDeleteAll(std::exchange(m_retired, {}));
}

TFtpClient::DataSlot::DataSlot(TFtpClient *client) : m_client(client) {
    ++m_client->m_dataSlotDepth;
}

TFtpClient::DataSlot::~DataSlot() {
    if (--m_client->m_dataSlotDepth == 0 && !m_client->m_retired.isEmpty())
        m_client->scheduleCollection();
}

void TFtpClient::checkTransferDone() {
    if (!busy() || m_requestFinished || !m_transferReply || !m_dataDone)
        return;
    finishRequest(!m_localFailure, LocalFailure);
}

void TFtpClient::closeData() {
    if (m_listener) {
        m_listener->close();
        retire(m_listener);
        m_listener = nullptr;
    }
    if (m_data) {
        QTcpSocket *socket = m_data;
        m_data = nullptr;
        socket->abort();
        retire(socket);
    }
    if (m_ownFile) {
        m_ownFile->close();
        delete m_ownFile;
        m_ownFile = nullptr;
    }
    m_transferDevice = nullptr;
    m_sending = false;
}
