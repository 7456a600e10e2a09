#include "FtpClient.h"

#include "FtpDataConnection.h"
#include "FtpText.h"

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <exception>
#include <utility>

namespace {

// The data-block rules: a progress report before every upload block of one
// Ethernet payload, and before every received chunk of at most 4096 bytes.
constexpr qint64 SendBlockSize = 1460;
constexpr qint64 ReceiveChunkSize = 4096;
// The sockets and the local file are read and written in buffers this
// large; the reports run over the blocks inside them.
constexpr qint64 ReceiveBufferSize = 256 * 1024;
constexpr qint64 SendBufferSize = SendBlockSize * 720;
constexpr qsizetype ListingLineLimit = 64 * 1024;
constexpr qint64 ControlReadBufferSize = 256 * 1024;
// Exit code of the client's own wake-ups of its waiting loops.
constexpr int WakeCode = 0x46545057;

const char *const NotReadyText = "FTP component not ready";
const char *const AlreadyConnectedText = "FTP component already connected";

QString faultText(FtpReplyParser::Fault fault, const FtpReplyParser::Limits &limits) {
    switch (fault) {
    case FtpReplyParser::Fault::LineTooLong:
        return QStringLiteral("Reply line longer than %1 bytes").arg(limits.lineBytes);
    case FtpReplyParser::Fault::TooManyLines:
        return QStringLiteral("Reply longer than %1 lines").arg(limits.replyLines);
    case FtpReplyParser::Fault::TooManyBytes:
        return QStringLiteral("Reply longer than %1 bytes").arg(limits.replyBytes);
    case FtpReplyParser::Fault::None:
        break;
    }
    return {};
}

} // namespace

// One call of an operation: its arguments as they were when it was called,
// its command sequence, and the state of its data connection.
struct TFtpClient::Request {
    Request(quint64 serial, FtpCommandSequence sequence)
        : serial(serial), sequence(std::move(sequence)) {}

    quint64 serial;
    FtpCommandSequence sequence;
    bool finished = false;

    QString localFileName;
    QIODevice *localStream = nullptr;
    TFtpDisplayFileMode displayFileMode = ftpLineByLine;
    bool displayFileFlag = false;

    bool sending = false;
    QIODevice *device = nullptr;
    std::unique_ptr<QFile> ownFile;
    std::unique_ptr<FtpDataListener> listener;
    std::unique_ptr<FtpDataConnection> data;
    bool dataMayFlow = false;
    bool dataEnded = false;
    bool aborted = false;
    qint64 count = 0;
    // The count last reported, so that a nested pass over the same block
    // does not report it again.
    qint64 reportedAt = -1;

    // Received bytes: [0, fill) read, [0, taken) reported, [0, written)
    // handed to the device.
    QByteArray buffer;
    qint64 fill = 0;
    qint64 taken = 0;
    qint64 written = 0;
    QByteArray lineRest;
    QList<QString> pendingLines;

    // Upload: [0, fill) read from the device, [0, taken) reported, [0, sent)
    // taken by the socket.
    qint64 sent = 0;
    bool sourceAtEnd = false;
    bool sourceDrained = false;
};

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
    : QObject(parent), m_control(new QTcpSocket(this)), m_idleTimer(new QTimer(this)),
      m_replyTimer(new QTimer(this)) {
    m_control->setReadBufferSize(ControlReadBufferSize);
    m_replyTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, &TFtpClient::onIdleTick);
    connect(m_replyTimer, &QTimer::timeout, this, &TFtpClient::onReplyDeadline);
    connect(m_control, &QTcpSocket::connected, this, &TFtpClient::onControlConnected);
    // Queued, so that a handler that waits in a nested event loop does so
    // outside the socket's own signal, which Qt would not emit again.
    connect(m_control, &QTcpSocket::readyRead, this, &TFtpClient::onControlReadyRead,
            Qt::QueuedConnection);
    connect(m_control, &QTcpSocket::disconnected, this, &TFtpClient::onControlDisconnected);
    connect(m_control, &QTcpSocket::errorOccurred, this, &TFtpClient::onControlError);
}

