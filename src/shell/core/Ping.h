#pragma once

// The ICMP echo probe shared by the reconnect and the network search.

#include <QString>
#include <cstdint>
#include <functional>

#include "IcmpEcho.h"

// One probe: the caller fills the inputs, calls Ping and reads the outputs.
struct FPING {
    // In: the dotted address to probe when LookupName is empty.
    // Out after an answer: the address the reply came from.
    QString Address;
    // In: optional host name or dotted address, taking precedence over Address.
    // Out: the official name of a resolved host, or the reverse-lookup name.
    QString LookupName;
    // Round-trip time of an echo reply in ms; 0 without one.
    std::uint32_t RoundTrip = 0;
    // In, trace mode: the TTL to send. Out: the TTL of an echo reply.
    std::int32_t Ttl = 0;
    // Send with Ttl and count a router's error reply as an answer.
    bool TraceMode = false;
    // Empty after an echo reply, otherwise why the probe failed.
    QString ErrorText;
};

// Milliseconds every probe waits for its reply; one value for the process.
extern std::int32_t PingTimeout;

// Probes once; returns the record's Ttl after an answer, -1 otherwise. With
// lookupNames, an answering host's name is looked up unless one was given.
int Ping(FPING &ping, bool lookupNames);

// One echo to a dotted address without name lookups: the reply's TTL
// (0 or more) when it answered, -1 when not.
int PingAddress(const QString &address);

// What the probe needs from the system; tests replace it.
struct PingSystem {
    std::function<icmpecho::EchoResult(std::uint32_t target, int ttl, int timeoutMs)> echo;
    std::function<bool(const QString &name, icmpecho::ResolvedHost *result)> resolve;
    std::function<QString(std::uint32_t address)> reverseLookup;
    std::function<void(int ms)> pause;
};

int Ping(FPING &ping, bool lookupNames, const PingSystem &system);
