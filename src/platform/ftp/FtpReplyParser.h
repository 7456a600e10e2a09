#pragma once

// Splits the control connection's bytes into lines and replies (RFC 959):
// a reply is one line "nnn text", or the lines from "nnn-text" to the next
// line that starts with the same code and a blank; lines in between may hold
// anything. The code and text of the first line are the reply's. What one
// reply may take is bounded, so no server can make the client hold or wait
// for a reply without end.

#include <QByteArray>

struct FtpReply {
    int code = 0;
    // The first line after its code and separator.
    QByteArray text;
};

class FtpReplyParser {
public:
    struct Limits {
        qsizetype lineBytes = 64 * 1024;
        int replyLines = 10000;
        qsizetype replyBytes = 1024 * 1024;
    };
    enum class Fault { None, LineTooLong, TooManyLines, TooManyBytes };

    void setLimits(const Limits &limits) { m_limits = limits; }
    const Limits &limits() const { return m_limits; }
    void reset();

    void feed(const char *data, qsizetype size);
    void feed(const QByteArray &bytes) { feed(bytes.constData(), bytes.size()); }

    // Takes the next complete line, without its line end. When the line
    // ends a reply, completed is set and reply holds it. False when no
    // complete line is held or a limit was passed (see fault()).
    bool nextLine(QByteArray &line, bool &completed, FtpReply &reply);

    // Set once a limit is passed; the stream is then out of step for good.
    Fault fault() const { return m_fault; }
    // Bytes or lines have come since the last complete reply.
    bool replyPending() const;

private:
    bool takeLine(QByteArray &line);
    void compact();

    Limits m_limits;
    QByteArray m_buffer;
    qsizetype m_start = 0;
    qsizetype m_scanned = 0;
    Fault m_fault = Fault::None;
    int m_multiLineCode = 0;
    FtpReply m_first;
    int m_replyLines = 0;
    qsizetype m_replyBytes = 0;
};
