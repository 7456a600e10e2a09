/*
 * Sends one ICMP echo request over a socket opened for that call and waits for the matching
 * answer, with IPv4 name and address conversions alongside. sendEcho picks the socket, and
 * datagramEcho or rawEcho then sets the TTL, sends the request and hands a reader to awaitReply.
 * That loop polls until the reader recognises an answer by its sequence number, or the deadline
 * passes. The reader fills the EchoResult, which otherwise keeps its initial NoReply status.
 * Addresses are passed around in host byte order and converted where they meet the socket
 * structures. The sequence counter is the one piece of state shared between calls.
 */
#include "IcmpEcho.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <linux/errqueue.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace icmpecho {

namespace {

using Clock = std::chrono::steady_clock;

// Closes the socket on every way out.
class Socket {
public:
    // Takes ownership of the descriptor. A negative one, from a failed open, is allowed and is not
    // closed later.
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice, and the second close could hit a number
    // already reused elsewhere.
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

std::uint16_t nextSequence() {
    // Atomic, so calls on different threads get different numbers. The first call gets 1, and
    // after 65535 the counter wraps to 0.
    static std::atomic<std::uint16_t> sequence{0};
    return ++sequence;
}

// Identifier of raw-socket requests; datagram sockets get theirs from the kernel.
std::uint16_t rawIdentifier() {
    // Keeps the low 16 bits, the width of the header field: process id 70000 gives 4464.
    return static_cast<std::uint16_t>(::getpid() & 0xffff);
}

// The Internet checksum: adds big-endian 16-bit words, folds the carries back in and returns the
// complement in network order, ready to store. The checksum field inside the data must be 0
// beforehand. For a request with identifier 0x1234 and sequence 1 the words 0x0800, 0, 0x1234 and
// 1 add up to 0x1A35, so the checksum is 0xE5CA.
std::uint16_t checksum(const void *data, std::size_t length) {
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    // An odd last byte counts as the high half of a word whose low half is 0.
    if (length % 2)
        sum += static_cast<std::uint32_t>(bytes[length - 1] << 8);
    // Adding the carry can produce another carry, hence a loop: 0x1F00E becomes 0xF00F.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return htons(static_cast<std::uint16_t>(~sum));
}

sockaddr_in socketAddress(std::uint32_t address) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(address);
    return addr;
}

// Whole milliseconds, cut off: an answer after 0.9 ms counts as 0, so a round trip of 0 does not
// mean that no answer came.
std::uint32_t elapsedMs(Clock::time_point since) {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Rounded up, so that a wait never ends before its deadline.
int remainingMs(Clock::time_point deadline) {
    // With 0.3 ms left this gives 1; a 0 would make poll return at once and the caller spin. A
    // deadline already passed gives 0, because poll takes a negative timeout as waiting without
    // limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// These messages quote the packet that caused them behind their 8-byte ICMP header, which is what
// RawExchange needs to recognise its request.
bool isIcmpError(int type) {
    return type == ICMP_DEST_UNREACH || type == ICMP_TIME_EXCEEDED || type == ICMP_PARAMETERPROB ||
           type == ICMP_SOURCE_QUENCH || type == ICMP_REDIRECT;
}

// Leaves the checksum at 0, as the raw path needs for computing it; on a datagram socket the
// kernel fills it in.
icmphdr echoRequest(std::uint16_t identifier, std::uint16_t sequence) {
    icmphdr request{};
    request.type = ICMP_ECHO;
    request.code = 0;
    request.un.echo.id = htons(identifier);
    request.un.echo.sequence = htons(sequence);
    return request;
}

// A TTL the system refuses (0) would otherwise go out as the default one.
bool setTtl(int fd, int ttl, EchoResult *result) {
    if (::setsockopt(fd, SOL_IP, IP_TTL, &ttl, sizeof ttl) == 0)
        return true;
    result->status = EchoStatus::NotSent;
    result->error = systemError(errno);
    return false;
}

bool sendRequest(int fd, const icmphdr &request, std::uint32_t target, EchoResult *result) {
    const sockaddr_in to = socketAddress(target);
    if (::sendto(fd, &request, sizeof request, 0, reinterpret_cast<const sockaddr *>(&to),
                 sizeof to) == static_cast<ssize_t>(sizeof request))
        return true;
    result->status = EchoStatus::NotSent;
    result->error = systemError(errno);
    return false;
}

// One message of a socket or of its error queue, taken without waiting: its
// first bytes go into the given header, its sender and control data are kept.
class Received {
public:
    // The message header points into this object and at the caller's header, which must outlive
    // it. The buffer takes just the 8 header bytes, and the rest of a longer message is dropped.
    explicit Received(icmphdr *header) : m_iov{header, sizeof *header} {
        m_msg.msg_name = &m_from;
        m_msg.msg_namelen = sizeof m_from;
        m_msg.msg_iov = &m_iov;
        m_msg.msg_iovlen = 1;
        m_msg.msg_control = m_control;
        m_msg.msg_controllen = sizeof m_control;
    }
    // A copy would still point at the name, control and vector members of the first object.
    Received(const Received &) = delete;
    Received &operator=(const Received &) = delete;

    // Meant for one call per object, since recvmsg overwrites the name and control lengths set in
    // the constructor.
    ssize_t take(int fd, int flags) { return ::recvmsg(fd, &m_msg, flags | MSG_DONTWAIT); }
    std::uint32_t source() const { return ntohl(m_from.sin_addr.s_addr); }

    // The first IP-level control message of the given type, or nullptr.
    const cmsghdr *control(int type) {
        for (cmsghdr *c = CMSG_FIRSTHDR(&m_msg); c; c = CMSG_NXTHDR(&m_msg, c)) {
            if (c->cmsg_level == SOL_IP && c->cmsg_type == type)
                return c;
        }
        return nullptr;
    }

private:
    sockaddr_in m_from{};
    // Aligned because the control messages are read in place as cmsghdr structures.
    alignas(cmsghdr) char m_control[512];
    iovec m_iov;
    msghdr m_msg{};
};

// Datagram socket: the kernel answers for the identifier and checksum, hands
// back only our own replies, and reports ICMP errors on the error queue.
class DatagramExchange {
public:
    DatagramExchange(int fd, std::uint16_t sequence) : m_fd(fd), m_sequence(sequence) {}

    bool readError(EchoResult *result) {
        icmphdr original{};
        Received error(&original);
        // The error queue hands back the ICMP header of the request that failed, so its sequence
        // number tells whether the error is ours. An entry that does not match has been taken off
        // the queue and is simply skipped.
        if (error.take(m_fd, MSG_ERRQUEUE) < 0 || ntohs(original.un.echo.sequence) != m_sequence)
            return false;
        const cmsghdr *c = error.control(IP_RECVERR);
        if (!c)
            return false;
        const auto *ee = reinterpret_cast<const sock_extended_err *>(CMSG_DATA(c));
        // The queue can also hold errors raised by the local system, which are not replies from
        // the network.
        if (ee->ee_origin != SO_EE_ORIGIN_ICMP)
            return false;
        // The address of the host that reported the error follows the error structure; another
        // family than AF_INET means it is unknown, and source becomes 0. The TTL stays -1 on this
        // path.
        const auto *offender = reinterpret_cast<const sockaddr_in *>(SO_EE_OFFENDER(ee));
        result->status = EchoStatus::ErrorReply;
        result->errorType = ee->ee_type;
        result->errorCode = ee->ee_code;
        result->source = offender->sin_family == AF_INET ? ntohl(offender->sin_addr.s_addr) : 0;
        return true;
    }

    bool readReply(EchoResult *result) {
        icmphdr reply{};
        Received message(&reply);
        if (message.take(m_fd, 0) < static_cast<ssize_t>(sizeof reply))
            return false;
        if (reply.type != ICMP_ECHOREPLY || ntohs(reply.un.echo.sequence) != m_sequence)
            return false;
        result->status = EchoStatus::EchoReply;
        result->source = message.source();
        // IP_RECVTTL switches the delivery on, but the control message itself has the type IP_TTL.
        // Without one the TTL stays -1.
        if (const cmsghdr *c = message.control(IP_TTL)) {
            int ttl = 0;
            std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
            result->ttl = ttl;
        }
        return true;
    }

private:
    int m_fd;
    std::uint16_t m_sequence;
};

// Raw socket: every ICMP packet the host receives arrives with its IP header,
// so replies are matched by identifier and sequence, errors by the request
// they quote.
class RawExchange {
public:
    RawExchange(std::uint32_t target, std::uint16_t identifier, std::uint16_t sequence)
        : m_target(target), m_identifier(identifier), m_sequence(sequence) {}

    bool read(int fd, EchoResult *result) const {
        std::uint8_t packet[1500];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(fd, packet, sizeof packet, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n <= 0)
            return false;
        const auto length = static_cast<std::size_t>(n);
        const std::size_t headerLength = ipHeaderLength(packet, length);
        // Guarantees a full ICMP header, so the subtraction for the quoted part below cannot wrap
        // around.
        if (headerLength == 0 || length < headerLength + sizeof(icmphdr))
            return false;
        const auto *icmp = reinterpret_cast<const icmphdr *>(packet + headerLength);
        const std::uint32_t source = ntohl(from.sin_addr.s_addr);

        // Identifier, sequence and sender must all agree, since the socket also sees replies meant
        // for other programs. An error below may come from a router on the way, so its sender is
        // not compared with the target.
        if (icmp->type == ICMP_ECHOREPLY) {
            if (!matches(*icmp) || source != m_target)
                return false;
            result->status = EchoStatus::EchoReply;
            result->source = source;
            // Byte 8 of an IPv4 header is its TTL.
            result->ttl = packet[8];
            return true;
        }
        if (!isIcmpError(icmp->type) ||
            !quotesOurRequest(packet + headerLength + 8, length - headerLength - 8))
            return false;
        result->status = EchoStatus::ErrorReply;
        result->source = source;
        result->ttl = packet[8];
        result->errorType = icmp->type;
        result->errorCode = icmp->code;
        return true;
    }

private:
    // The length of the IPv4 header at the start of packet; 0 when there is
    // no complete one.
    static std::size_t ipHeaderLength(const std::uint8_t *packet, std::size_t length) {
        if (length < sizeof(iphdr))
            return 0;
        // The low four bits of the first byte count 32-bit words: 0x45 gives 5 * 4 = 20 bytes,
        // 0x46 gives 24. Less than 20 is no valid header.
        const std::size_t header = static_cast<std::size_t>(packet[0] & 0x0f) * 4;
        return header < sizeof(iphdr) || header > length ? 0 : header;
    }

    bool matches(const icmphdr &header) const {
        return ntohs(header.un.echo.id) == m_identifier &&
               ntohs(header.un.echo.sequence) == m_sequence;
    }

    // The quote starts with the request's own IP header, followed by at least its first 8 bytes.
    // With a plain 20-byte header, 28 bytes are enough to compare type, identifier and sequence.
    bool quotesOurRequest(const std::uint8_t *quoted, std::size_t length) const {
        const std::size_t innerHeader = ipHeaderLength(quoted, length);
        if (innerHeader == 0 || length < innerHeader + sizeof(icmphdr))
            return false;
        const auto *request = reinterpret_cast<const icmphdr *>(quoted + innerHeader);
        return request->type == ICMP_ECHO && matches(*request);
    }

    std::uint32_t m_target;
    std::uint16_t m_identifier;
    std::uint16_t m_sequence;
};

// Polls the socket until read takes our reply from it (true) or the deadline
// passes (false); read gets the events poll reported.
template <typename Read>
bool awaitReply(int fd, Clock::time_point deadline, Read read) {
    for (;;) {
        // POLLERR needs no asking for; poll reports it anyway, and the datagram path relies on
        // that for its error queue.
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, remainingMs(deadline));
        // A signal or an early wake-up starts another round with the time then left. Other poll
        // failures end the wait as if nothing had come.
        if ((ready < 0 && errno == EINTR) || (ready == 0 && remainingMs(deadline) > 0))
            continue;
        if (ready <= 0)
            return false;
        // A message that is not ours leads back to poll. The deadline is a fixed point in time, so
        // foreign traffic does not restart the timeout.
        if (read(p.revents))
            return true;
    }
}

EchoResult datagramEcho(int fd, std::uint32_t target, int ttl, int timeoutMs) {
    EchoResult result;
    if (!setTtl(fd, ttl, &result))
        return result;
    // Both options must be on before the request leaves, or a quick answer could arrive without
    // its TTL or its error details.
    const int on = 1;
    ::setsockopt(fd, SOL_IP, IP_RECVTTL, &on, sizeof on);
    ::setsockopt(fd, SOL_IP, IP_RECVERR, &on, sizeof on);

    const std::uint16_t sequence = nextSequence();
    const Clock::time_point start = Clock::now();
    // The identifier 0 is a placeholder that the kernel replaces with the socket's own.
    if (!sendRequest(fd, echoRequest(0, sequence), target, &result))
        return result;

    DatagramExchange exchange(fd, sequence);
    // The error queue is tried first, and the reply is read only when that yields nothing, so one
    // answer fills the result.
    const auto read = [&](short events) {
        return ((events & POLLERR) && exchange.readError(&result)) ||
               ((events & POLLIN) && exchange.readReply(&result));
    };
    if (awaitReply(fd, start + std::chrono::milliseconds(timeoutMs), read))
        result.roundTripMs = elapsedMs(start);
    return result;
}

EchoResult rawEcho(int fd, std::uint32_t target, int ttl, int timeoutMs) {
    EchoResult result;
    if (!setTtl(fd, ttl, &result))
        return result;

    const std::uint16_t identifier = rawIdentifier();
    const std::uint16_t sequence = nextSequence();
    icmphdr request = echoRequest(identifier, sequence);
    // The kernel does not fill in the ICMP checksum on a raw IPv4 socket. It is computed last,
    // once the other fields are final.
    request.checksum = checksum(&request, sizeof request);

    const Clock::time_point start = Clock::now();
    if (!sendRequest(fd, request, target, &result))
        return result;

    const RawExchange exchange(target, identifier, sequence);
    // The poll events do not matter here: ICMP errors arrive as ordinary packets on a raw socket.
    const auto read = [&](short) { return exchange.read(fd, &result); };
    if (awaitReply(fd, start + std::chrono::milliseconds(timeoutMs), read))
        result.roundTripMs = elapsedMs(start);
    return result;
}

} // namespace

EchoResult sendEcho(std::uint32_t target, int ttl, int timeoutMs, SocketKind kind) {
    // Keeps the low byte: 257 becomes 1 and -1 becomes 255, while 256 becomes 0, which setTtl
    // reports as NotSent.
    ttl &= 0xff;
    int datagramError = 0;
    if (kind != SocketKind::Raw) {
        Socket datagram(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
        // Once this socket opens its outcome is final; a failed send or a timeout does not lead on
        // to the raw socket.
        if (datagram.fd() >= 0)
            return datagramEcho(datagram.fd(), target, ttl, timeoutMs);
        // Saved now, because opening the raw socket may overwrite errno.
        datagramError = errno;
    }
    if (kind != SocketKind::Datagram) {
        Socket raw(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
        if (raw.fd() >= 0)
            return rawEcho(raw.fd(), target, ttl, timeoutMs);
        // When Auto fails with both kinds, the datagram error is the one reported; the raw error
        // is used when Raw was asked for.
        if (kind == SocketKind::Raw || datagramError == 0)
            datagramError = errno;
    }
    EchoResult result;
    result.status = EchoStatus::SocketError;
    result.error =
        QStringLiteral("Could not open an ICMP socket: %1").arg(systemError(datagramError));
    return result;
}

bool parseDotted(const QString &text, std::uint32_t *address) {
    in_addr parsed{};
    if (::inet_pton(AF_INET, text.toLatin1().constData(), &parsed) != 1)
        return false;
    *address = ntohl(parsed.s_addr);
    return true;
}

// The shifts bind tighter than the masks, so each part is one byte: 0xC0A80001 gives 192.168.0.1.
QString formatDotted(std::uint32_t address) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg(address >> 16 & 0xff)
        .arg(address >> 8 & 0xff)
        .arg(address & 0xff);
}

bool resolveHost(const QString &name, ResolvedHost *result) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_CANONNAME;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(name.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        return false;
    // The first address found is used, and the canonical name is also attached to that first
    // entry.
    const auto *addr = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    result->address = ntohl(addr->sin_addr.s_addr);
    // Copied into a QString before the list that owns the text is freed; without a canonical name
    // the given one is returned.
    result->officialName = found->ai_canonname ? QString::fromUtf8(found->ai_canonname) : name;
    ::freeaddrinfo(found);
    return true;
}

QString reverseLookup(std::uint32_t address) {
    const sockaddr_in addr = socketAddress(address);
    char host[NI_MAXHOST];
    // NI_NAMEREQD makes an address without a name fail here; otherwise its numeric form would come
    // back as if it were a name.
    if (::getnameinfo(reinterpret_cast<const sockaddr *>(&addr), sizeof addr, host, sizeof host,
                      nullptr, 0, NI_NAMEREQD) != 0)
        return QString();
    return QString::fromUtf8(host);
}

} // namespace icmpecho