TFtpClient::~TFtpClient() {
    m_control->disconnect(this);
    if (m_request)
        closeData(*m_request);
}

int TFtpClient::replyLineLimit() const {
    return m_parser.limits().replyLines;
}

void TFtpClient::setReplyLineLimit(int lines) {
    FtpReplyParser::Limits limits = m_parser.limits();
    limits.replyLines = lines;
    m_parser.setLimits(limits);
}

qsizetype TFtpClient::replyByteLimit() const {
    return m_parser.limits().replyBytes;
}

void TFtpClient::setReplyByteLimit(qsizetype bytes) {
    FtpReplyParser::Limits limits = m_parser.limits();
    limits.replyBytes = bytes;
    m_parser.setLimits(limits);
}

bool TFtpClient::connected() const {
    return m_control->state() == QAbstractSocket::ConnectedState;
}

bool TFtpClient::busy() const {
    return m_request != nullptr;
}

TFtpClient::Request *TFtpClient::running(quint64 serial) const {
    return m_request && m_request->serial == serial && !m_request->finished ? m_request.get()
                                                                            : nullptr;
}

// ---------------------------------------------------------------------------
// Operations

bool TFtpClient::Connect() {
    if (refuseWhileBusy())
        return false;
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
    m_parser.reset();
    m_request =
        std::make_unique<Request>(++m_requestSerial, FtpCommandSequence::login(UserName, PassWord));
    note(QStringLiteral("Connecting to %1:%2").arg(HostName).arg(Port));
    startIdleWatch();
    m_control->connectToHost(HostName, Port);
    return waitForRequest();
}

bool TFtpClient::Quit() {
    return runSingle(ftpQuitAsync, "QUIT");
}

bool TFtpClient::Cwd() {
    if (!busy() && connected() && HostDirName.isEmpty()) {
        reportError(QStringLiteral("Folder name is empty"));
        return false;
    }
    if (!argumentsValid({HostDirName}))
        return false;
    return runSingle(ftpCwdAsync, ftpCommandLine("CWD", HostDirName));
}

bool TFtpClient::Pwd() {
    return runSingle(ftpPwdAsync, "PWD");
}

bool TFtpClient::CDup() {
    return runSingle(ftpCDupAsync, "CDUP");
}

bool TFtpClient::Dir() {
    if (!argumentsValid({HostFileName}))
        return false;
    return runTransfer(ftpDirAsync, HostFileName.isEmpty() ? QByteArray("LIST")
                                                           : ftpCommandLine("LIST", HostFileName));
}

bool TFtpClient::Get() {
    if (!argumentsValid({HostFileName}))
        return false;
    return runTransfer(ftpGetAsync, ftpCommandLine("RETR", HostFileName));
}

bool TFtpClient::Put() {
    if (!argumentsValid({HostFileName}))
        return false;
    return runTransfer(ftpPutAsync, ftpCommandLine("STOR", HostFileName));
}

bool TFtpClient::Append() {
    if (!argumentsValid({HostFileName}))
        return false;
    return runTransfer(ftpAppendAsync, ftpCommandLine("APPE", HostFileName));
}

bool TFtpClient::Size() {
    if (!argumentsValid({HostFileName}))
        return false;
    if (!busy())
        ReplySize = 0;
    return runSingle(ftpSizeAsync, ftpCommandLine("SIZE", HostFileName));
}

bool TFtpClient::Mkd() {
    if (!argumentsValid({HostFileName}))
        return false;
    return runSingle(ftpMkdAsync, ftpCommandLine("MKD", HostFileName));
}

bool TFtpClient::Dele() {
    if (!argumentsValid({HostFileName}))
        return false;
    return runSingle(ftpDeleAsync, ftpCommandLine("DELE", HostFileName));
}

bool TFtpClient::Ren() {
    if (!argumentsValid({HostFileName, LocalFileName}))
        return false;
    if (!begin(FtpCommandSequence::rename(ftpCommandLine("RNFR", HostFileName),
                                          ftpCommandLine("RNTO", LocalFileName))))
        return false;
    apply(m_request->sequence.start());
    return waitForRequest();
}

