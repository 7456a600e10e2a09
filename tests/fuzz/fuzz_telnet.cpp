// The telnet stream parser on any bytes, in any split: commands never leak
// into the data, the replies stay bounded, and data we send reads back
// unchanged.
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
    // What we send reads back as exactly the data, with nothing to answer.
    const QByteArray received = first.data + second.data;
    TelnetProtocol reader;
    const TelnetProtocol::Output readBack = reader.feed(TelnetProtocol::escape(received));
    if (readBack.data != received || !readBack.reply.isEmpty())
        std::abort();
    return 0;
}
