// The real probe against this machine's loopback address.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <unistd.h>

#include "IcmpEcho.h"
#include "Ping.h"

namespace {

constexpr std::uint32_t loopback = 0x7f000001;

TEST(LoopbackProbe, AnswersWithTtlAfterThePause) {
    QElapsedTimer clock;
    clock.start();
    FPING ping;
    ping.Address = QStringLiteral("127.0.0.1");
    const int ttl = Ping(ping, false);
    // Some systems do not let a plain user open an ICMP socket; that says nothing about the probe,
    // so the test is skipped.
    if (ttl < 0 && ping.ErrorText.startsWith(QLatin1String("Could not open")))
        GTEST_SKIP() << "no ICMP socket allowed here: " << ping.ErrorText.toStdString();
    // 64 is the usual starting TTL on Linux, and no router lowers it on the loopback.
    EXPECT_EQ(ttl, 64);
    EXPECT_TRUE(ping.ErrorText.isEmpty());
    EXPECT_EQ(ping.Address, QStringLiteral("127.0.0.1"));
    EXPECT_LT(ping.RoundTrip, 60u);
    // Ping pauses 200 ms after a probe, even when the reply comes at once.
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_EQ(PingAddress(QStringLiteral("127.0.0.1")), 64);
}

TEST(LoopbackProbe, TtlZeroIsNotSentWithTheDefaultInstead) {
    for (const auto kind : {icmpecho::SocketKind::Datagram, icmpecho::SocketKind::Raw}) {
        const icmpecho::EchoResult result = icmpecho::sendEcho(loopback, 0, 100, kind);
        // A socket kind that cannot be opened here is passed over, so without privileges the loop
        // may check just one kind, or none.
        if (result.status == icmpecho::EchoStatus::SocketError)
            continue;
        EXPECT_EQ(result.status, icmpecho::EchoStatus::NotSent) << int(kind);
        EXPECT_FALSE(result.error.isEmpty());
    }
}

TEST(LoopbackProbe, LocalNamesBothWays) {
    icmpecho::ResolvedHost host;
    ASSERT_TRUE(icmpecho::resolveHost(QStringLiteral("localhost"), &host));
    EXPECT_EQ(host.address, loopback);
    EXPECT_FALSE(icmpecho::reverseLookup(loopback).isEmpty());
}

TEST(LoopbackProbe, RawSocketNeedsPrivilege) {
    const icmpecho::EchoResult raw =
        icmpecho::sendEcho(loopback, 64, 1000, icmpecho::SocketKind::Raw);
    // The probe runs before this check so that the skip message can show the error that the system
    // gave.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "raw ICMP needs root; got: " << raw.error.toStdString();
    }
    ASSERT_EQ(raw.status, icmpecho::EchoStatus::EchoReply) << raw.error.toStdString();
    EXPECT_EQ(raw.source, loopback);
    EXPECT_EQ(raw.ttl, 64);
}

} // namespace
