#pragma once

// The commands of each kind of request and the step that each reply leads
// to, without sockets: the client sends what a step says and feeds back the
// replies and the end of the data connection.

#include "FtpReplyParser.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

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

// The error code of a request that failed on this side rather than by a
// reply of the server.
constexpr int FtpLocalFailure = 1;

// A command line: the verb, a blank and the argument's wire bytes.
QByteArray ftpCommandLine(const char *verb, const QString &argument);
// Why an argument cannot be sent (a line break or NUL would end the command
// early), or an empty text.
QString ftpArgumentFault(const QString &argument);
// The folder between the double quotes of a 257 reply (doubled quotes stand
// for one).
std::optional<QString> ftpDirectoryFromReply(const QByteArray &text);
// The byte count of a 213 reply to SIZE: digits only.
std::optional<qint64> ftpSizeFromReply(const QByteArray &text);

class FtpCommandSequence {
public:
    struct Step {
        QList<QByteArray> send; // command lines, without line end
        bool greeted = false;   // the greeting arrived: the session is open
        bool dataMayFlow = false;
        bool finished = false;
        bool success = false;
        int errCode = 0;
    };
    enum class DataEnd { Orderly, Failed };

    // Greeting, USER, PASS when asked for, then TYPE I, whose refusal does
    // not matter.
    static FtpCommandSequence login(const QString &user, const QString &password);
    // One command whose reply decides: CWD, CDUP, PWD, SIZE, MKD, DELE, QUIT
    // and quoted lines.
    static FtpCommandSequence single(TFtpRequest kind, const QByteArray &line);
    static FtpCommandSequence rename(const QByteArray &fromLine, const QByteArray &toLine);
    // PORT, then the transfer command; ends once both the final reply and
    // the end of the data connection are known.
    static FtpCommandSequence transfer(TFtpRequest kind, const QByteArray &portLine,
                                       const QByteArray &line);

    TFtpRequest kind() const { return m_kind; }
    bool finished() const { return m_finished; }

    Step start();
    Step onReply(const FtpReply &reply);
    Step onDataEnd(DataEnd end);
    // Something failed on this side during the transfer: the request fails,
    // but only at the server's final reply, so that no late reply is taken
    // for the answer to the next command.
    void failLocally() { m_localFailure = true; }
    bool failedLocally() const { return m_localFailure; }

    // Results of PWD and SIZE.
    const std::optional<QString> &directory() const { return m_directory; }
    const std::optional<qint64> &size() const { return m_size; }

private:
    enum class Rule { Greeting, User, Pass, Type, Single, RenameFrom, Port, Transfer };
    struct Stage {
        QByteArray line;
        Rule rule;
    };

    FtpCommandSequence(TFtpRequest kind, QList<Stage> stages);
    Step advance(int stages);
    Step finish(bool success, int errCode);
    Step finishSingle(const FtpReply &reply);
    Step transferReply(const FtpReply &reply);
    Step transferOutcome();

    TFtpRequest m_kind;
    QList<Stage> m_stages;
    int m_stage = 0;
    bool m_finished = false;
    bool m_dataMayFlow = false;
    int m_finalReply = 0;
    bool m_dataEnded = false;
    bool m_dataFailed = false;
    bool m_localFailure = false;
    std::optional<QString> m_directory;
    std::optional<qint64> m_size;
};
