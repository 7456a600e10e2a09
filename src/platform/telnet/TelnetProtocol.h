#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

// The telnet byte stream (RFC 854/855) of a client: separates data from
// commands and answers option requests. A request for the state an option is
// already in gets no answer and an unsupported option is refused once, so no
// peer can make the negotiation loop.
class TelnetProtocol {
public:
    enum : uint8_t {
        SE = 240,
        NOP = 241,
        GA = 249,
        SB = 250,
        WILL = 251,
        WONT = 252,
        DO = 253,
        DONT = 254,
        IAC = 255,
    };
    enum Option : uint8_t {
        Echo = 1,
        SuppressGoAhead = 3,
        TerminalType = 24,
        WindowSize = 31,
        SendLocation = 23,
    };

    struct Output {
        QByteArray data;  // bytes for the terminal
        QByteArray reply; // bytes to send back to the server
    };

    void setTerminalType(const QByteArray &type) { m_terminalType = type; }
    void setLocation(const QByteArray &location) { m_location = location; }
    void setWindowSize(int cols, int rows);
    void reset();

    // Consumes received bytes; commands may span calls.
    Output feed(const char *bytes, int len);
    Output feed(const QByteArray &bytes) { return feed(bytes.constData(), int(bytes.size())); }

    // Data ready to send: every IAC doubled, a CR not followed by LF sent
    // as CR NUL.
    static QByteArray escape(const QByteArray &data);

private:
    enum class State { Data, Cr, Iac, Option, Sub, SubIac };

    void handleOption(uint8_t command, uint8_t option, QByteArray &reply);
    void handleSubnegotiation(QByteArray &reply);
    bool supportsLocal(uint8_t option) const;
    bool supportsRemote(uint8_t option) const;
    QByteArray windowSizeBytes() const;
    static QByteArray subnegotiation(uint8_t option, const QByteArray &payload);

    State m_state = State::Data;
    uint8_t m_command = 0;
    QByteArray m_sub;
    // Options we agreed to: active on our side (WILL) or the server's (DO).
    std::array<bool, 256> m_local{};
    std::array<bool, 256> m_remote{};
    // A refusal is said once per option and connection.
    std::array<bool, 256> m_refusedLocal{};
    std::array<bool, 256> m_refusedRemote{};
    QByteArray m_terminalType = "VT100";
    QByteArray m_location = "TNCNX";
    int m_cols = 80;
    int m_rows = 25;
};
