// The probe's decisions over a scripted ICMP exchange: what is sent, which
// replies count as answers and what the record holds afterwards.

#include <gtest/gtest.h>

#include "Ping.h"

namespace {

using icmpecho::EchoResult;
using icmpecho::EchoStatus;

constexpr std::uint32_t box = 0x0a000202;    // 10.0.2.2
constexpr std::uint32_t router = 0x0a000001; // 10.0.0.1

// Plays the system calls that Ping needs: echo, name lookup, reverse lookup and pause. It hands
// out the prepared reply whatever is asked and notes what it was given. A reply left at its
// default counts as silence. The pause only adds up milliseconds, so the tests do not wait.
struct ScriptedSystem {
    EchoResult reply;
    int echoes = 0;
    std::uint32_t sentTo = 0;
    // -1 means that no echo went out, which 0 could not tell apart from a real TTL of 0.
    int sentTtl = -1;
    int sentTimeout = -1;
    int pausedMs = 0;
    int reverseLookups = 0;

    // The functions hold a pointer to this object, so it must outlive the PingSystem. They read
    // the reply at the time of the call, so a test can change it between two probes.
    PingSystem system() {
        return PingSystem{
            [this](std::uint32_t target, int ttl, int timeoutMs) {
                ++echoes;
                sentTo = target;
                sentTtl = ttl;
                sentTimeout = timeoutMs;
                return reply;
            },
            [](const QString &name, icmpecho::ResolvedHost *host) {
                // Just one name is known; any other makes the lookup fail.
                if (name != QLatin1String("dreambox"))
                    return false;
                host->address = box;
                host->officialName = QStringLiteral("dreambox.lan");
                return true;
            },
            [this](std::uint32_t address) {
                ++reverseLookups;
                // An address without a name gives an empty text, as for the box itself.
                return address == router ? QStringLiteral("gateway.lan") : QString();
            },
            [this](int ms) { pausedMs += ms; },
        };
    }
};

EchoResult echoReply(std::uint32_t source, int ttl, std::uint32_t rtt) {
    EchoResult r;
    r.status = EchoStatus::EchoReply;
    r.source = source;
    r.ttl = ttl;
    r.roundTripMs = rtt;
    return r;
}

EchoResult timeExceeded(std::uint32_t source) {
    EchoResult r;
    r.status = EchoStatus::ErrorReply;
    r.source = source;
    // This TTL belongs to the router's own packet. Trace mode must return the TTL that was sent,
    // so a 255 in a result would show that the wrong one was used.
    r.ttl = 255;
    r.errorType = 11;
    return r;
}

class ProbeTest : public ::testing::Test {
protected:
    // The timeout is a global that one test raises to 5000, so it is set back before and after
    // each test.
    void SetUp() override { PingTimeout = 60; }
    void TearDown() override { PingTimeout = 60; }
    ScriptedSystem fake;
};

TEST_F(ProbeTest, EchoReplyFillsTheRecordAndPauses) {
    fake.reply = echoReply(box, 63, 7);
    FPING ping;
    ping.Address = QStringLiteral("10.0.2.2");
    // A value left from an earlier probe, which the new round trip of 7 has to replace.
    ping.RoundTrip = 99;
    EXPECT_EQ(Ping(ping, false, fake.system()), 63);
    EXPECT_EQ(fake.sentTo, box);
    // Outside trace mode the packet leaves with TTL 64.
    EXPECT_EQ(fake.sentTtl, 64);
    EXPECT_EQ(fake.sentTimeout, 60);
    EXPECT_EQ(fake.pausedMs, 200);
    EXPECT_EQ(ping.Address, QStringLiteral("10.0.2.2"));
    EXPECT_EQ(ping.RoundTrip, 7u);
    // The record takes over the TTL of the reply, the same number that Ping returns.
    EXPECT_EQ(ping.Ttl, 63);
    EXPECT_TRUE(ping.ErrorText.isEmpty());
    EXPECT_EQ(fake.reverseLookups, 0);
}

TEST_F(ProbeTest, NoReplyIsNotFoundAfterTheFullPause) {
    FPING ping;
    ping.Address = QStringLiteral("10.0.2.2");
    ping.Ttl = 5;
    // The long timeout is handed to the echo unchanged, while the pause stays at 200 ms.
    PingTimeout = 5000;
    EXPECT_EQ(Ping(ping, true, fake.system()), -1);
    EXPECT_EQ(fake.sentTimeout, 5000);
    EXPECT_EQ(fake.pausedMs, 200);
    EXPECT_EQ(ping.ErrorText, QStringLiteral("not found"));
    // Without a reply there is no TTL to take over, so the caller's value stays.
    EXPECT_EQ(ping.Ttl, 5);
    EXPECT_EQ(ping.RoundTrip, 0u);
}

TEST_F(ProbeTest, ReverseLookupOnlyWhenAskedAndNoNameGiven) {
    fake.reply = echoReply(router, 64, 1);
    FPING asked;
    asked.Address = QStringLiteral("10.0.0.1");
    EXPECT_EQ(Ping(asked, true, fake.system()), 64);
    EXPECT_EQ(asked.LookupName, QStringLiteral("gateway.lan"));

    FPING dotted;
    // A LookupName is used before Address, which is why the word "unused" does no harm. Dotted
    // text is read as a number without a name lookup.
    dotted.LookupName = QStringLiteral("10.0.0.1");
    dotted.Address = QStringLiteral("unused");
    EXPECT_EQ(Ping(dotted, true, fake.system()), 64);
    EXPECT_EQ(fake.sentTo, router);
    EXPECT_EQ(dotted.LookupName, QStringLiteral("10.0.0.1"));
    // Still the one lookup from the first probe: a name given by the caller is kept, even if it is
    // only a dotted address.
    EXPECT_EQ(fake.reverseLookups, 1);

    fake.reply = echoReply(box, 64, 1);
    FPING nameless;
    nameless.Address = QStringLiteral("10.0.2.2");
    EXPECT_EQ(Ping(nameless, true, fake.system()), 64);
    EXPECT_TRUE(nameless.LookupName.isEmpty());
}

TEST_F(ProbeTest, HostNameIsResolvedFirst) {
    fake.reply = echoReply(box, 64, 2);
    FPING ping;
    ping.LookupName = QStringLiteral("dreambox");
    EXPECT_EQ(Ping(ping, true, fake.system()), 64);
    EXPECT_EQ(fake.sentTo, box);
    // The official name replaces the one that was typed, and Address receives the resolved number.
    // With a name already known, no reverse lookup follows.
    EXPECT_EQ(ping.LookupName, QStringLiteral("dreambox.lan"));
    EXPECT_EQ(ping.Address, QStringLiteral("10.0.2.2"));
    EXPECT_EQ(fake.reverseLookups, 0);
}

TEST_F(ProbeTest, RefusedInputsSendNothingAndDoNotPause) {
    struct Case {
        const char *address;
        const char *lookupName;
        const char *errorText;
    };
    // A failed name lookup has its own error text. Address accepts only dotted numbers, so
    // "dreambox" is refused there although the lookup would know it as a name.
    const Case cases[] = {
        {"", "no-such-host", "Address not found"}, {"", "", "Invalid address"},
        {"10.0.2", "", "Invalid address"},         {"10.0.2.256", "", "Invalid address"},
        {"dreambox", "", "Invalid address"},
    };
    for (const Case &c : cases) {
        FPING ping;
        ping.Address = QString::fromLatin1(c.address);
        ping.LookupName = QString::fromLatin1(c.lookupName);
        EXPECT_EQ(Ping(ping, true, fake.system()), -1) << c.address << c.lookupName;
        EXPECT_EQ(ping.ErrorText, QString::fromLatin1(c.errorText));
    }
    // The counters run over all the cases together, so a single echo or pause in any of them would
    // show here.
    EXPECT_EQ(fake.echoes, 0);
    EXPECT_EQ(fake.pausedMs, 0);
}

TEST_F(ProbeTest, NothingSentGivesTheReasonWithoutPause) {
    // In both cases no packet left, so the system's reason goes into the record word for word
    // instead of "not found".
    const std::pair<EchoStatus, const char *> cases[] = {
        {EchoStatus::SocketError, "Could not open an ICMP socket: Operation not permitted"},
        {EchoStatus::NotSent, "Network is unreachable"},
    };
    for (const auto &[status, reason] : cases) {
        fake.reply.status = status;
        fake.reply.error = QString::fromLatin1(reason);
        FPING ping;
        ping.Address = QStringLiteral("10.0.2.2");
        EXPECT_EQ(Ping(ping, false, fake.system()), -1) << reason;
        EXPECT_EQ(ping.ErrorText, fake.reply.error);
    }
    // The pause follows an echo that was sent, answered or not; here there was none.
    EXPECT_EQ(fake.pausedMs, 0);
}

TEST_F(ProbeTest, RouterErrorIsNoAnswerOutsideTraceMode) {
    fake.reply = timeExceeded(router);
    FPING ping;
    ping.Address = QStringLiteral("10.0.2.2");
    EXPECT_EQ(Ping(ping, true, fake.system()), -1);
    // The sender of the error is recorded although the probe counts as failed, so Address no
    // longer holds the target afterwards.
    EXPECT_EQ(ping.Address, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(ping.ErrorText, QStringLiteral("not found"));
    // The reverse lookup was asked for, but it follows only a reply that counts as an answer.
    EXPECT_TRUE(ping.LookupName.isEmpty());
}

TEST_F(ProbeTest, TraceModeCountsTheRouterErrorAsTheHop) {
    fake.reply = timeExceeded(router);
    FPING ping;
    ping.Address = QStringLiteral("10.0.2.2");
    ping.TraceMode = true;
    ping.Ttl = 257; // only the low 8 bits go out
    // 257 is 0x101 and its low byte is 1, so the packet leaves with TTL 1. The result is still the
    // full 257 from the record, not the TTL of the router's packet.
    EXPECT_EQ(Ping(ping, false, fake.system()), 257);
    EXPECT_EQ(fake.sentTtl, 1);
    EXPECT_EQ(ping.Address, QStringLiteral("10.0.0.1"));
    // Trace mode looks up the hop's name even though the second argument is false.
    EXPECT_EQ(ping.LookupName, QStringLiteral("gateway.lan"));
    EXPECT_EQ(ping.RoundTrip, 0u);
    EXPECT_EQ(ping.ErrorText, QStringLiteral("not found"));

    fake.reply = timeExceeded(0x0a000101);
    FPING unnamed;
    unnamed.Address = QStringLiteral("10.0.2.2");
    unnamed.LookupName = QStringLiteral("10.0.2.2");
    unnamed.TraceMode = true;
    unnamed.Ttl = 2;
    EXPECT_EQ(Ping(unnamed, false, fake.system()), 2);
    EXPECT_TRUE(unnamed.LookupName.isEmpty());
}

TEST_F(ProbeTest, TraceModeDestinationAndSilentHop) {
    fake.reply = echoReply(box, 62, 3);
    FPING last;
    last.Address = QStringLiteral("10.0.2.2");
    last.TraceMode = true;
    last.Ttl = 3;
    // When the destination itself answers, the result is the TTL of its reply, 62, and not the hop
    // number 3 that was sent; the record's Ttl changes with it.
    EXPECT_EQ(Ping(last, false, fake.system()), 62);
    EXPECT_EQ(fake.sentTtl, 3);
    EXPECT_EQ(last.Ttl, 62);

    // A default reply is silence: trace mode returns -1 as well, and Address keeps the target
    // because nobody answered.
    fake.reply = EchoResult{};
    FPING silent;
    silent.Address = QStringLiteral("10.0.2.2");
    silent.TraceMode = true;
    silent.Ttl = 2;
    EXPECT_EQ(Ping(silent, false, fake.system()), -1);
    EXPECT_EQ(silent.Address, QStringLiteral("10.0.2.2"));
    EXPECT_EQ(silent.ErrorText, QStringLiteral("not found"));
}

TEST(DottedAddress, ParsesOnlyFourDecimalParts) {
    std::uint32_t address = 0;
    ASSERT_TRUE(icmpecho::parseDotted(QStringLiteral("192.168.1.10"), &address));
    // The parts 192, 168, 1 and 10 are c0, a8, 01 and 0a, first part highest.
    EXPECT_EQ(address, 0xc0a8010au);
    EXPECT_EQ(icmpecho::formatDotted(address), QStringLiteral("192.168.1.10"));
    // Stricter than common system parsers, which also take hexadecimal parts or fewer than four.
    for (const char *bad : {"", " 1.2.3.4", "1.2.3", "1.2.3.4.5", "0x1.2.3.4", "1.2.3.x"})
        EXPECT_FALSE(icmpecho::parseDotted(QString::fromLatin1(bad), &address)) << bad;
}

} // namespace