bool TFtpClient::Quote() {
    if (!argumentsValid({LocalFileName}))
        return false;
    return runSingle(ftpQuoteAsync, ftpTextToWire(LocalFileName));
}

void TFtpClient::Abort() {
    Request *request = m_request && !m_request->finished ? m_request.get() : nullptr;
    if (!request || (!request->data && !request->listener))
        return;
    if (!request->aborted)
        note(QStringLiteral("Abort requested, closing the data connection"));
    request->aborted = true;
    if (request->sending && request->data) {
        // The counted bytes still go out; sendUpload then closes.
        stopUpload(*request);
        QMetaObject::invokeMethod(
            this, [this, serial = request->serial] { sendUpload(serial); }, Qt::QueuedConnection);
        return;
    }
    request->listener.reset();
    if (request->data)
        request->data->close(false);
    endData(*request, false);
}

void TFtpClient::resetRequest() {
    HostDirName.clear();
    HostFileName.clear();
    LocalFileName.clear();
    LocalStream = nullptr;
    DisplayFileMode = ftpLineByLine;
    DisplayFileFlag = true;
}

// ---------------------------------------------------------------------------
// Request life cycle

// A line break inside an argument would start a command of its own.
bool TFtpClient::argumentsValid(std::initializer_list<QString> arguments) {
    for (const QString &argument : arguments) {
        const QString fault = ftpArgumentFault(argument);
        if (!fault.isEmpty()) {
            reportError(fault);
            return false;
        }
    }
    return true;
}

// A call made while another request runs is refused and returns only once
// that request has ended.
bool TFtpClient::refuseWhileBusy() {
    if (!busy())
        return false;
    reportError(QString::fromLatin1(NotReadyText));
    waitForRunningRequest();
    return true;
}

bool TFtpClient::begin(FtpCommandSequence sequence) {
    if (refuseWhileBusy())
        return false;
    if (!connected()) {
        reportError(QStringLiteral("FTP component not connected"));
        return false;
    }
    m_request = std::make_unique<Request>(++m_requestSerial, std::move(sequence));
    Request &request = *m_request;
    request.localFileName = LocalFileName;
    request.localStream = LocalStream;
    request.displayFileMode = DisplayFileMode;
    request.displayFileFlag = DisplayFileFlag;
    startIdleWatch();
    return true;
}

bool TFtpClient::runSingle(TFtpRequest kind, const QByteArray &line) {
    if (!begin(FtpCommandSequence::single(kind, line)))
        return false;
    apply(m_request->sequence.start());
    return waitForRequest();
}

bool TFtpClient::runTransfer(TFtpRequest kind, const QByteArray &line) {
    m_lastTransferStarted = false;
    // The PORT line is known only once the data port is open.
    if (!begin(FtpCommandSequence::single(kind, line)))
        return false;
    Request &request = *m_request;
    request.sending = kind == ftpPutAsync || kind == ftpAppendAsync;
    m_transferredBytes = 0;
    QByteArray portLine;
    if (!openTransferDevice(request) || !openDataPort(request, portLine)) {
        finishRequest(false, FtpLocalFailure);
        return waitForRequest();
    }
    request.sequence = FtpCommandSequence::transfer(kind, portLine, line);
    apply(request.sequence.start());
    return waitForRequest();
}

bool TFtpClient::openTransferDevice(Request &request) {
    request.device = request.localStream;
    if (request.device || (!request.sending && request.sequence.kind() == ftpDirAsync &&
                           request.localFileName.isEmpty()))
        return true;
    if (request.localFileName.isEmpty()) {
        reportError(QStringLiteral("No local file given"));
        return false;
    }
    request.ownFile = std::make_unique<QFile>(request.localFileName);
    const QIODevice::OpenMode mode =
        request.sending ? QIODevice::ReadOnly : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!request.ownFile->open(mode)) {
        reportError(QStringLiteral("Cannot open %1: %2")
                        .arg(request.localFileName, request.ownFile->errorString()));
        request.ownFile.reset();
        return false;
    }
    request.device = request.ownFile.get();
    return true;
}

