/*
 * Feeds hand-built byte streams to the telnet protocol filter and compares, byte for byte, the
 * plain data it hands on and the reply it wants sent back. No socket is involved: a feed call
 * returns both parts at once. The filter remembers answered options and half-received commands
 * between calls, so a test that feeds it starts with a fresh object. A table covers single
 * exchanges; the tests after it cover streams cut into pieces, repeated requests, a window size
 * containing 255, the escaping of outgoing data and an overlong subnegotiation.
 */
#include <gtest/gtest.h>

#include "TelnetProtocol.h"

namespace {

// Takes ints because a value such as 255 would be a narrowing error in a list of signed chars.
// Zero bytes are kept as well, where a plain string literal would end at the first one.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;

struct NegotiationCase {
    const char *name;
    QByteArray received;
    QByteArray data;
    QByteArray reply;
};

class Negotiation : public testing::TestWithParam<NegotiationCase> {};

TEST_P(Negotiation, AnswersAndSeparatesData) {
    TelnetProtocol protocol;
    const NegotiationCase &c = GetParam();
    TelnetProtocol::Output out = protocol.feed(c.received);
    // Compared as spaced hex, so that a failure prints readable bytes such as "ff fb 18" instead
    // of control characters.
    EXPECT_EQ(out.data.toHex(' ').toStdString(), c.data.toHex(' ').toStdString());
    EXPECT_EQ(out.reply.toHex(' ').toStdString(), c.reply.toHex(' ').toStdString());
}

// The reply column holds everything answered to the whole input, in order. DoWindowSize expects
// the agreement and the size at once: 0 80 0 25 is width 80 and height 25, high byte first.
// TerminalTypeSendUnagreed expects silence, because the type is told only after a DO 24 has been
// answered with WILL.
INSTANTIATE_TEST_SUITE_P(
    Table, Negotiation,
    testing::Values(
        NegotiationCase{"DoTerminalType", bytes({IAC, DO, 24}), "", bytes({IAC, WILL, 24})},
        NegotiationCase{"TerminalTypeSend", bytes({IAC, DO, 24, IAC, SB, 24, 1, IAC, SE}), "",
                        bytes({IAC, WILL, 24, IAC, SB, 24, 0}) + "VT100" + bytes({IAC, SE})},
        NegotiationCase{"TerminalTypeSendUnagreed", bytes({IAC, SB, 24, 1, IAC, SE}), "", ""},
        NegotiationCase{"DoWindowSize", bytes({IAC, DO, 31}), "",
                        bytes({IAC, WILL, 31, IAC, SB, 31, 0, 80, 0, 25, IAC, SE})},
        NegotiationCase{"DoSendLocation", bytes({IAC, DO, 23}), "",
                        bytes({IAC, WILL, 23, IAC, SB, 23}) + "TNCNX" + bytes({IAC, SE})},
        NegotiationCase{"WillEcho", bytes({IAC, WILL, 1}), "", bytes({IAC, DO, 1})},
        NegotiationCase{"WillSuppressGoAhead", bytes({IAC, WILL, 3}), "", bytes({IAC, DO, 3})},
        NegotiationCase{"DoSuppressGoAhead", bytes({IAC, DO, 3}), "", bytes({IAC, WILL, 3})},
        NegotiationCase{"UnknownDo", bytes({IAC, DO, 39}), "", bytes({IAC, WONT, 39})},
        NegotiationCase{"UnknownWill", bytes({IAC, WILL, 200}), "", bytes({IAC, DONT, 200})},
        NegotiationCase{"DoEchoRefused", bytes({IAC, DO, 1}), "", bytes({IAC, WONT, 1})},
        NegotiationCase{"DontUnknownIgnored", bytes({IAC, DONT, 39, IAC, WONT, 39}), "", ""},
        NegotiationCase{"RepeatedRequestAnsweredOnce",
                        bytes({IAC, WILL, 1, IAC, WILL, 1, IAC, DO, 24, IAC, DO, 24}), "",
                        bytes({IAC, DO, 1, IAC, WILL, 24})},
        NegotiationCase{"WontAfterWill", bytes({IAC, WILL, 1, IAC, WONT, 1, IAC, WONT, 1}), "",
                        bytes({IAC, DO, 1, IAC, DONT, 1})},
        NegotiationCase{"DoubledIacIsData", QByteArray("a") + bytes({IAC, IAC}) + "b",
                        QByteArray("a") + bytes({255}) + "b", ""},
        NegotiationCase{"CommandsInsideData", QByteArray("ab") + bytes({IAC, 241, IAC, 249}) + "cd",
                        "abcd", ""},
        NegotiationCase{"CrNulIsCr", QByteArray("x\r", 2) + bytes({0}) + "y\r\nz", "x\ry\r\nz", ""},
        NegotiationCase{"SubnegotiationDropped",
                        QByteArray("a") + bytes({IAC, SB, 99, 1, 2, IAC, IAC, 3, IAC, SE}) + "b",
                        "ab", ""}),
    [](const testing::TestParamInfo<NegotiationCase> &info) {
        // This becomes the last part of the test's name, so it must be unique in the table and
        // hold only letters, digits and underscores.
        return std::string(info.param.name);
    });

TEST(TelnetProtocol, CommandsMaySpanChunks) {
    TelnetProtocol protocol;
    const QByteArray stream = QByteArray("he") + bytes({IAC, DO, 24, IAC, SB, 24, 1, IAC, SE}) +
                              "llo" + bytes({IAC, IAC});
    QByteArray data, reply;
    // One byte per call cuts the stream at every possible place, also between IAC and its command
    // and inside the subnegotiation, so the joined parts show whether the state survives from call
    // to call.
    for (char c : stream) {
        TelnetProtocol::Output out = protocol.feed(&c, 1);
        data += out.data;
        reply += out.reply;
    }
    EXPECT_EQ(data, QByteArray("hello") + bytes({255}));
    EXPECT_EQ(reply, bytes({IAC, WILL, 24, IAC, SB, 24, 0}) + "VT100" + bytes({IAC, SE}));
}

TEST(TelnetProtocol, StubbornServerGetsOneAnswerPerOption) {
    // A server that repeats every request, whatever we answer, must not
    // draw a second answer: nothing can loop.
    TelnetProtocol protocol;
    const QByteArray requests =
        bytes({IAC, DO, 24, IAC, WILL, 1, IAC, DO, 99, IAC, WILL, 99, IAC, DO, 1});
    const QByteArray first = protocol.feed(requests).reply;
    // WILL 1 is accepted but DO 1 refused: the two directions of an option are judged and
    // remembered separately.
    EXPECT_EQ(first,
              bytes({IAC, WILL, 24, IAC, DO, 1, IAC, WONT, 99, IAC, DONT, 99, IAC, WONT, 1}));
    // Refusals are remembered like agreements, so option 99 stays unanswered too when it is asked
    // for again.
    EXPECT_TRUE(protocol.feed(requests).reply.isEmpty());
    EXPECT_TRUE(protocol.feed(requests).reply.isEmpty());
}

TEST(TelnetProtocol, WindowSizeWithIacByteIsDoubled) {
    TelnetProtocol protocol;
    // Must come before the DO 31, whose answer already carries the size. Width 255 is the bytes 0
    // and 255, and the second equals IAC, so it goes out twice: 0 255 255 0 25.
    protocol.setWindowSize(255, 25);
    EXPECT_EQ(protocol.feed(bytes({IAC, DO, 31})).reply,
              bytes({IAC, WILL, 31, IAC, SB, 31, 0, IAC, IAC, 0, 25, IAC, SE}));
}

TEST(TelnetProtocol, EscapeDoublesIacAndPadsBareCr) {
    EXPECT_EQ(TelnetProtocol::escape(QByteArray("a") + bytes({IAC}) + "b"),
              QByteArray("a") + bytes({IAC, IAC}) + "b");
    // The length of 4 keeps the NUL that is added after a bare CR; without it the literal would
    // end before the NUL. A CR followed by LF, and an LF alone, stay as they are.
    EXPECT_EQ(TelnetProtocol::escape("ls\r"), QByteArray("ls\r\0", 4));
    EXPECT_EQ(TelnetProtocol::escape("a\r\nb\n"), QByteArray("a\r\nb\n"));
}

TEST(TelnetProtocol, OverlongSubnegotiationIsBounded) {
    TelnetProtocol protocol;
    QByteArray stream = bytes({IAC, DO, 24, IAC, SB, 24, 1});
    // However long the subnegotiation runs, its end must still be recognised, so that only the
    // "ok" behind it comes out as data.
    stream += QByteArray(100000, 'x');
    stream += bytes({IAC, SE}) + "ok";
    TelnetProtocol::Output out = protocol.feed(stream);
    EXPECT_EQ(out.data, QByteArray("ok"));
}

} // namespace
