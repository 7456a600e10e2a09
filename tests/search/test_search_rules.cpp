// The network search's rules: the PC's own network, the sweep's range and
// the hosts it skips, the rows it selects and the trace route's end.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "NetworkSearch.h"

namespace {

// A non-empty base marks a row whose address gives a usable network. Rows with an empty base
// expect an invalid one, and their ownHost is a filler that is not compared.
struct LocalCase {
    const char *address;
    const char *base;
    long ownHost;
};

TEST(LocalNetwork, BaseAndOwnHostFromTheDottedAddress) {
    const LocalCase cases[] = {
        {"10.213.7.20", "10.213.7.", 20},
        {"192.168.001.020", "192.168.1.", 20},
        {"192.168", "192.168.0.", 0},
        {"172.16.5.9x", "172.16.5.", 9},
        {"", "", 0},
        {"0.1.2.3", "", 0},
        {"router", "", 0},
    };
    for (const LocalCase &c : cases) {
        const TLocalNetwork network = localNetwork(QString::fromLatin1(c.address));
        EXPECT_EQ(network.base.toStdString(), c.base) << c.address;
        EXPECT_EQ(network.valid(), *c.base != '\0') << c.address;
        if (network.valid()) {
            EXPECT_EQ(network.ownHost, c.ownHost) << c.address;
        }
    }
    EXPECT_FALSE(sweepHasLocalAddress(QString()));
    EXPECT_FALSE(sweepHasLocalAddress(QStringLiteral("0.0.0.0")));
    EXPECT_TRUE(sweepHasLocalAddress(QStringLiteral("10.213.7.20")));
}

struct RangeCase {
    long von, bis;
    long expectedVon, expectedBis;
};

// Limits outside 1 to 254 move to the nearest bound and a reversed pair is swapped: 300 and 5
// become 254 and 5, then 5..254. A range wholly above the bounds, 300 to 400, shrinks to the
// single host 254.
TEST(SweepRange, BoundedThenOrdered) {
    const RangeCase cases[] = {
        {1, 254, 1, 254},     {0, 300, 1, 254},     {200, 100, 100, 200}, {20, 30, 20, 30},
        {300, 5, 5, 254},     {0, 0, 1, 1},         {-7, 3, 1, 3},        {254, 254, 254, 254},
        {300, 400, 254, 254}, {127, 127, 127, 127},
    };
    for (const RangeCase &c : cases) {
        const TSweepRange range = sweepRange(c.von, c.bis);
        EXPECT_EQ(range.von, c.expectedVon) << c.von << ".." << c.bis;
        EXPECT_EQ(range.bis, c.expectedBis) << c.von << ".." << c.bis;
    }
}

std::vector<long> probedHosts(long ownHost) {
    std::vector<long> probed;
    const TSweepRange range = sweepRange(1, 254);
    // Both ends belong to the range, so 1..254 offers 254 hosts before skipping.
    for (long host = range.von; host <= range.bis; ++host) {
        if (!sweepSkips(host, ownHost))
            probed.push_back(host);
    }
    return probed;
}

// Host 127 is never probed in any network; the PC's own number neither.
TEST(SweepSkips, OwnNumberAnd127) {
    const std::vector<long> probed = probedHosts(20);
    // 254 hosts less 20 and 127 leave 252.
    EXPECT_EQ(probed.size(), 252u);
    EXPECT_EQ(std::count(probed.begin(), probed.end(), 20), 0);
    EXPECT_EQ(std::count(probed.begin(), probed.end(), 127), 0);
    // When the own number is 127 the two skips fall together, and 0 lies outside the range, so
    // just one host drops out in both cases.
    EXPECT_EQ(probedHosts(127).size(), 253u);
    EXPECT_EQ(probedHosts(0).size(), 253u);
}

// The name may stand anywhere in the host name, so ROUTER also selects oldrouter.lan. An empty
// host name is not selected, nor does an empty search name select a row.
TEST(NameSelectsRow, HoldsTheNameWithoutRegardToCase) {
    EXPECT_TRUE(nameSelectsRow(QStringLiteral("router.lan"), QStringLiteral("ROUTER")));
    EXPECT_TRUE(nameSelectsRow(QStringLiteral("oldrouter.lan"), QStringLiteral("ROUTER")));
    EXPECT_TRUE(nameSelectsRow(QStringLiteral("DreamBox.lan"), QStringLiteral("dreambox")));
    EXPECT_FALSE(nameSelectsRow(QStringLiteral("nas.lan"), QStringLiteral("ROUTER")));
    EXPECT_FALSE(nameSelectsRow(QString(), QStringLiteral("ROUTER")));
    EXPECT_FALSE(nameSelectsRow(QStringLiteral("router.lan"), QString()));
}

TEST(TraceRoute, EndsAtTheDestinationOrTheHopLimit) {
    EXPECT_TRUE(traceGoesOn(1, false));
    // Hop 29 still leads to another one and hop 30 is the last. A true second argument ends the
    // route earlier, here at hop 4.
    EXPECT_TRUE(traceGoesOn(29, false));
    EXPECT_FALSE(traceGoesOn(30, false));
    EXPECT_FALSE(traceGoesOn(4, true));
    EXPECT_EQ(traceTtlText(3, 3), QStringLiteral("3/3"));
    // The two numbers are joined as given, without bounding the first by the second.
    EXPECT_EQ(traceTtlText(61, 4), QStringLiteral("61/4"));
}

} // namespace
