#pragma once

// The rules of the network search, free of widgets: the PC's own network,
// the range a sweep covers, the hosts it leaves out, the rows it selects and
// how far a trace route goes.

#include <QString>

// The PC's own /24: its first three numbers as a base ("192.168.1.") and its
// own host number. An address whose first number is 0 (the empty text too)
// gives no base.
struct TLocalNetwork {
    QString base;
    long ownHost = 0;

    bool valid() const { return !base.isEmpty(); }
};

// Reads four numbers separated by points, each the decimal number at the
// start of its part; leading zeros go (192.168.001.20: base 192.168.1.,
// own host 20).
TLocalNetwork localNetwork(const QString &localAddress);

// A sweep needs a local address starting with a non-zero number.
bool sweepHasLocalAddress(const QString &localAddress);

// The first and last host number of a sweep.
struct TSweepRange {
    long von = 1;
    long bis = 254;
};

// The fields' numbers brought into 1..254 and put in order: a first number
// below 1 becomes 1, a last one above 254 becomes 254, a reversed pair is
// swapped, and a number still outside 1..254 after the swap (300 and 5, or
// 0 and 0) is held at the nearer end (5..254, 1..1).
TSweepRange sweepRange(long von, long bis);

// Host numbers a sweep never probes: the PC's own and 127.
bool sweepSkips(long host, long ownHost);

// Whether a host's name selects its row: it holds the name looked for,
// without regard to case; an empty name looked for selects nothing.
bool nameSelectsRow(const QString &hostName, const QString &searchName);

// The trace route's last hop: as traceroute's default, at most 30.
constexpr int TraceHopLimit = 30;

// Whether another hop follows the one just probed.
bool traceGoesOn(int hop, bool destinationAnswered);

// The TTL column of a trace row: the TTL that came back, "/", the hop.
QString traceTtlText(int ttl, int hop);
