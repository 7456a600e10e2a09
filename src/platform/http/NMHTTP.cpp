#include "NMHTTP.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <stdexcept>

namespace {

// Exit code of the client's own wake-ups of its waiting loop; any other end
// of the loop means the application is quitting.
constexpr int WakeCode = 0x48545450;
constexpr int MaxRedirects = 5;

std::runtime_error failureOf(const QString &text) {
    return std::runtime_error(text.toStdString());
}

QString peerName(const HttpTarget &target) {
    return QStringLiteral("%1:%2").arg(target.host).arg(target.port);
}

// Marks the client busy for as long as it lives.
class BusyMark {
public:
    explicit BusyMark(bool &busy) : m_busy(busy) { m_busy = true; }
    ~BusyMark() { m_busy = false; }
    // The end of a copy would clear the flag while the first mark still lives.
    BusyMark(const BusyMark &) = delete;
    BusyMark &operator=(const BusyMark &) = delete;

private:
    bool &m_busy;
};

} // namespace

TNMHTTP::TNMHTTP(QObject *parent) : QObject(parent) {}

TNMHTTP::~TNMHTTP() {
    wake(Outcome::Abandoned);
}

void TNMHTTP::wake(Outcome outcome) {
    if (!m_loop)
        return;
    m_outcome = outcome;
    m_loop->exit(WakeCode);
    // The first call wins: later ones find no loop and cannot change m_outcome.
    m_loop = nullptr;
}

TNMHTTP::Outcome TNMHTTP::exchange(const HttpTarget &target, const QDeadlineTimer &deadline,
                                   HttpReplyReader &reader, QString &error) {
    QTcpSocket socket;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(m_timeoutMs);
    QTimer overall;
    overall.setSingleShot(true);
    overall.setInterval(int(deadline.remainingTime()));
    bool connected = false;

    const auto readAvailable = [&] {
        const HttpReplyReader::State state = reader.feed(socket.readAll());
        if (state == HttpReplyReader::State::Complete || state == HttpReplyReader::State::Invalid)
            wake(Outcome::Reply);
    };
    const auto closed = [&] {
        if (reader.state() == HttpReplyReader::State::Head ||
            reader.state() == HttpReplyReader::State::Body) {
            reader.feed(socket.readAll());
            reader.finish();
        }
        wake(Outcome::Reply);
    };
    connect(&silence, &QTimer::timeout, this, [&] {
        error = QStringLiteral("No reply from %1 within %2 seconds")
                    .arg(peerName(target))
                    .arg(m_timeoutMs / 1000.0);
        wake(Outcome::Timeout);
    });
    connect(&overall, &QTimer::timeout, this, [&] {
        error = QStringLiteral("The reply from %1 took longer than %2 seconds")
                    .arg(peerName(target))
                    .arg(m_totalLimitMs / 1000.0);
        wake(Outcome::Timeout);
    });
    connect(&socket, &QTcpSocket::connected, this, [&] {
        connected = true;
        silence.start();
        socket.write(httpGetRequest(target));
    });
    connect(&socket, &QTcpSocket::readyRead, this, [&] {
        silence.start();
        readAvailable();
    });
    connect(&socket, &QTcpSocket::disconnected, this, closed);
    connect(&socket, &QTcpSocket::errorOccurred, this, [&](QAbstractSocket::SocketError) {
        if (connected)
            return closed();
        error =
            QStringLiteral("Cannot connect to %1: %2").arg(peerName(target), socket.errorString());
        wake(Outcome::ConnectError);
    });

    QEventLoop loop;
    m_loop = &loop;
    m_outcome = Outcome::Abandoned;
    socket.connectToHost(target.host, target.port);
    silence.start();
    overall.start();
    const int code = m_loop ? loop.exec() : WakeCode;
    m_loop = nullptr;
    socket.disconnect(this);
    socket.abort();
    return code == WakeCode ? m_outcome : Outcome::Abandoned;
}

void TNMHTTP::Get(const QString &url) {
    if (m_busy)
        throw failureOf(QStringLiteral("HTTP component busy: the previous request has not ended"));
    HttpTarget target;
    const QString invalidAddress = parseHttpTarget(url, Port ? Port : 80, target);
    if (!invalidAddress.isEmpty())
        throw failureOf(invalidAddress);

    const QDeadlineTimer deadline(m_totalLimitMs);
    HttpReplyReader reader;
    for (int hop = 0;; ++hop) {
        QString error;
        reader = HttpReplyReader();
        Outcome outcome;
        {
            const BusyMark mark(m_busy);
            outcome = exchange(target, deadline, reader, error);
        }
        if (outcome == Outcome::Abandoned)
            return;
        if (outcome != Outcome::Reply)
            throw failureOf(error);
        const int status = reader.status();
        if (reader.state() != HttpReplyReader::State::Complete || hop >= MaxRedirects ||
            status < 300 || status > 302)
            break;
        const QString path = sameHostRedirect(target, reader.header("Location"));
        if (path.isEmpty())
            break;
        target.path = path;
    }
    const bool complete = reader.state() == HttpReplyReader::State::Complete;
    Body = complete ? httpBodyText(reader.body()) : QString();
    if (complete && reader.status() < 299)
        Q_EMIT success(CmdGET);
    else
        Q_EMIT failure(CmdGET);
}
