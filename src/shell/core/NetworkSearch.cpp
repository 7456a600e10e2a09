/*
 * Holds the arithmetic and text rules of the network search as functions without state, so each
 * result depends on the arguments alone.
 */
#include "NetworkSearch.h"

#include <QStringList>

#include <algorithm>

#include "ConnectionCheck.h"

namespace {

constexpr long firstHost = 1;
constexpr long lastHost = 254;
constexpr long reservedHost = 127;

} // namespace

TLocalNetwork localNetwork(const QString &localAddress) {
    const QStringList parts = localAddress.split(QLatin1Char('.'));
    // Missing parts stay 0, so "10.1" gives the base "10.1.0." and own host 0.
    long numbers[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        numbers[i] = leadingInteger(parts.at(i));
    TLocalNetwork network;
    if (numbers[0] == 0)
        return network;
    network.ownHost = numbers[3];
    network.base = QStringLiteral("%1.%2.%3.").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]);
    return network;
}

bool sweepHasLocalAddress(const QString &localAddress) {
    return leadingInteger(localAddress) != 0;
}

TSweepRange sweepRange(long von, long bis) {
    // Both ends are clamped before they are compared, so the swap can only exchange values already
    // in range.
    von = std::clamp(von, firstHost, lastHost);
    bis = std::clamp(bis, firstHost, lastHost);
    if (bis < von)
        std::swap(von, bis);
    return {von, bis};
}

bool sweepSkips(long host, long ownHost) {
    // An own host of 0, as an invalid network has, matches no host in 1..254.
    return host == ownHost || host == reservedHost;
}

bool nameSelectsRow(const QString &hostName, const QString &searchName) {
    // The empty test is needed because every string contains the empty one.
    return !searchName.isEmpty() && hostName.toUpper().contains(searchName.toUpper());
}

bool traceGoesOn(int hop, bool destinationAnswered) {
    // Hop 29 may be followed by another, hop 30 may not.
    return !destinationAnswered && hop < TraceHopLimit;
}

QString traceTtlText(int ttl, int hop) {
    return QStringLiteral("%1/%2").arg(ttl).arg(hop);
}
