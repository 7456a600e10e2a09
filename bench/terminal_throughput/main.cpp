// Feeds the same 64 MiB of shell-style output (plain listings, coloured
// listings, full-screen redraws) to the emulation core and to libvterm and
// prints how much faster the core is. Both keep 100 lines of scroll-back.

#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Terminal.h"

namespace {

// 64u << 20 is 67,108,864 bytes, fed as 16,384 chunks of 4096.
constexpr size_t TotalBytes = 64u << 20;
constexpr size_t ChunkBytes = 4096;
constexpr int Rows = 25;
constexpr int Cols = 80;
constexpr int BackRows = 100;

// A fixed linear congruential generator, so every run sees the same bytes.
class Random {
public:
    // The low bits of such a generator repeat after short periods, so the top 31 of its 64 bits
    // are returned.
    uint32_t next() {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(m_state >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }

private:
    uint64_t m_state = 42;
};

std::string fileName(Random &random) {
    // One name holds multi-byte UTF-8. Its literal is split before the "e", which the hex escape
    // would otherwise take as one more digit.
    static const char *const stems[] = {"enigma2",
                                        "settings",
                                        "lamedb",
                                        "bouquets.tv",
                                        "movie_2024-01-17",
                                        "satellites.xml",
                                        "gr\xc3\xbc\xc3\x9f"
                                        "e.txt",
                                        "timers.xml"};
    return std::string(stems[random.below(8)]) + "_" + std::to_string(random.below(1000));
}

// Appends 20 to 59 lines and then a prompt without a line end, so the next block starts on the
// prompt's row. About two lines in three are files, as below(3) is non-zero for 1 and 2.
void plainListing(std::string &out, Random &random) {
    for (int i = 0, n = 20 + int(random.below(40)); i < n; ++i) {
        out += random.below(3) ? "-rw-r--r--" : "drwxr-xr-x";
        out += "    1 root     root     " + std::to_string(random.below(10000000)) + " Jan 17 12:";
        out += std::to_string(10 + random.below(50)) + " " + fileName(random) + "\r\n";
    }
    out += "root@dreambox:~# ";
}

void colouredListing(std::string &out, Random &random) {
    static const char *const colours[] = {"01;34", "01;32", "01;36", "00", "01;31", "40;33;01"};
    for (int i = 0, n = 20 + int(random.below(40)); i < n; ++i) {
        for (int k = 0; k < 4; ++k) {
            out += "\x1b[0m\x1b[";
            out += colours[random.below(6)];
            out += "m" + fileName(random) + "\x1b[0m  ";
        }
        out += "\r\n";
    }
}

// Draws four frames on the alternate screen, with rows 2 to 24 as the scrolling region; the first
// and last of the 25 rows stay outside it.
void fullScreenRedraw(std::string &out, Random &random) {
    out += "\x1b[?1049h\x1b[H\x1b[2J\x1b[2;24r";
    for (int frame = 0; frame < 4; ++frame) {
        for (int row = 2; row <= 24; ++row) {
            out += "\x1b[" + std::to_string(row) + ";1H";
            if (random.below(4) == 0)
                out += "\x1b[1m";
            out += "  " + std::to_string(random.below(100000)) + " root   S  " + fileName(random) +
                   "  " + fileName(random) + "\x1b[m\x1b[K";
        }
        out += "\x1b[1;1H\x1b[7m Mem: " + std::to_string(random.below(65536)) +
               "K used  Load average: 0." + std::to_string(random.below(100)) +
               std::string(40, ' ') + "\x1b[m";
        // Two line feeds on the region's bottom row scroll it twice; then come a reverse index,
        // inserted and deleted lines, and inserted and deleted characters.
        out += "\x1b[24;1H\n\n\x1bM\x1b[3L\x1b[2M\x1b[5;10H\x1b[4@\x1b[3P";
        out += "\x1b(0lqqqqqqqqk\x1b(B";
    }
    // Undoes the region and the alternate screen; otherwise the next listing would scroll only
    // within rows 2 to 24.
    out += "\x1b[r\x1b[?1049l";
}

std::string makeInput() {
    Random random;
    std::string out;
    // Leaves room for the last block, which can run past TotalBytes, without a reallocation.
    out.reserve(TotalBytes + 65536);
    while (out.size() < TotalBytes) {
        switch (random.below(3)) {
        case 0:
            plainListing(out, random);
            break;
        case 1:
            colouredListing(out, random);
            break;
        default:
            fullScreenRedraw(out, random);
            break;
        }
    }
    out.resize(TotalBytes);
    return out;
}

// Times only the feeding. Chunk borders can fall inside a UTF-8 character or an escape sequence,
// so an emulator must carry its parser state from one call to the next.
template <typename Feed>
double secondsFor(const std::string &input, Feed feed) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t offset = 0; offset < input.size(); offset += ChunkBytes)
        feed(input.data() + offset, std::min(ChunkBytes, input.size() - offset));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Result {
    double seconds;
    std::vector<std::string> rows; // the final screen, to check that both agree
};

Result runCore(const std::string &input) {
    vt100::Terminal term(Rows, Cols, BackRows);
    term.setOutput([](const char *, size_t) {});
    Result result{secondsFor(input, [&](const char *data, size_t len) { term.write(data, len); }),
                  {}};
    for (int r = 0; r < Rows; ++r)
        result.rows.push_back(term.rowText(r));
    return result;
}

// libvterm's screen layer with a scroll-back ring of the same depth.
struct VtermScrollback {
    // One flat array of 100 x 80 = 8000 cells; line n starts at cell n x 80, and head is the line
    // to be overwritten next.
    std::vector<VTermScreenCell> lines = std::vector<VTermScreenCell>(size_t(BackRows) * Cols);
    int head = 0;
};

// Called by libvterm for a line that scrolls off the top. The copy is cut to 80 cells to stay
// within its slot; after slot 99 head returns to 0. Returning 1 reports the line as taken.
int pushLine(int cols, const VTermScreenCell *cells, void *user) {
    auto *back = static_cast<VtermScrollback *>(user);
    std::copy(cells, cells + std::min(cols, Cols), &back->lines[size_t(back->head) * Cols]);
    back->head = (back->head + 1) % BackRows;
    return 1;
}

void discardOutput(const char *, size_t, void *) {}

std::string rowText(VTermScreen *screen, int row) {
    // Four bytes a column, the length of the longest UTF-8 code point; the resize below cuts the
    // text to what was written.
    std::string text(Cols * 4, '\0');
    const VTermRect rect{row, row + 1, 0, Cols};
    text.resize(vterm_screen_get_text(screen, text.data(), text.size(), rect));
    // Trailing blanks are dropped so that padding does not make equal screens differ.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

Result runLibvterm(const std::string &input) {
    VTerm *vt = vterm_new(Rows, Cols);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, discardOutput, nullptr);
    VTermScreen *screen = vterm_obtain_screen(vt);
    // libvterm keeps pointers to back and callbacks, so both must live until vterm_free.
    VtermScrollback back;
    VTermScreenCallbacks callbacks{};
    callbacks.sb_pushline = pushLine;
    vterm_screen_set_callbacks(screen, &callbacks, &back);
    // Without this libvterm ignores the switch to the alternate screen, and the redraws would land
    // on the main one.
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    Result result{
        secondsFor(input, [&](const char *data, size_t len) { vterm_input_write(vt, data, len); }),
        {}};
    for (int r = 0; r < Rows; ++r)
        result.rows.push_back(rowText(screen, r));
    vterm_free(vt);
    return result;
}

} // namespace

