/*
 * Collects the control connection's bytes and hands them out line by line, marking the line that
 * ends a reply. feed() appends to m_buffer, takeLine() cuts the next line off at m_start, and
 * nextLine() counts it against the limits and follows the multi-line state. After each feed(),
 * nextLine() is to be called until it returns false. Once m_fault is set, both do nothing until
 * reset().
 */
#include "FtpReplyParser.h"

#include <cstring>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The code of a line that starts "nnn", or 0.
int lineCode(const QByteArray &line) {
    if (line.size() < 3 || !isDigit(line[0]) || !isDigit(line[1]) || !isDigit(line[2]))
        return 0;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

// A bare "220" counts as "220 ", so it can end a reply.
char separator(const QByteArray &line) {
    return line.size() > 3 ? line[3] : ' ';
}

} // namespace

void FtpReplyParser::reset() {
    m_buffer.clear();
    m_start = 0;
    m_scanned = 0;
    m_fault = Fault::None;
    m_multiLineCode = 0;
    m_first = {};
    m_replyLines = 0;
    m_replyBytes = 0;
}

void FtpReplyParser::feed(const char *data, qsizetype size) {
    if (m_fault != Fault::None || size <= 0)
        return;
    compact();
    m_buffer.append(data, size);
}

// Drops the lines already taken, once they make up most of the buffer.
void FtpReplyParser::compact() {
    if (m_start == 0 || m_start < m_buffer.size() / 2)
        return;
    m_buffer.remove(0, m_start);
    // m_scanned is an offset into the same buffer and never lies before m_start, so it cannot go
    // negative here.
    m_scanned -= m_start;
    m_start = 0;
}

bool FtpReplyParser::takeLine(QByteArray &line) {
    const char *begin = m_buffer.constData();
    // Bytes before m_scanned hold no line end, so a line that comes in pieces is searched only
    // once.
    const void *end = std::memchr(begin + m_scanned, '\n', size_t(m_buffer.size() - m_scanned));
    if (!end) {
        m_scanned = m_buffer.size();
        // The unfinished line is measured too, or a peer that sends no line end could grow the
        // buffer without bound.
        if (m_buffer.size() - m_start > m_limits.lineBytes)
            m_fault = Fault::LineTooLong;
        return false;
    }
    const qsizetype lineEnd = static_cast<const char *>(end) - begin;
    qsizetype length = lineEnd - m_start;
    if (length > 0 && begin[lineEnd - 1] == '\r')
        --length;
    if (length > m_limits.lineBytes) {
        m_fault = Fault::LineTooLong;
        return false;
    }
    m_replyBytes += lineEnd + 1 - m_start;
    line = QByteArray(begin + m_start, length);
    m_start = lineEnd + 1;
    m_scanned = m_start;
    return true;
}

bool FtpReplyParser::nextLine(QByteArray &line, bool &completed, FtpReply &reply) {
    completed = false;
    if (m_fault != Fault::None || !takeLine(line))
        return false;
    // Lines outside any reply count towards the next one, so a stream of
    // them cannot go on without end either.
    if (++m_replyLines > m_limits.replyLines) {
        m_fault = Fault::TooManyLines;
        return false;
    }
    if (m_replyBytes > m_limits.replyBytes) {
        m_fault = Fault::TooManyBytes;
        return false;
    }
    const int code = lineCode(line);
    if (m_multiLineCode) {
        // After "230-Hi", a line "230-more" or "next" stays inside the reply and "230 Done" ends
        // it, giving code 230 and text "Hi".
        if (code != m_multiLineCode || separator(line) != ' ')
            return true;
    } else if (code == 0) {
        return true;
    } else {
        m_first.code = code;
        m_first.text = line.mid(4);
        if (separator(line) == '-') {
            m_multiLineCode = code;
            return true;
        }
    }
    completed = true;
    reply = std::move(m_first);
    m_first = {};
    m_multiLineCode = 0;
    m_replyLines = 0;
    m_replyBytes = 0;
    return true;
}

bool FtpReplyParser::replyPending() const {
    return m_buffer.size() > m_start || m_replyLines > 0 || m_multiLineCode != 0;
}
