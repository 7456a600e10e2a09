/*
 * Sends one echo request and writes the outcome back into the caller's FPING. The target is chosen
 * first, then the echo goes out, and the reply is classified into address, name, times and error
 * text. The result is the TTL, or -1 when there is no usable answer. All network access and the
 * pause go through the PingSystem argument, which the shorter overload fills with the real
 * functions.
 */
#include "Ping.h"

#include <chrono>
#include <thread>

// Read anew for every probe and passed on as milliseconds.
std::int32_t PingTimeout = 60;

namespace {

constexpr int defaultTtl = 64;
constexpr int pauseAfterEchoMs = 200;

const QString notFound = QStringLiteral("not found");

// Picks the target as the probe's inputs ask; false (with ErrorText set)
// when there is none to probe.
bool chooseTarget(FPING &ping, const PingSystem &system, std::uint32_t *target) {
    // A lookup name takes precedence; Address is parsed only when there is none.
    if (ping.LookupName.isEmpty()) {
        if (icmpecho::parseDotted(ping.Address, target))
            return true;
        ping.ErrorText = QStringLiteral("Invalid address");
        return false;
    }
    if (icmpecho::parseDotted(ping.LookupName, target))
        return true;
    icmpecho::ResolvedHost host;
    if (!system.resolve(ping.LookupName, &host)) {
        ping.ErrorText = QStringLiteral("Address not found");
        return false;
    }
    *target = host.address;
    // The caller's name is overwritten with the resolver's official one, so the field can differ
    // after the call.
    ping.LookupName = host.officialName;
    ping.Address = icmpecho::formatDotted(host.address);
    return true;
}

bool takeEchoReply(FPING &ping, bool lookupNames, const icmpecho::EchoResult &reply,
                   const PingSystem &system) {
    ping.Address = icmpecho::formatDotted(reply.source);
    // A name that is already there is kept; the reverse lookup only fills an empty one, and only
    // on request.
    if (lookupNames && ping.LookupName.isEmpty()) {
        const QString name = system.reverseLookup(reply.source);
        if (!name.isEmpty())
            ping.LookupName = name;
    }
    ping.RoundTrip = reply.roundTripMs;
    // An unknown TTL becomes 0, because a negative one would make Ping's result look like a
    // failure.
    ping.Ttl = reply.ttl < 0 ? 0 : reply.ttl;
    ping.ErrorText.clear();
    return true;
}

bool takeErrorReply(FPING &ping, const icmpecho::EchoResult &reply, const PingSystem &system) {
    ping.Address = icmpecho::formatDotted(reply.source);
    ping.ErrorText = notFound;
    // Outside a trace an error reply is a failure. In a trace it identifies the hop, so it counts
    // as an answer although ErrorText stays "not found".
    if (!ping.TraceMode)
        return false;
    // Replaces the old name even with an empty result, so the name always belongs to the hop that
    // replied.
    ping.LookupName = system.reverseLookup(reply.source);
    return true;
}

bool classify(FPING &ping, bool lookupNames, const icmpecho::EchoResult &reply,
              const PingSystem &system) {
    switch (reply.status) {
    case icmpecho::EchoStatus::EchoReply:
        return takeEchoReply(ping, lookupNames, reply, system);
    case icmpecho::EchoStatus::ErrorReply:
        return takeErrorReply(ping, reply, system);
    default:
        // A silent hop counts as no answer in trace mode too, so the trace
        // lists only hops that replied.
        ping.ErrorText = notFound;
        return false;
    }
}

const PingSystem &systemPing() {
    static const PingSystem system{
        [](std::uint32_t target, int ttl, int timeoutMs) {
            return icmpecho::sendEcho(target, ttl, timeoutMs);
        },
        icmpecho::resolveHost,
        icmpecho::reverseLookup,
        [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
    };
    return system;
}

} // namespace

int Ping(FPING &ping, bool lookupNames, const PingSystem &system) {
    ping.RoundTrip = 0;
    std::uint32_t target = 0;
    if (!chooseTarget(ping, system, &target))
        return -1;

    // A trace takes its hop limit from the low eight bits of Ttl; a normal ping ignores the field
    // and sends with 64.
    const int ttl = ping.TraceMode ? (ping.Ttl & 0xff) : defaultTtl;
    const icmpecho::EchoResult reply = system.echo(target, ttl, PingTimeout);
    // Nothing went out: no pause, and the system's reason.
    if (reply.status == icmpecho::EchoStatus::SocketError ||
        reply.status == icmpecho::EchoStatus::NotSent) {
        ping.ErrorText = reply.error;
        return -1;
    }
    const bool answered = classify(ping, lookupNames, reply, system);
    // Follows every echo that went out, answered or not, so a run of probes is spaced by at least
    // 200 ms.
    system.pause(pauseAfterEchoMs);
    // After an error reply in a trace, Ttl is still the caller's value: a probe sent with 3
    // returns 3.
    return answered ? ping.Ttl : -1;
}

int Ping(FPING &ping, bool lookupNames) {
    return Ping(ping, lookupNames, systemPing());
}

int PingAddress(const QString &address) {
    FPING ping;
    ping.Address = address;
    return Ping(ping, false);
}
