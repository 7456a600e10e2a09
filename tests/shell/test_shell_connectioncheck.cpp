// The connection check's outcome table: lamps and status per connection type
// and answers, and which box addresses are checked at all.

#include <gtest/gtest.h>

#include "ConnectionCheck.h"

namespace {

// The three states of an expected lamp; U stands for a lamp that no merged part has set.
constexpr std::optional<bool> G = true;
constexpr std::optional<bool> R = false;
constexpr std::optional<bool> U = std::nullopt;

// Builds the lamps in layers, where a later merge wins over an earlier one. The failed login comes
// last because it has to turn lamps red that the answering box had set to green.
TLampColours finalLamps(TLanType type, bool box, bool router, bool sessionsUp) {
    TLampColours lamps = boxLamps(box);
    lamps.merge(pathLamps(type, router));
    if (checkStatus(type, box, router, sessionsUp).loginFailed)
        lamps.merge(loginFailedLamps());
    return lamps;
}

TEST(ConnectionCheck, OutcomeTable) {
    struct Row {
        TLanType type;
        bool box, router;
        std::array<std::optional<bool>, 5> lamps;
        const char *status;
    };
    // A silent box gives ReconDream where the path to it still counts as good, which for SwitchHub
    // holds even without a router answer. With the Router type, a silent router beside an
    // answering box gives ReconLan, and two silent ends give LanNotOK.
    const Row rows[] = {
        {TLanType::Direct, true, false, {G, G, G, U, U}, "LanOK"},
        {TLanType::Direct, false, false, {R, R, R, U, U}, "LanNotOK"},
        {TLanType::SwitchHub, true, false, {G, G, G, G, G}, "LanOK"},
        {TLanType::SwitchHub, false, false, {R, G, R, G, G}, "ReconDream"},
        {TLanType::Router, true, true, {G, G, G, G, G}, "LanOK"},
        {TLanType::Router, true, false, {G, G, G, R, R}, "ReconLan"},
        {TLanType::Router, false, true, {R, G, R, G, G}, "ReconDream"},
        {TLanType::Router, false, false, {R, R, R, R, R}, "LanNotOK"},
    };
    for (const Row &row : rows) {
        // The sessions are passed as up, so the status depends on the answers alone and no row may
        // report a failed login.
        const TCheckStatus status = checkStatus(row.type, row.box, row.router, true);
        EXPECT_EQ(status.messageId, QLatin1String(row.status))
            << int(row.type) << row.box << row.router;
        EXPECT_FALSE(status.loginFailed);
        EXPECT_EQ(finalLamps(row.type, row.box, row.router, true).lamp, row.lamps)
            << int(row.type) << row.box << row.router;
    }
}

TEST(ConnectionCheck, MissingSessionFailsTheLoginOnlyWhenTheBoxAnswered) {
    for (TLanType type : {TLanType::Direct, TLanType::SwitchHub, TLanType::Router}) {
        EXPECT_TRUE(checkStatus(type, true, true, false).loginFailed);
        EXPECT_FALSE(checkStatus(type, false, true, false).loginFailed);
        // Just the first three lamps are compared, since the other two depend on the connection
        // type.
        const auto lamps = finalLamps(type, true, true, false).lamp;
        EXPECT_EQ(lamps[0], R);
        EXPECT_EQ(lamps[1], G);
        EXPECT_EQ(lamps[2], R);
    }
}

TEST(ConnectionCheck, OnlyAddressesWithALeadingNonZeroNumberAreChecked) {
    struct Case {
        const char *text;
        long value;
    };
    const Case cases[] = {
        {"", 0},    {"0.0.0.0", 0}, {"dreambox", 0}, {"010.1.1.1", 10}, {"  192.168.1.2", 192},
        {"+7x", 7}, {"-3", -3},     {"\t\n42", 42},  {"- 3", 0},        {"00", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(leadingInteger(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(boxAddressAccepted(QString::fromLatin1(c.text)), c.value != 0) << c.text;
    }
}

} // namespace
