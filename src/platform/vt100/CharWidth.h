#pragma once

namespace vt100 {

// Columns a character takes: 0 for combining marks and zero-width
// characters, 2 for East Asian wide characters and emoji, else 1.
int charWidth(char32_t ch);

// The precomposed Latin-1 letter for a letter followed by a combining mark
// (as in decomposed file names), or 0 when there is none.
char32_t compose(char32_t base, char32_t mark);

} // namespace vt100