bool TFtpClient::openDataPort(Request &request, QByteArray &portLine) {
    bool isIPv4 = false;
    const QHostAddress localAddress = m_control->localAddress();
    const quint32 local = localAddress.toIPv4Address(&isIPv4);
    request.listener = std::make_unique<FtpDataListener>(
        this, [this](qintptr descriptor) { onDataAccepted(descriptor); });
    if (!isIPv4 || !request.listener->listen(localAddress)) {
        request.listener.reset();
        reportError(QStringLiteral("Cannot open a data port for the active data connection"));
        return false;
    }
    const quint16 port = request.listener->port();
    portLine = QStringLiteral("PORT %1,%2,%3,%4,%5,%6")
                   .arg((local >> 24) & 0xff)
                   .arg((local >> 16) & 0xff)
                   .arg((local >> 8) & 0xff)
                   .arg(local & 0xff)
                   .arg(port >> 8)
                   .arg(port & 0xff)
                   .toLatin1();
    return true;
}

// Waits for the running request, including the delivery of its request-done
// signal; returns its outcome.
bool TFtpClient::waitForRequest() {
    const quint64 serial = m_requestSerial;
    waitForRunningRequest();
    return m_succeeded.take(serial);
}

// The loop wakes when the request-done signal is delivered; everything else
// that moves the request arrives as an event of its own.
void TFtpClient::waitForRunningRequest() {
    if (!busy())
        return;
    const quint64 serial = m_requestSerial;
    while (m_doneSerial < serial) {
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
    closeData(*m_request);
    m_request.reset();
    m_idleTimer->stop();
    m_replyTimer->stop();
    m_doneSerial = m_requestSerial;
    m_control->abort();
}

void TFtpClient::apply(const FtpCommandSequence::Step &step) {
    const quint64 serial = m_request ? m_request->serial : 0;
    if (step.greeted) {
        guarded([this] { Q_EMIT sessionConnected(0); });
        if (!running(serial))
            return;
    }
    for (const QByteArray &line : step.send)
        sendCommand(line);
    if (!running(serial))
        return;
    if (step.dataMayFlow) {
        m_request->dataMayFlow = true;
        if (m_request->sending && m_request->data) {
            m_request->data->watch();
            const DataSlot slot(this);
            sendUpload(serial);
        }
        if (!running(serial))
            return;
    }
    if (!step.finished)
        return;
    const FtpCommandSequence &sequence = m_request->sequence;
    if (step.success && sequence.directory())
        ReplyDirectory = *sequence.directory();
    if (step.success && sequence.size())
        ReplySize = *sequence.size();
    const bool quit = sequence.kind() == ftpQuitAsync;
    finishRequest(step.success, step.errCode);
    if (quit)
        m_control->disconnectFromHost();
}

// Ends the running request. The request-done signal is delivered from the
// event loop, so that its handlers may start the next request at once.
void TFtpClient::finishRequest(bool success, int errCode) {
    if (!m_request || m_request->finished)
        return;
    Request &request = *m_request;
    request.finished = true;
    m_idleTimer->stop();
    if (request.sequence.kind() == ftpDirAsync || request.sequence.kind() == ftpGetAsync ||
        request.sending)
        m_transferredBytes = request.count;
    m_lastFailureWasLocal = !success && request.sequence.failedLocally();
    if (request.sequence.kind() == ftpDirAsync || request.sequence.kind() == ftpGetAsync ||
        request.sending)
        m_lastTransferStarted = request.dataMayFlow;
    closeData(request);
    const TFtpRequest kind = request.sequence.kind();
    const int code = success ? 0 : (errCode ? errCode : FtpLocalFailure);
    const quint64 serial = request.serial;
    QMetaObject::invokeMethod(
        this, [=] { deliverRequestDone(kind, serial, success, code); }, Qt::QueuedConnection);
}

void TFtpClient::deliverRequestDone(TFtpRequest request, quint64 serial, bool success,
                                    int errCode) {
    if (serial <= m_doneSerial)
        return;
    if (m_request && m_request->serial == serial)
        m_request.reset();
    m_doneSerial = serial;
    // Kept for the waiting call: a request started by a handler below must
    // not change the outcome that this call returns.
    m_succeeded.insert(serial, success);
    for (QEventLoop *loop : std::as_const(m_loops))
        loop->exit(WakeCode);
    guarded([this, request, errCode] { Q_EMIT requestDone(request, errCode); });
}

void TFtpClient::sendCommand(const QByteArray &line) {
    if (line.startsWith("PASS "))
        show(QStringLiteral("> PASS ********"));
    else
        show(QStringLiteral("> ") + ftpTextFromWire(line));
    m_control->write(line + "\r\n");
    touch();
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

// Reports the request's count once; true when the transfer must stop.
bool TFtpClient::emitProgress(Request &request) {
    const qint64 count = request.count;
    const quint64 serial = request.serial;
    request.reportedAt = count;
    bool abort = false;
    guarded([this, count, &abort] { Q_EMIT progress(count, abort); });
    Request *still = running(serial);
    if (!still)
        return true;
    if (abort && !still->aborted) {
        still->aborted = true;
        note(QStringLiteral("Abort requested, closing the data connection"));
    }
    return still->aborted;
}

// ---------------------------------------------------------------------------
// Control connection

void TFtpClient::onControlConnected() {
    m_sessionOpen = true;
    touch();
}

void TFtpClient::onControlReadyRead() {
    const QByteArray bytes = m_control->readAll();
    if (bytes.isEmpty())
        return;
    touch();
    m_parser.feed(bytes);
    readReplies();
}

void TFtpClient::readReplies() {
    QByteArray line;
    bool completed = false;
    FtpReply reply;
    while (m_parser.nextLine(line, completed, reply)) {
        show(QStringLiteral("< ") + ftpTextFromWire(line));
        if (!completed || !m_request || m_request->finished)
            continue;
        apply(m_request->sequence.onReply(reply));
    }
    if (m_parser.fault() != FtpReplyParser::Fault::None) {
        const QString reason = faultText(m_parser.fault(), m_parser.limits());
        m_parser.reset();
        return dropSession(reason);
    }
    updateReplyDeadline();
}

// A reply that has begun must end in time, however slowly it trickles.
void TFtpClient::updateReplyDeadline() {
    const bool pending = m_parser.replyPending();
    if (pending && m_replyTimeLimitMs > 0 && !m_replyTimer->isActive())
        m_replyTimer->start(m_replyTimeLimitMs);
    else if (!pending)
        m_replyTimer->stop();
}

void TFtpClient::onReplyDeadline() {
    if (!m_parser.replyPending() || m_control->state() == QAbstractSocket::UnconnectedState)
        return;
    m_parser.reset();
    dropSession(QStringLiteral("Reply not complete within %1 s").arg(m_replyTimeLimitMs / 1000.0));
}

void TFtpClient::onControlDisconnected() {
    if (m_control->bytesAvailable() > 0)
        onControlReadyRead();
    const bool wasOpen = m_sessionOpen;
    m_sessionOpen = false;
    m_parser.reset();
    m_replyTimer->stop();
    if (m_request && !m_request->finished) {
        if (m_request->sequence.kind() == ftpQuitAsync) {
            finishRequest(true, 0);
        } else {
            note(QStringLiteral("Control connection closed"));
            finishRequest(false, FtpLocalFailure);
        }
    }
    if (wasOpen)
        guarded([this] { Q_EMIT sessionClosed(0); });
}

void TFtpClient::onControlError() {
    if (m_sessionOpen || m_control->state() == QAbstractSocket::ConnectedState)
        return;
    // Failed to connect at all: no session was opened.
    note(m_control->errorString());
    if (m_request && !m_request->finished)
        finishRequest(false, FtpLocalFailure);
}

void TFtpClient::startIdleWatch() {
    touch();
    m_silentMs = 0;
    if (m_idleTimeoutMs > 0)
        m_idleTimer->start(qBound(10, m_idleTimeoutMs / 4, 250));
}

// Silence is measured in ticks of the idle timer: the connections only count
// their activity, so a busy transfer reads no clock.
void TFtpClient::onIdleTick() {
    if (!m_request || m_request->finished || m_idleTimeoutMs <= 0)
        return;
    if (m_activity != m_activitySeen) {
        m_activitySeen = m_activity;
        m_silentMs = 0;
        return;
    }
    m_silentMs += m_idleTimer->interval();
    if (m_silentMs < m_idleTimeoutMs)
        return;
    dropSession(
        QStringLiteral("No answer from the server within %1 s").arg(m_idleTimeoutMs / 1000.0));
}

// The reply stream is out of step now; only a new session can recover.
void TFtpClient::dropSession(const QString &reason) {
    note(reason);
    finishRequest(false, FtpLocalFailure);
    m_control->abort();
    if (m_sessionOpen)
        onControlDisconnected();
}

// ---------------------------------------------------------------------------
// Data connection

void TFtpClient::onDataAccepted(qintptr descriptor) {
    Request *request = m_request && !m_request->finished ? m_request.get() : nullptr;
    auto connection =
        std::make_unique<FtpDataConnection>(descriptor, request && request->sending, [this] {
            const DataSlot slot(this);
            onDataReady();
        });
    const bool fromServer = connection->peerAddress().isEqual(m_control->peerAddress(),
                                                              QHostAddress::ConvertV4MappedToIPv4);
    if (!request || request->data || !request->listener || !fromServer) {
        note(QStringLiteral("Refused a data connection from %1")
                 .arg(connection->peerAddress().toString()));
        connection->close(false);
        m_retired.push_back(std::move(connection));
        scheduleCollection();
        return;
    }
    note(QStringLiteral("Data connection from %1:%2")
             .arg(connection->peerAddress().toString())
             .arg(connection->peerPort()));
    request->data = std::move(connection);
    request->listener.reset();
    touch();
    if (!request->sending || request->dataMayFlow)
        request->data->watch();
    const DataSlot slot(this);
    onDataReady();
}

void TFtpClient::onDataReady() {
    if (!m_request || m_request->finished || !m_request->data)
        return;
    if (m_request->sending)
        sendUpload(m_request->serial);
    else
        receive(m_request->serial);
}

// Reads the socket in large pieces and reports each chunk of at most 4096
// bytes inside them before it counts as received. All progress lives in the
// request, so a pass nested in a progress handler goes on where the outer
// one stopped.
void TFtpClient::receive(quint64 serial) {
    while (Request *request = running(serial)) {
        if (!request->data || request->dataEnded)
            return;
        if (request->taken == request->fill) {
            if (request->written < request->taken) {
                // Handlers of the delivery may run a nested pass: look again.
                if (!deliverReceived(*request))
                    return;
                continue;
            }
            request->fill = request->taken = request->written = 0;
            if (request->buffer.isEmpty())
                request->buffer.resize(ReceiveBufferSize);
            const qint64 got = request->data->receive(request->buffer.data(), ReceiveBufferSize);
            if (got > 0) {
                request->fill = got;
                touch();
                continue;
            }
            const FtpDataConnection::State state = request->data->state();
            if (state != FtpDataConnection::State::Open)
                endData(*request, state == FtpDataConnection::State::Failed);
            return;
        }
        if (request->reportedAt != request->count) {
            if (emitProgress(*request)) {
                if (Request *still = running(serial)) {
                    // Nothing from the chunk that was refused on counts.
                    still->fill = still->taken;
                    deliverReceived(*still);
                    Abort();
                }
                return;
            }
            continue;
        }
        const qint64 chunk = qMin(ReceiveChunkSize, request->fill - request->taken);
        request->taken += chunk;
        request->count += chunk;
    }
}

// Hands the reported bytes to the device and the listing display.
bool TFtpClient::deliverReceived(Request &request) {
    const qint64 size = request.taken - request.written;
    if (size <= 0)
        return true;
    const char *data = request.buffer.constData() + request.written;
    request.written = request.taken;
    if (request.device && request.device->write(data, size) != size) {
        reportError(QStringLiteral("Cannot write the received data: %1")
                        .arg(request.device->errorString()));
        failTransfer(request);
        return false;
    }
    if (request.displayFileFlag)
        displayLines(request, data, size, false);
    return true;
}

// Everything is taken from data before the first handler runs: a nested
// pass may read the next piece into the same buffer. The lines wait in the
// request, so a nested pass hands on the rest of this batch before its own.
void TFtpClient::displayLines(Request &request, const char *data, qint64 size, bool last) {
    const quint64 serial = request.serial;
    QList<QString> &lines = request.pendingLines;
    if (request.displayFileMode == ftpBinary) {
        for (qint64 at = 0; at < size; at += ReceiveChunkSize)
            lines << QString::fromLatin1(data + at, qMin(ReceiveChunkSize, size - at));
    } else {
        splitLines(request.lineRest, data, size, last, lines);
    }
    while (running(serial) && !lines.isEmpty()) {
        const QString line = lines.takeFirst();
        guarded([this, &line] { Q_EMIT displayFile(line); });
    }
}

void TFtpClient::splitLines(QByteArray &rest, const char *data, qint64 size, bool last,
                            QList<QString> &lines) {
    rest.append(data, size);
    qsizetype start = 0;
    qsizetype end;
    while ((end = rest.indexOf('\n', start)) >= 0) {
        qsizetype length = end - start;
        if (length > 0 && rest.at(end - 1) == '\r')
            --length;
        lines << ftpTextFromWire(rest.mid(start, length));
        start = end + 1;
    }
    rest.remove(0, start);
    // Data without line ends is handed on in pieces, never held whole.
    if (rest.size() > ListingLineLimit || (last && !rest.isEmpty()))
        lines << ftpTextFromWire(std::exchange(rest, {}));
}

// Reads the local file in large pieces and reports before each 1460-byte
// block inside them, then hands the whole piece to the socket at once.
void TFtpClient::sendUpload(quint64 serial) {
    while (Request *request = running(serial)) {
        if (!request->data || !request->dataMayFlow || request->dataEnded)
            return;
        const bool pieceReported = request->taken == request->fill || request->sourceDrained;
        if (request->sent < request->taken && pieceReported) {
            const qint64 sent = request->data->send(request->buffer.constData() + request->sent,
                                                    request->taken - request->sent);
            if (sent < 0) {
                note(QStringLiteral("Data connection closed by the server"));
                return endData(*request, true);
            }
            touch();
            request->sent += sent;
            if (request->sent < request->taken)
                return;
            continue;
        }
        if (request->sourceDrained) {
            // Closing the data connection marks the end of the file.
            request->data->close(true);
            return endData(*request, false);
        }
        if (request->reportedAt != request->count) {
            if (emitProgress(*request)) {
                if (Request *still = running(serial))
                    stopUpload(*still);
            }
            continue;
        }
        if (request->taken == request->fill && !refillUpload(*request))
            return;
        if (request->sourceDrained)
            continue;
        const qint64 block = qMin(SendBlockSize, request->fill - request->taken);
        request->taken += block;
        request->count += block;
    }
}

// The next piece of the local file, once the previous one has gone out.
// A device that cannot seek is read block by block, so that an abort leaves
// it exactly after the last counted block.
bool TFtpClient::refillUpload(Request &request) {
    if (request.sourceAtEnd) {
        request.sourceDrained = true;
        return true;
    }
    QIODevice *device = request.device;
    const qint64 capacity = device->isSequential() ? SendBlockSize : SendBufferSize;
    if (request.buffer.size() != capacity)
        request.buffer.resize(capacity);
    qint64 fill = 0;
    while (fill < capacity) {
        const qint64 got = device->read(request.buffer.data() + fill, capacity - fill);
        if (got < 0) {
            reportError(
                QStringLiteral("Cannot read the local file: %1").arg(device->errorString()));
            failTransfer(request);
            return false;
        }
        if (got == 0)
            break;
        fill += got;
    }
    request.fill = fill;
    request.taken = request.sent = 0;
    request.sourceAtEnd = fill < capacity;
    if (fill == 0)
        request.sourceDrained = true;
    return true;
}

// The counted blocks still go out; what was read beyond them goes back to
// the device, so the stream stands right after the last counted block.
void TFtpClient::stopUpload(Request &request) {
    const qint64 unread = request.fill - request.taken;
    if (unread > 0 && request.device && !request.device->isSequential())
        request.device->seek(request.device->pos() - unread);
    request.fill = request.taken;
    request.sourceDrained = true;
}

void TFtpClient::endData(Request &request, bool failed) {
    if (request.dataEnded)
        return;
    const quint64 serial = request.serial;
    request.dataEnded = true;
    if (!request.sending && !failed && request.displayFileFlag &&
        request.displayFileMode == ftpLineByLine && !request.lineRest.isEmpty()) {
        // The last line may end without a line end.
        displayLines(request, nullptr, 0, true);
        if (!running(serial))
            return;
    }
    if (failed && request.data && !request.data->errorString().isEmpty())
        note(QStringLiteral("Data connection failed: %1").arg(request.data->errorString()));
    apply(request.sequence.onDataEnd(failed ? FtpCommandSequence::DataEnd::Failed
                                            : FtpCommandSequence::DataEnd::Orderly));
}

// A local failure during a transfer: the data connection is cut, and the
// request ends with the server's final reply.
void TFtpClient::failTransfer(Request &request) {
    request.sequence.failLocally();
    request.listener.reset();
    if (request.data)
        request.data->close(false);
    endData(request, false);
}

// The data connection may be running its own signal further up the stack, with
// a nested event loop in between: it is deleted from the event loop once no
// handler of a data connection runs.
void TFtpClient::closeData(Request &request) {
    request.listener.reset();
    if (request.data) {
        request.data->close(false);
        m_retired.push_back(std::move(request.data));
        if (m_dataSlotDepth == 0)
            scheduleCollection();
    }
    if (request.ownFile)
        request.ownFile->close();
    request.ownFile.reset();
    request.device = nullptr;
}

void TFtpClient::scheduleCollection() {
    QMetaObject::invokeMethod(this, &TFtpClient::collectRetired, Qt::QueuedConnection);
}

void TFtpClient::collectRetired() {
    if (m_dataSlotDepth == 0)
        m_retired.clear();
}

TFtpClient::DataSlot::DataSlot(TFtpClient *client) : m_client(client) {
    ++m_client->m_dataSlotDepth;
}

TFtpClient::DataSlot::~DataSlot() {
    if (--m_client->m_dataSlotDepth == 0 && !m_client->m_retired.empty())
        m_client->scheduleCollection();
}

// ---------------------------------------------------------------------------
// Single requests

bool ftpChangeFolder(TFtpClient &client, const QString &folder) {
    const FtpRequestScope request(client);
    client.HostDirName = folder;
    return client.Cwd();
}

bool ftpDelete(TFtpClient &client, const QString &name) {
    const FtpRequestScope request(client);
    client.HostFileName = name;
    return client.Dele();
}

bool ftpMakeFolder(TFtpClient &client, const QString &name) {
    const FtpRequestScope request(client);
    client.HostFileName = name;
    return client.Mkd();
}

bool ftpRename(TFtpClient &client, const QString &from, const QString &to) {
    const FtpRequestScope request(client);
    client.HostFileName = from;
    client.LocalFileName = to;
    return client.Ren();
}

bool ftpQuote(TFtpClient &client, const QString &line) {
    const FtpRequestScope request(client);
    client.LocalFileName = line;
    return client.Quote();
}

qint64 ftpFileSize(TFtpClient &client, const QString &name) {
    const FtpRequestScope request(client);
    client.HostFileName = name;
    return client.Size() && client.ReplySize >= 0 ? client.ReplySize : -1;
}
