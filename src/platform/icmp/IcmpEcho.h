#pragma once

// One ICMP echo exchange with an IPv4 host, and the name lookups around it.
//
// The echo goes out over an unprivileged ICMP datagram socket when the
// system allows one (net.ipv4.ping_group_range), otherwise over a raw ICMP
// socket (needs CAP_NET_RAW). Every call opens and closes its own socket and
// blocks in poll() without running any event loop.

#include <QString>
#include <cstdint>

namespace icmpecho {

// Which socket kind an exchange may use; Auto tries datagram, then raw.
enum class SocketKind { Auto, Datagram, Raw };

enum class EchoStatus {
    EchoReply,   // the host answered the echo
    ErrorReply,  // an ICMP error came back (time exceeded, unreachable...)
    NoReply,     // nothing within the timeout
    NotSent,     // the request could not be sent (see EchoResult::error)
    SocketError, // no ICMP socket could be opened
};

struct EchoResult {
    EchoStatus status = EchoStatus::NoReply;
    // Source of the reply, IPv4 in host byte order; 0 without one.
    std::uint32_t source = 0;
    std::uint32_t roundTripMs = 0;
    // TTL of the reply's IP header; -1 when unknown.
    int ttl = -1;
    // ICMP type and code of an error reply.
    int errorType = -1;
    int errorCode = -1;
    // Why no echo could be sent or no socket opened.
    QString error;
};

// Sends one echo request without payload to target (host byte order) with
// the given TTL and waits at most timeoutMs for its reply.
EchoResult sendEcho(std::uint32_t target, int ttl, int timeoutMs,
                    SocketKind kind = SocketKind::Auto);

// Strict dotted-quad parser; false for anything else.
bool parseDotted(const QString &text, std::uint32_t *address);
QString formatDotted(std::uint32_t address);

struct ResolvedHost {
    std::uint32_t address = 0;
    QString officialName;
};

// Forward lookup of an IPv4 host name; false when it has no IPv4 address.
bool resolveHost(const QString &name, ResolvedHost *result);
// Reverse lookup; the empty text when the address has no name.
QString reverseLookup(std::uint32_t address);

} // namespace icmpecho
