// Any bytes, in any split, must leave the terminal consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    // The first byte picks the character set and the screen shape, the
    // second where the input is split in two writes.
    const uint8_t shape = data[0];
    const size_t split = size > 2 ? data[1] % (size - 2) : 0;
    data += 2;
    size -= 2;
    vt100::Terminal term(1 + shape % 30, 1 + (shape >> 3) % 90, shape % 3 * 7);
    term.setUtf8(shape & 1);
    size_t answered = 0;
    term.setOutput([&](const char *, size_t len) { answered += len; });
    term.write(reinterpret_cast<const char *>(data), split);
    term.write(reinterpret_cast<const char *>(data) + split, size - split);
    if (term.cursorRow() < 0 || term.cursorRow() >= term.rows() || term.cursorCol() < 0 ||
        term.cursorCol() >= term.cols())
        std::abort();
    const vt100::Screen &screen = term.screen();
    for (int line = -screen.historySize(); line < screen.rows(); ++line) {
        for (char32_t ch : screen.lineText(line)) {
            if (ch > 0x10ffff || ch < 0x20)
                std::abort();
        }
    }
    return 0;
}
