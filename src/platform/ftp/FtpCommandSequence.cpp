/*
 * Decides, without touching a socket, what an FTP request sends next and when it has ended. Each
 * request is a list of stages pairing a command line with the rule that judges its reply; the
 * current stage moves forward as replies are accepted, and the returned step carries the next line
 * or the outcome. Transfers are the exception: their last stage waits for two events, the final
 * reply and the end of the data connection, in either order. Once a request has finished, further
 * input yields empty steps. Free functions build command lines and read reply texts.
 */
#include "FtpCommandSequence.h"

#include "FtpText.h"

#include <limits>
#include <utility>

namespace {

bool isPreliminary(int code) {
    return code >= 100 && code < 200;
}

bool isPositive(int code) {
    return code >= 200 && code < 300;
}

} // namespace

QByteArray ftpCommandLine(const char *verb, const QString &argument) {
    QByteArray line(verb);
    line += ' ';
    line += ftpTextToWire(argument);
    return line;
}

QString ftpArgumentFault(const QString &argument) {
    if (argument.contains(QLatin1Char('\r')) || argument.contains(QLatin1Char('\n')))
        return QStringLiteral("Command argument contains a line break; not sent");
    if (argument.contains(QChar(0)))
        return QStringLiteral("Command argument contains a NUL character; not sent");
    return {};
}

// Scans from the first quote to the first one that is not doubled: "/a""b" followed by more text
// gives /a"b. Without a closing quote the result is nullopt, not the part read so far.
std::optional<QString> ftpDirectoryFromReply(const QByteArray &text) {
    const qsizetype open = text.indexOf('"');
    if (open < 0)
        return std::nullopt;
    QByteArray folder;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        if (text.at(i) != '"') {
            folder += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == '"') {
            folder += '"';
            ++i;
        } else {
            return ftpTextFromWire(folder);
        }
    }
    return std::nullopt;
}

std::optional<qint64> ftpSizeFromReply(const QByteArray &text) {
    const QByteArray digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    qint64 size = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Tested before multiplying, as signed overflow is undefined. At size 922337203685477580 a
        // further 7 still fits and gives the largest qint64, while an 8 is refused.
        if (size > (std::numeric_limits<qint64>::max() - (c - '0')) / 10)
            return std::nullopt;
        size = size * 10 + (c - '0');
    }
    return size;
}

FtpCommandSequence::FtpCommandSequence(TFtpRequest kind, QList<Stage> stages)
    : m_kind(kind), m_stages(std::move(stages)) {}

FtpCommandSequence FtpCommandSequence::login(const QString &user, const QString &password) {
    return FtpCommandSequence(ftpConnectAsync, {{QByteArray(), Rule::Greeting},
                                                {ftpCommandLine("USER", user), Rule::User},
                                                {ftpCommandLine("PASS", password), Rule::Pass},
                                                {QByteArray("TYPE I"), Rule::Type}});
}

FtpCommandSequence FtpCommandSequence::single(TFtpRequest kind, const QByteArray &line) {
    return FtpCommandSequence(kind, {{line, Rule::Single}});
}

FtpCommandSequence FtpCommandSequence::rename(const QByteArray &fromLine,
                                              const QByteArray &toLine) {
    return FtpCommandSequence(ftpRenAsync, {{fromLine, Rule::RenameFrom}, {toLine, Rule::Single}});
}

FtpCommandSequence FtpCommandSequence::transfer(TFtpRequest kind, const QByteArray &portLine,
                                                const QByteArray &line) {
    return FtpCommandSequence(kind, {{portLine, Rule::Port}, {line, Rule::Transfer}});
}

// The login's first stage has an empty line because the server speaks first; nothing is sent then
// and the greeting is awaited.
FtpCommandSequence::Step FtpCommandSequence::start() {
    Step step;
    if (!m_stages.isEmpty() && !m_stages.first().line.isEmpty())
        step.send << m_stages.first().line;
    return step;
}

FtpCommandSequence::Step FtpCommandSequence::advance(int stages) {
    m_stage += stages;
    Step step;
    if (m_stage < m_stages.size())
        step.send << m_stages.at(m_stage).line;
    return step;
}

