/*
 * Splits a received telnet stream into terminal data and replies, byte by byte, through a state
 * machine whose state outlives each feed() call, so a command may be cut anywhere. Option requests
 * go to handleOption(), which keeps flags per option and side and answers a change of state or a
 * first refusal. Finished subnegotiations go to handleSubnegotiation(). For a new connection
 * reset() has to run first, or flags left from the old one would swallow answers the new server
 * waits for.
 */
#include "TelnetProtocol.h"

namespace {

enum : char { SubIs = 0, SubSend = 1 };

void appendCommand(QByteArray &out, uint8_t command, uint8_t option) {
    out.append(char(TelnetProtocol::IAC));
    out.append(char(command));
    out.append(char(option));
}

void appendEscaped(QByteArray &out, uint8_t byte) {
    out.append(char(byte));
    if (byte == TelnetProtocol::IAC)
        out.append(char(byte));
}

} // namespace

void TelnetProtocol::setWindowSize(int cols, int rows) {
    m_cols = cols;
    m_rows = rows;
}

// Clears what belongs to one connection; terminal type, location and window size stay, so they can
// be set before connecting.
void TelnetProtocol::reset() {
    m_state = State::Data;
    m_sub.clear();
    m_local.fill(false);
    m_remote.fill(false);
    m_refusedLocal.fill(false);
    m_refusedRemote.fill(false);
}

bool TelnetProtocol::supportsLocal(uint8_t option) const {
    return option == TerminalType || option == WindowSize || option == SendLocation ||
           option == SuppressGoAhead;
}

bool TelnetProtocol::supportsRemote(uint8_t option) const {
    return option == Echo || option == SuppressGoAhead;
}

TelnetProtocol::Output TelnetProtocol::feed(const char *bytes, int len) {
    Output out;
    out.data.reserve(len);
    for (int i = 0; i < len; ++i) {
        const auto byte = uint8_t(bytes[i]);
        switch (m_state) {
        case State::Data:
            if (byte == IAC) {
                m_state = State::Iac;
                break;
            }
            out.data.append(char(byte));
            if (byte == '\r')
                m_state = State::Cr;
            break;
        case State::Cr:
            // CR NUL stands for a bare CR: the NUL is no data.
            m_state = State::Data;
            if (byte == 0)
                break;
            // Steps back so that the Data case sees this byte too: after a CR, an IAC still has to
            // open a command and a second CR has to look for its own NUL.
            --i;
            break;
        case State::Iac:
            m_state = State::Data;
            if (byte == IAC) {
                out.data.append(char(IAC));
            } else if (byte >= WILL) {
                // IAC is handled above, so this is 251 to 254, the four commands followed by an
                // option byte.
                m_command = byte;
                m_state = State::Option;
            } else if (byte == SB) {
                m_sub.clear();
                m_state = State::Sub;
            }
            break;
        case State::Option:
            handleOption(m_command, byte, out.reply);
            m_state = State::Data;
            break;
        case State::Sub:
            // Bytes past 256 are dropped while the scan for IAC SE goes on, so an endless
            // subnegotiation cannot grow the buffer.
            if (byte == IAC)
                m_state = State::SubIac;
            else if (m_sub.size() < 256)
                m_sub.append(char(byte));
            break;
        case State::SubIac:
            if (byte == SE) {
                handleSubnegotiation(out.reply);
                m_state = State::Data;
            } else {
                // A doubled IAC is one payload byte of 255; any other byte but SE is dropped and
                // collecting resumes.
                if (byte == IAC && m_sub.size() < 256)
                    m_sub.append(char(IAC));
                m_state = State::Sub;
            }
            break;
        }
    }
    return out;
}

void TelnetProtocol::handleOption(uint8_t command, uint8_t option, QByteArray &reply) {
    switch (command) {
    case DO:
        if (m_local[option])
            return;
        if (!supportsLocal(option)) {
            if (!m_refusedLocal[option])
                appendCommand(reply, WONT, option);
            m_refusedLocal[option] = true;
            return;
        }
        m_local[option] = true;
        // WILL goes out ahead of the value, so the server has the agreement before the
        // subnegotiation that relies on it.
        appendCommand(reply, WILL, option);
        if (option == WindowSize)
            reply.append(subnegotiation(WindowSize, windowSizeBytes()));
        else if (option == SendLocation)
            reply.append(subnegotiation(SendLocation, m_location));
        return;
    case DONT:
        // Refusals of options we never enabled need no answer.
        if (!m_local[option])
            return;
        m_local[option] = false;
        appendCommand(reply, WONT, option);
        return;
    case WILL:
        if (m_remote[option])
            return;
        if (!supportsRemote(option)) {
            if (!m_refusedRemote[option])
                appendCommand(reply, DONT, option);
            m_refusedRemote[option] = true;
            return;
        }
        m_remote[option] = true;
        appendCommand(reply, DO, option);
        return;
    case WONT:
        if (!m_remote[option])
            return;
        m_remote[option] = false;
        appendCommand(reply, DONT, option);
        return;
    }
}

void TelnetProtocol::handleSubnegotiation(QByteArray &reply) {
    // Only the terminal type is asked for (RFC 1091); the location is
    // volunteered once the server agrees to it (RFC 779).
    if (m_sub.size() < 2 || uint8_t(m_sub[0]) != TerminalType || m_sub[1] != SubSend)
        return;
    if (!m_local[TerminalType])
        return;
    reply.append(subnegotiation(TerminalType, char(SubIs) + m_terminalType));
}

// Two bytes per number, high byte first: 80 columns give 0 80, 300 give 1 44. A 255 among them is
// doubled by subnegotiation().
QByteArray TelnetProtocol::windowSizeBytes() const {
    QByteArray out;
    out.append(char(m_cols >> 8));
    out.append(char(m_cols));
    out.append(char(m_rows >> 8));
    out.append(char(m_rows));
    return out;
}

QByteArray TelnetProtocol::subnegotiation(uint8_t option, const QByteArray &payload) {
    QByteArray out;
    out.append(char(IAC));
    out.append(char(SB));
    out.append(char(option));
    // The payload alone is escaped; the framing IAC bytes must stay single to be read as commands.
    for (char c : payload)
        appendEscaped(out, uint8_t(c));
    out.append(char(IAC));
    out.append(char(SE));
    return out;
}

QByteArray TelnetProtocol::escape(const QByteArray &data) {
    QByteArray out;
    out.reserve(data.size() + 8);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        appendEscaped(out, uint8_t(c));
        // A CR at the end of the data counts as bare, so a CR LF pair has to be passed in one call
        // to stay a pair.
        if (c == '\r' && (i + 1 == data.size() || data[i + 1] != '\n'))
            out.append('\0');
    }
    return out;
}
