/*
 * Finds a character's column width by range lookup and joins a base letter with a combining mark
 * through a small table, for a grid whose cells hold one code point each.
 */
#include "CharWidth.h"

#include <iterator>

namespace vt100 {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// This table and Wide must stay in ascending order without overlaps, because inRanges gives up at
// the first range that begins above the character.
constexpr Range ZeroWidth[] = {
    {0x0300, 0x036f}, {0x0483, 0x0489}, {0x0591, 0x05bd}, {0x0610, 0x061a},
    {0x064b, 0x065f}, {0x200b, 0x200f}, {0x202a, 0x202e}, {0x2060, 0x2064},
    {0x20d0, 0x20ff}, {0xfe00, 0xfe0f}, {0xfe20, 0xfe2f}, {0xfeff, 0xfeff},
};

constexpr Range Wide[] = {
    {0x1100, 0x115f},   {0x2e80, 0x303e},   {0x3041, 0x33ff},   {0x3400, 0x4dbf},
    {0x4e00, 0x9fff},   {0xa000, 0xa4cf},   {0xac00, 0xd7a3},   {0xf900, 0xfaff},
    {0xfe30, 0xfe4f},   {0xff00, 0xff60},   {0xffe0, 0xffe6},   {0x1f300, 0x1f64f},
    {0x1f900, 0x1f9ff}, {0x20000, 0x2fffd}, {0x30000, 0x3fffd},
};

template <size_t N>
bool inRanges(const Range (&ranges)[N], char32_t ch) {
    for (const Range &range : ranges) {
        if (ch < range.first)
            return false;
        if (ch <= range.last)
            return true;
    }
    return false;
}

struct Composition {
    char32_t composed; // the capital letter; the small one is 0x20 above
    char base;
    char32_t mark;
};

constexpr Composition Compositions[] = {
    {0xc0, 'A', 0x300}, {0xc1, 'A', 0x301}, {0xc2, 'A', 0x302}, {0xc3, 'A', 0x303},
    {0xc4, 'A', 0x308}, {0xc5, 'A', 0x30a}, {0xc7, 'C', 0x327}, {0xc8, 'E', 0x300},
    {0xc9, 'E', 0x301}, {0xca, 'E', 0x302}, {0xcb, 'E', 0x308}, {0xcc, 'I', 0x300},
    {0xcd, 'I', 0x301}, {0xce, 'I', 0x302}, {0xcf, 'I', 0x308}, {0xd1, 'N', 0x303},
    {0xd2, 'O', 0x300}, {0xd3, 'O', 0x301}, {0xd4, 'O', 0x302}, {0xd5, 'O', 0x303},
    {0xd6, 'O', 0x308}, {0xd9, 'U', 0x300}, {0xda, 'U', 0x301}, {0xdb, 'U', 0x302},
    {0xdc, 'U', 0x308}, {0xdd, 'Y', 0x301},
};

} // namespace

int charWidth(char32_t ch) {
    // The first zero-width range starts at 0x300, so nothing below it needs a lookup; control
    // characters also count as one column here.
    if (ch < 0x300)
        return 1;
    if (inRanges(ZeroWidth, ch))
        return 0;
    return inRanges(Wide, ch) ? 2 : 1;
}

char32_t compose(char32_t base, char32_t mark) {
    // The capital of this letter lies outside Latin-1, so the table's 0x20 rule cannot produce it.
    if (base == U'y' && mark == 0x308)
        return 0xff;
    for (const Composition &c : Compositions) {
        if (c.mark != mark)
            continue;
        if (base == char32_t(c.base))
            return c.composed;
        // For 'e' with mark 0x301, 0x65 equals 'E' + 0x20 and the result is 0xc9 + 0x20 = 0xe9.
        if (base == char32_t(c.base) + 0x20)
            return c.composed + 0x20;
    }
    return 0;
}

} // namespace vt100