// A success always reports 0, whatever the reply code. A failure keeps its code, with 0 replaced
// by FtpLocalFailure so that it cannot look like success.
FtpCommandSequence::Step FtpCommandSequence::finish(bool success, int errCode) {
    m_finished = true;
    Step step;
    step.finished = true;
    step.success = success;
    step.errCode = success ? 0 : (errCode ? errCode : FtpLocalFailure);
    return step;
}

FtpCommandSequence::Step FtpCommandSequence::onReply(const FtpReply &reply) {
    if (m_finished || m_stage >= m_stages.size())
        return {};
    const int code = reply.code;
    const Rule rule = m_stages.at(m_stage).rule;
    if (rule == Rule::Transfer)
        return transferReply(reply);
    // A 1xx reply announces that another follows, so the stage stays: 120 before the greeting's
    // 220 changes nothing.
    if (isPreliminary(code))
        return {};
    switch (rule) {
    case Rule::Greeting: {
        if (code != 220)
            return finish(false, code);
        Step step = advance(1);
        step.greeted = true;
        return step;
    }
    case Rule::User:
        if (code == 331)
            return advance(1);
        // A 2xx reply to USER means no password is wanted, so two stages are advanced, from USER
        // past PASS to TYPE I. Other codes, 332 included, end the login as failed.
        return isPositive(code) ? advance(2) : finish(false, code);
    case Rule::Pass:
    case Rule::Port:
        return isPositive(code) ? advance(1) : finish(false, code);
    case Rule::Type:
        return finish(true, 0);
    case Rule::RenameFrom:
        return code == 350 ? advance(1) : finish(false, code);
    case Rule::Single:
        return finishSingle(reply);
    case Rule::Transfer:
        break;
    }
    return {};
}

// For PWD and SIZE the right code is not enough: the text must parse too. A 257 without a quoted
// folder fails and reports 257 as the error code.
FtpCommandSequence::Step FtpCommandSequence::finishSingle(const FtpReply &reply) {
    const int code = reply.code;
    switch (m_kind) {
    case ftpPwdAsync:
        m_directory = code == 257 ? ftpDirectoryFromReply(reply.text) : std::nullopt;
        return finish(m_directory.has_value(), code);
    case ftpSizeAsync:
        m_size = code == 213 ? ftpSizeFromReply(reply.text) : std::nullopt;
        return finish(m_size.has_value(), code);
    case ftpQuoteAsync:
        // Accepts 3xx as well, so a quoted command answered by 350 counts as done; the default
        // case would fail it.
        return finish(code < 400, code);
    default:
        return finish(isPositive(code), code);
    }
}

FtpCommandSequence::Step FtpCommandSequence::transferReply(const FtpReply &reply) {
    const int code = reply.code;
    if (isPreliminary(code)) {
        Step step;
        // The exchange makes this true once per transfer, so a second 1xx reply does not start the
        // data again.
        step.dataMayFlow = !std::exchange(m_dataMayFlow, true);
        return step;
    }
    // A refusal ends the request without waiting for the data connection to end.
    if (!isPositive(code))
        return finish(false, code);
    m_finalReply = code;
    if (!m_dataEnded) {
        // Some servers send no preliminary reply; data may flow now.
        Step step;
        step.dataMayFlow = !std::exchange(m_dataMayFlow, true);
        return step;
    }
    return transferOutcome();
}

// Only the first end counts. If the final reply is still due, the result is kept in m_dataFailed
// until transferReply picks it up; 0 in m_finalReply means none has come.
FtpCommandSequence::Step FtpCommandSequence::onDataEnd(DataEnd end) {
    if (m_finished || m_dataEnded)
        return {};
    m_dataEnded = true;
    m_dataFailed = end == DataEnd::Failed;
    if (!m_finalReply)
        return {};
    return transferOutcome();
}

// Reached only after a 2xx final reply, so a failure here stems from the data or this side: a 226
// after a broken data connection reports FtpLocalFailure, not 226.
FtpCommandSequence::Step FtpCommandSequence::transferOutcome() {
    return finish(!m_dataFailed && !m_localFailure, FtpLocalFailure);
}
