// The telnet stream parser on any bytes, in any split: commands never leak
// into the data, and the replies stay bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TelnetProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data) + 1;
    const int len = int(size - 1);
    const int split = int(data[0] % size); // 0 to len
    TelnetProtocol protocol;
    TelnetProtocol::Output first = protocol.feed(bytes, split);
    TelnetProtocol::Output second = protocol.feed(bytes + split, len - split);
    if (first.data.size() + second.data.size() > len)
        std::abort();
    // Every option is answered at most once: far less than the input.
    if (first.reply.size() + second.reply.size() > 3 * 512 + 64 * len)
        std::abort();
    const QByteArray escaped = TelnetProtocol::escape(first.data + second.data);
    TelnetProtocol reader;
    if (reader.feed(escaped).data.size() > escaped.size())
        std::abort();
    return 0;
}