int main() {
    const std::string input = makeInput();
    std::printf("terminal throughput: %zu MiB in %zu-byte chunks, best of 3\n", input.size() >> 20,
                ChunkBytes);
    double core = 1e9, reference = 1e9;
    bool same = true;
    for (int round = 0; round < 3; ++round) {
        const Result ours = runCore(input);
        const Result theirs = runLibvterm(input);
        std::printf("  round %d: core %.3f s, libvterm %.3f s\n", round + 1, ours.seconds,
                    theirs.seconds);
        core = std::min(core, ours.seconds);
        reference = std::min(reference, theirs.seconds);
        same = same && ours.rows == theirs.rows;
    }
    // One more run, left out of the timings, for the count below: two blank screens would agree as
    // well, so the number of rows with text shows that the comparison means something.
    const std::vector<std::string> last = runCore(input).rows;
    const auto filled = std::count_if(last.begin(), last.end(),
                                      [](const std::string &row) { return !row.empty(); });
    std::printf("final screens %s (%d of %d rows hold text)\n", same ? "agree" : "DIFFER",
                int(filled), Rows);
    // For example, 0.5 s against 1.0 s prints 128.0 MiB/s, 64.0 MiB/s and ratio 2.00.
    std::printf("core %.1f MiB/s, libvterm %.1f MiB/s, ratio (libvterm time / core time) %.2f\n",
                double(input.size() >> 20) / core, double(input.size() >> 20) / reference,
                reference / core);
    // Screens that differ mean the two did different work: no valid figure.
    return same ? 0 : 1;
}
