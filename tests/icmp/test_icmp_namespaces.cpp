// The real probe between network namespaces: PC - router - box, as started
// by tests/box/with-box --topology routed. Needs root.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include "IcmpEcho.h"
#include "Ping.h"

namespace {

using icmpecho::EchoStatus;
using icmpecho::SocketKind;

// Gives an empty text for a variable that is not set, which SetUp uses to notice that the
// simulated box is not running.
QString boxValue(const char *name) {
    return qEnvironmentVariable(name);
}

std::uint32_t dotted(const QString &text) {
    std::uint32_t address = 0;
    icmpecho::parseDotted(text, &address);
    return address;
}

// Each TEST_P below runs twice, once per socket kind, and both kinds must report the same source,
// TTL and error type.
class NamespaceProbe : public ::testing::TestWithParam<SocketKind> {
protected:
    // A skip in SetUp also keeps the test body from running, so the addresses are known to be set
    // there.
    void SetUp() override {
        if (boxValue("TAVREL_BOX_ROUTER_IP").isEmpty())
            GTEST_SKIP() << "needs root and the routed simulated box (run through "
                            "tests/box/with-box --topology routed)";
        boxIp = dotted(boxValue("TAVREL_BOX_IP"));
        routerIp = dotted(boxValue("TAVREL_BOX_ROUTER_IP"));
        silentIp = dotted(boxValue("TAVREL_BOX_SILENT_IP"));
        // Only Ping and PingAddress use this global; the direct sendEcho calls pass their own
        // timeouts.
        PingTimeout = 60;
    }
    std::uint32_t boxIp = 0, routerIp = 0, silentIp = 0;
};

TEST_P(NamespaceProbe, BoxBehindTheRouterAnswers) {
    const auto reply = icmpecho::sendEcho(boxIp, 64, 1000, GetParam());
    ASSERT_EQ(reply.status, EchoStatus::EchoReply) << reply.error.toStdString();
    EXPECT_EQ(reply.source, boxIp);
    EXPECT_EQ(reply.ttl, 63); // one router on the way back
}

TEST_P(NamespaceProbe, TtlRunsOutAtTheRouter) {
    // The router lowers the TTL from 1 to 0, drops the packet and answers from its own address
    // with ICMP type 11, time exceeded.
    const auto reply = icmpecho::sendEcho(boxIp, 1, 1000, GetParam());
    ASSERT_EQ(reply.status, EchoStatus::ErrorReply) << reply.error.toStdString();
    EXPECT_EQ(reply.source, routerIp);
    EXPECT_EQ(reply.errorType, 11);
}

TEST_P(NamespaceProbe, SilentAddressTimesOut) {
    QElapsedTimer clock;
    clock.start();
    const auto reply = icmpecho::sendEcho(silentIp, 64, 150, GetParam());
    EXPECT_EQ(reply.status, EchoStatus::NoReply);
    EXPECT_GE(clock.elapsed(), 150);
}

INSTANTIATE_TEST_SUITE_P(BothSockets, NamespaceProbe,
                         ::testing::Values(SocketKind::Datagram, SocketKind::Raw),
                         [](const auto &info) {
                             // The text becomes the end of the test name, where GoogleTest accepts
                             // only letters, digits and underscores.
                             return info.param == SocketKind::Datagram ? "Datagram" : "Raw";
                         });

// Takes over the addresses and the skip, but runs through TEST_F without a parameter, so
// GetParam() must not be called in these tests.
class NamespacePing : public NamespaceProbe {};

TEST_F(NamespacePing, RouterErrorCountsOnlyInTraceMode) {
    FPING plain;
    plain.Address = boxValue("TAVREL_BOX_IP");
    plain.TraceMode = false;
    EXPECT_EQ(Ping(plain, false), 63);

    FPING hop;
    hop.Address = boxValue("TAVREL_BOX_IP");
    hop.TraceMode = true;
    hop.Ttl = 1;
    // The result is the TTL that was sent, marking hop 1, and the address becomes the router's.
    // The record still says "not found" with a round trip of 0, so callers have to go by the
    // result.
    EXPECT_EQ(Ping(hop, false), 1);
    EXPECT_EQ(hop.Address, boxValue("TAVREL_BOX_ROUTER_IP"));
    EXPECT_EQ(hop.RoundTrip, 0u);
    EXPECT_EQ(hop.ErrorText, QStringLiteral("not found"));

    FPING last;
    last.Address = boxValue("TAVREL_BOX_IP");
    last.TraceMode = true;
    // The router lowers 2 to 1 and passes the packet on, so the box itself answers, and its 64
    // arrives as 63.
    last.Ttl = 2;
    EXPECT_EQ(Ping(last, false), 63);
    EXPECT_EQ(last.Address, boxValue("TAVREL_BOX_IP"));
}

TEST_F(NamespacePing, SilentHostIsNotFound) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(PingAddress(boxValue("TAVREL_BOX_SILENT_IP")), -1);
    // The 60 ms timeout and the fixed 200 ms pause add up.
    EXPECT_GE(clock.elapsed(), 60 + 200);
}

TEST_F(NamespacePing, BoxIgnoringEchoIsSilent) {
    const QString box = boxValue("TAVREL_BOX_STATEDIR");
    const QString script = QStringLiteral(TAVREL_BOX_SCRIPT);
    ASSERT_EQ(QProcess::execute(script, {QStringLiteral("silent"), box, QStringLiteral("on")}), 0);
    // The result is kept and compared only after the box answers again; a failed ASSERT at this
    // point would leave it silent for the tests that follow.
    const int silent = PingAddress(boxValue("TAVREL_BOX_IP"));
    ASSERT_EQ(QProcess::execute(script, {QStringLiteral("silent"), box, QStringLiteral("off")}), 0);
    EXPECT_EQ(silent, -1);
    EXPECT_EQ(PingAddress(boxValue("TAVREL_BOX_IP")), 63);
}

} // namespace
