// The PC's own addresses: IPv4 only, loopback left out, count returned.

#include <gtest/gtest.h>

#include <QHostAddress>

#include "LocalAddresses.h"

namespace {

TEST(LocalAddresses, DottedIPv4WithoutLoopback) {
    // The entry is no address, so it would fail the loop below if GetLocalIPs() did not empty the
    // list first.
    QStringList list{QStringLiteral("stale entry")};
    const int count = GetLocalIPs(&list);
    EXPECT_EQ(count, list.size());
    for (const QString &text : list) {
        QHostAddress address;
        ASSERT_TRUE(address.setAddress(text)) << text.toStdString();
        EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol) << text.toStdString();
        EXPECT_FALSE(address.isLoopback()) << text.toStdString();
    }
    // A null list is allowed and gives the count alone.
    EXPECT_EQ(GetLocalIPs(nullptr), count);
}

TEST(LocalAddresses, NamespaceWithOnlyTheBoxLink) {
    // The variable names the one address expected; without it the machine's own addresses are
    // unknown and the test is skipped.
    if (qEnvironmentVariable("TAVREL_BOX_PC_IP").isEmpty())
        GTEST_SKIP() << "needs root and the simulated box (run through tests/box/with-box)";
    QStringList list;
    EXPECT_EQ(GetLocalIPs(&list), 1);
    EXPECT_EQ(list, QStringList{qEnvironmentVariable("TAVREL_BOX_PC_IP")});
}

} // namespace
