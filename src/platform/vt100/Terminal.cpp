/*
 * Carries out what the parser recognises in the host's bytes: it keeps the cursor, pen, margins,
 * tab stops and modes and writes the result into a Screen. write feeds the parser, which calls
 * back print, execute, escDispatch and csiDispatch before write returns; replies to the host leave
 * through answer. m_screen points to either the main screen, which has a history, or the alternate
 * one, which has none, while the cursor and the modes are shared by both. A character in the last
 * column does not move the cursor on but sets m_wrapPending, and the next printed character
 * performs the wrap. Code that moves the cursor therefore has to clear or restore that flag.
 */
#include "Terminal.h"

#include "CharWidth.h"

#include <algorithm>

namespace vt100 {

namespace {

enum Charset { Ascii = 0, LineDrawing = 1, British = 2 };

// What the terminal sends when the host asks with ENQ: nothing.
constexpr char Answerback[] = "";

// The DEC special graphics set for 0x5f to 0x7e.
constexpr char32_t LineDrawingTable[32] = {
    U' ',      U'\u25c6', U'\u2592', U'\u2409', U'\u240c', U'\u240d', U'\u240a', U'\u00b0',
    U'\u00b1', U'\u2424', U'\u240b', U'\u2518', U'\u2510', U'\u250c', U'\u2514', U'\u253c',
    U'\u23ba', U'\u23bb', U'\u2500', U'\u23bc', U'\u23bd', U'\u251c', U'\u2524', U'\u2534',
    U'\u252c', U'\u2502', U'\u2264', U'\u2265', U'\u03c0', U'\u2260', U'\u00a3', U'\u00b7',
};

char32_t translate(int charset, char32_t ch) {
    // In line drawing 'q' (0x71) has index 0x71 - 0x5f = 18, the horizontal line U+2500.
    if (charset == LineDrawing && ch >= 0x5f && ch <= 0x7e)
        return LineDrawingTable[ch - 0x5f];
    if (charset == British && ch == U'#')
        return U'\u00a3';
    return ch;
}

int charsetFor(char final) {
    switch (final) {
    case '0':
        return LineDrawing;
    case 'A':
        return British;
    default:
        // Any other designation, 'B' for US ASCII among them, falls back to plain characters.
        return Ascii;
    }
}

// Nearest of the eight colours for an index of the 256-colour palette.
int basicColor(int index) {
    // The bright colours 8 to 15 fold onto 0 to 7.
    if (index < 16)
        return index & 7;
    // The grey ramp has only black and white to go to, and is split at 244.
    if (index >= 232)
        return index >= 244 ? 7 : 0;
    // The 6x6x6 cube is taken apart into levels 0 to 5, and a level of 3 or more sets the colour's
    // bit. Index 214 gives 198, so r = 5, g = 3, b = 0, which is 1 | 2 = 3, yellow.
    const int cube = index - 16;
    const int r = cube / 36, g = (cube / 6) % 6, b = cube % 6;
    return (r >= 3 ? 1 : 0) | (g >= 3 ? 2 : 0) | (b >= 3 ? 4 : 0);
}

// Encodes one code point in one to four bytes: U+2500 becomes E2 94 80.
void appendUtf8(std::string &out, char32_t ch) {
    if (ch < 0x80) {
        out += char(ch);
    } else if (ch < 0x800) {
        out += char(0xc0 | (ch >> 6));
        out += char(0x80 | (ch & 0x3f));
    } else if (ch < 0x10000) {
        out += char(0xe0 | (ch >> 12));
        out += char(0x80 | ((ch >> 6) & 0x3f));
        out += char(0x80 | (ch & 0x3f));
    } else {
        out += char(0xf0 | (ch >> 18));
        out += char(0x80 | ((ch >> 12) & 0x3f));
        out += char(0x80 | ((ch >> 6) & 0x3f));
        out += char(0x80 | (ch & 0x3f));
    }
}

} // namespace

// The alternate screen gets no back rows, so full-screen programs leave nothing in the history.
// reset then fills in the rest of the starting state.
Terminal::Terminal(int rows, int cols, int backRows)
    : m_parser(*this), m_mainScreen(std::make_unique<Screen>(rows, cols, backRows)),
      m_altScreen(std::make_unique<Screen>(rows, cols, 0)), m_screen(m_mainScreen.get()) {
    reset();
}

Terminal::~Terminal() = default;

void Terminal::write(const char *data, size_t len) {
    // The chunk may end in the middle of a character or sequence, because the parser carries its
    // state over to the next call.
    m_parser.feed(data, len);
}

// Besides the constructor, ESC c leads here, in which case the call comes from inside the parser's
// own dispatch. The history is emptied as well, while the character encoding is kept.
void Terminal::reset() {
    m_parser.reset();
    m_screen = m_mainScreen.get();
    // The pen has to be reset before the screens are cleared, since blank() takes its background
    // from it.
    m_pen = Cell();
    m_mainScreen->clear(blank());
    m_mainScreen->clearHistory();
    m_altScreen->clear(blank());
    m_row = m_col = 0;
    m_wrapPending = false;
    m_top = 0;
    m_bottom = rows() - 1;
    m_charsets[0] = m_charsets[1] = Ascii;
    m_shift = 0;
    m_autoWrap = true;
    m_originMode = false;
    m_insertMode = false;
    m_cursorVisible = true;
    m_reverseScreen = false;
    m_keyModes = KeyModes();
    m_saved = SavedCursor();
    m_savedMain = SavedCursor();
    resetTabs();
}

// Trailing blanks and the right halves of wide characters are left out, so an offset in the text
// is not a column number.
std::string Terminal::rowText(int r) const {
    std::string out;
    for (char32_t ch : m_screen->lineText(r))
        appendUtf8(out, ch);
    return out;
}

// Erased cells take the pen's background but the default foreground and no attributes, so an
// underline, for example, does not spread over cleared areas.
Cell Terminal::blank() const {
    Cell cell;
    cell.bg = m_pen.bg;
    return cell;
}

void Terminal::answer(const std::string &text) {
    // Without an output callback replies are silently dropped.
    if (m_output && !text.empty())
        m_output(text.data(), text.size());
}

void Terminal::print(const char32_t *text, size_t count) {
    // One lookup serves the whole run, because the control characters and sequences that change
    // the charset arrive only between two print calls.
    const int charset = m_charsets[m_shift];
    size_t i = 0;
    // Insert mode shifts cells for each character, and without auto wrap the last column is
    // overwritten again and again; both are left to printOne.
    if (!m_autoWrap || m_insertMode) {
        for (; i < count; ++i)
            printOne(translate(charset, text[i]));
        return;
    }
    // Runs of characters one column wide are copied straight into the row;
    // everything else takes the careful path.
    while (i < count) {
        // Below 0x300 charWidth is always 1, so only characters from there on can be wide or
        // combining.
        if (text[i] >= 0x300) {
            printOne(translate(charset, text[i++]));
            continue;
        }
        // The wrap put off by the previous character happens now; it must come before the row is
        // fetched, because scrolling changes which cells a row number refers to.
        if (m_wrapPending) {
            carriageReturn();
            lineFeed();
        }
        Cell *row = m_screen->row(m_row);
        const int width = lineWidth(m_row);
        size_t run = 0;
        // The column is always below the width and the character at i has passed the test above,
        // so each round copies at least one. With 80 columns, five characters at column 78 are
        // written as two, then three on the next line.
        const size_t limit = std::min(size_t(width - m_col), count - i);
        while (run < limit && text[i + run] < 0x300)
            ++run;
        // Overwriting may cut a wide character at either end of the run, so both boundaries are
        // checked before the cells change.
        breakWideAt(row, m_col);
        breakWideAt(row, m_col + int(run));
        Cell *cells = row + m_col;
        for (size_t k = 0; k < run; ++k) {
            cells[k].ch = charset == Ascii ? text[i + k] : translate(charset, text[i + k]);
            cells[k].fg = m_pen.fg;
            cells[k].bg = m_pen.bg;
            cells[k].attrs = m_pen.attrs;
        }
        i += run;
        m_col += int(run);
        if (m_col >= width) {
            // The cursor stays on the last column instead of moving past it.
            m_col = width - 1;
            m_wrapPending = true;
        }
    }
}

void Terminal::breakWideAt(Cell *row, int col) {
    // A wide character cut in two leaves two blanks behind.
    if (col <= 0 || col >= cols() || row[col].ch != WideTail)
        return;
    row[col - 1].ch = U' ';
    row[col].ch = U' ';
}

void Terminal::printOne(char32_t ch) {
    int width = charWidth(ch);
    if (width == 0) {
        combine(ch);
        return;
    }
    if (m_wrapPending && m_autoWrap) {
        carriageReturn();
        lineFeed();
    }
    const int lineCols = lineWidth(m_row);
    // A line of a single column can never hold a wide character, so a replacement of width 1 is
    // shown.
    if (width == 2 && lineCols < 2) {
        ch = U'\ufffd';
        width = 1;
    }
    if (width == 2 && m_col == lineCols - 1) {
        // No room for both halves: the wide character goes to the next line.
        if (m_autoWrap) {
            // The last cell is blanked before the move, and if it held the right half of a wide
            // character, the left half goes too.
            breakWideAt(m_screen->row(m_row), m_col);
            m_screen->row(m_row)[m_col].ch = U' ';
            carriageReturn();
            lineFeed();
        } else {
            // Without auto wrap the character is placed in the last two columns instead.
            --m_col;
        }
    }
    // The width is asked for again because the wrap above may have led to a line of another size.
    if (m_insertMode)
        m_screen->insertCells(m_row, m_col, width, blank(), lineWidth(m_row));
    Cell *row = m_screen->row(m_row);
    breakWideAt(row, m_col);
    breakWideAt(row, m_col + width);
    row[m_col] = m_pen;
    row[m_col].ch = ch;
    if (width == 2) {
        row[m_col + 1] = m_pen;
        row[m_col + 1].ch = WideTail;
    }
    if (m_col + width < lineWidth(m_row))
        m_col += width;
    else {
        // A wide character at column 78 of 80 ends at the margin: the cursor rests on 79 with the
        // wrap pending. Without auto wrap the flag stays off and the next character overwrites the
        // margin.
        m_col = lineWidth(m_row) - 1;
        m_wrapPending = m_autoWrap;
    }
}

void Terminal::combine(char32_t mark) {
    // The mark belongs to the character written last.
    int col = m_wrapPending ? m_col : m_col - 1;
    if (col < 0)
        return;
    Cell *row = m_screen->row(m_row);
    // From the right half of a wide character step back to the cell that holds its code point.
    if (row[col].ch == WideTail && col > 0)
        --col;
    // A cell has room for one code point only, so a mark without a precomposed form is dropped and
    // the letter stays as it is.
    if (const char32_t composed = compose(row[col].ch, mark))
        row[col].ch = composed;
}

void Terminal::execute(uint8_t control) {
    switch (control) {
    case 0x05:
        answer(Answerback);
        break;
    case 0x07:
        if (m_bell)
            m_bell();
        break;
    case 0x08:
        // Backspace stops at column 0 and does not go back to the previous line.
        if (m_col > 0)
            --m_col;
        m_wrapPending = false;
        break;
    case 0x09:
        tab(1);
        break;
    // Vertical tab and form feed act as line feeds. The column is kept unless the host has
    // switched on newLineMode.
    case 0x0a:
    case 0x0b:
    case 0x0c:
        lineFeed();
        if (m_keyModes.newLineMode)
            carriageReturn();
        break;
    case 0x0d:
        carriageReturn();
        break;
    case 0x0e:
        // Shift out and shift in only choose between the two charset slots; ESC ( and ESC ) fill
        // them.
        m_shift = 1;
        break;
    case 0x0f:
        m_shift = 0;
        break;
    default:
        break;
    }
}

void Terminal::lineFeed() {
    m_wrapPending = false;
    // At the bottom margin the region scrolls. The line leaving it goes to the history only when
    // the region starts at the top of the main screen, since otherwise it did not leave the
    // screen's top. A cursor below the region moves down to the last row and stops there without
    // scrolling.
    if (m_row == m_bottom)
        m_screen->scrollUp(m_top, m_bottom, 1, blank(), m_top == 0 && !alternateScreen());
    else if (m_row < rows() - 1)
        ++m_row;
    clampColumn();
}

void Terminal::reverseIndex() {
    m_wrapPending = false;
    // The mirror image of lineFeed: only at the top margin does the region scroll down, and the
    // row pushed out at the bottom is lost.
    if (m_row == m_top)
        m_screen->scrollDown(m_top, m_bottom, 1, blank());
    else if (m_row > 0)
        --m_row;
    clampColumn();
}

// The cursor moved to another line or the line under it changed its size.
void Terminal::clampColumn() {
    const int last = lineWidth(m_row) - 1;
    if (m_col > last) {
        m_col = last;
        // The cursor has been pulled back, so the next character belongs at this column and not on
        // the next line.
        m_wrapPending = false;
    }
}

void Terminal::carriageReturn() {
    m_col = 0;
    m_wrapPending = false;
}

// A tab at the right margin leaves the cursor there with its pending wrap,
// so that the next character still goes to the next line.
void Terminal::tab(int count) {
    const int last = lineWidth(m_row) - 1;
    while (count-- > 0 && m_col < last) {
        // The first step is unconditional, so a cursor standing on a stop moves to the next one.
        // With the default stops, column 72 of 80 goes to 79, the margin.
        do
            ++m_col;
        while (m_col < last && !m_tabs[size_t(m_col)]);
    }
}

void Terminal::backTab(int count) {
    m_wrapPending = false;
    // From column 20 with the default stops a count of 2 ends at column 8; column 0 ends the
    // search even though it has no stop.
    while (count-- > 0 && m_col > 0) {
        do
            --m_col;
        while (m_col > 0 && !m_tabs[size_t(m_col)]);
    }
}

void Terminal::resetTabs() {
    m_tabs.assign(size_t(cols()), false);
    for (int c = 8; c < cols(); c += 8)
        m_tabs[size_t(c)] = true;
}

void Terminal::moveTo(int row, int col) {
    // The row is settled first, because the limit for the column depends on the size of the line
    // in that row. Callers rely on the clamping and pass targets outside the screen.
    m_row = std::clamp(row, 0, rows() - 1);
    m_col = std::clamp(col, 0, lineWidth(m_row) - 1);
    m_wrapPending = false;
}

// A line made double width keeps the characters of its left half only.
void Terminal::setLineSize(LineSize size) {
    // The new size has to be in place before lineWidth is asked where the visible part ends.
    m_screen->setLineSize(m_row, size);
    if (size != LineSize::Single)
        m_screen->fill(m_row, lineWidth(m_row), cols(), blank());
    clampColumn();
}

void Terminal::moveToOrigin(int row, int col) {
    // In origin mode rows count from the top margin and cannot leave the region: with margins 5
    // and 10, row 2 becomes 7 and row 20 becomes 10. Columns are not affected.
    if (m_originMode)
        row = std::clamp(row + m_top, m_top, m_bottom);
    moveTo(row, col);
}

// Mode 0 erases from the cursor to the end, 1 from the start through the cursor, 2 the whole
// screen and 3 only the history. The cursor does not move, and in modes 0 and 1 its own line keeps
// its size.
void Terminal::eraseDisplay(int mode) {
    const Cell cell = blank();
    switch (mode) {
    case 0:
        m_screen->fill(m_row, m_col, cols(), cell);
        for (int r = m_row + 1; r < rows(); ++r)
            eraseWholeLine(r);
        break;
    case 1:
        for (int r = 0; r < m_row; ++r)
            eraseWholeLine(r);
        // The cell under the cursor is erased too, hence the + 1 for the exclusive end.
        m_screen->fill(m_row, 0, m_col + 1, cell);
        break;
    case 2:
        m_screen->clear(cell);
        break;
    case 3:
        m_screen->clearHistory();
        break;
    default:
        break;
    }
}

// A line erased whole by ED goes back to single size.
void Terminal::eraseWholeLine(int row) {
    m_screen->fill(row, 0, cols(), blank());
    m_screen->setLineSize(row, LineSize::Single);
}

// Uses the same modes 0 to 2 as eraseDisplay, but the line keeps its size even when it is erased
// whole.
void Terminal::eraseLine(int mode) {
    switch (mode) {
    case 0:
        m_screen->fill(m_row, m_col, cols(), blank());
        break;
    case 1:
        m_screen->fill(m_row, 0, m_col + 1, blank());
        break;
    case 2:
        m_screen->fill(m_row, 0, cols(), blank());
        break;
    default:
        break;
    }
}

void Terminal::insertLines(int count) {
    if (!inScrollRegion())
        return;
    // The cursor row acts as a temporary top margin, so rows above it stay in place and rows
    // pushed past the bottom margin are lost.
    m_screen->scrollDown(m_row, m_bottom, count, blank());
    carriageReturn();
}

void Terminal::deleteLines(int count) {
    if (!inScrollRegion())
        return;
    // Deleted lines are not kept in the history, even when the deletion starts at row 0.
    m_screen->scrollUp(m_row, m_bottom, count, blank(), false);
    carriageReturn();
}

void Terminal::setScrollRegion(int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, rows() - 1);
    // A region needs at least two rows; a request for less leaves both the old margins and the
    // cursor alone.
    if (top >= bottom)
        return;
    m_top = top;
    m_bottom = bottom;
    // The margins must be stored first, as in origin mode home is the new top margin.
    moveToOrigin(0, 0);
}

// There is a single slot, shared by ESC 7, CSI s and the private modes 1048 and 1049, and a new
// save replaces the last one.
void Terminal::saveCursor() {
    m_saved.row = m_row;
    m_saved.col = m_col;
    m_saved.pen = m_pen;
    m_saved.charsets[0] = m_charsets[0];
    m_saved.charsets[1] = m_charsets[1];
    m_saved.shift = m_shift;
    m_saved.originMode = m_originMode;
    m_saved.wrapPending = m_wrapPending;
}

void Terminal::restoreCursor() {
    m_pen = m_saved.pen;
    m_charsets[0] = m_saved.charsets[0];
    m_charsets[1] = m_saved.charsets[1];
    m_shift = m_saved.shift;
    m_originMode = m_saved.originMode;
    // The saved row is absolute, so moveTo is used even if origin mode has just been restored.
    moveTo(m_saved.row, m_saved.col);
    // Comes after moveTo, which clears the flag, and a wrap is not brought back if auto wrap has
    // been switched off since.
    m_wrapPending = m_saved.wrapPending && m_autoWrap;
}

void Terminal::switchScreen(bool alternate) {
    Screen *target = alternate ? m_altScreen.get() : m_mainScreen.get();
    // A repeated request must not clear an alternate screen that is already in use.
    if (target == m_screen)
        return;
    m_screen = target;
    // The alternate screen starts empty on each entry, while the main screen is found again as it
    // was left.
    if (alternate)
        m_screen->clear(blank());
    clampColumn();
}

void Terminal::escDispatch(char intermediate, char final) {
    if (intermediate == '(' || intermediate == ')') {
        m_charsets[intermediate == '(' ? 0 : 1] = charsetFor(final);
        return;
    }
    if (intermediate == '#') {
        lineAttribute(final);
        return;
    }
    // Sequences with any other intermediate are ignored here, so that their final byte is not
    // taken for a plain ESC command.
    if (intermediate)
        return;
    switch (final) {
    case '7':
        saveCursor();
        break;
    case '8':
        restoreCursor();
        break;
    case 'D':
        lineFeed();
        break;
    case 'E':
        carriageReturn();
        lineFeed();
        break;
    case 'M':
        reverseIndex();
        break;
    case 'H':
        // Sets a tab stop at the cursor's column; CSI g removes it.
        m_tabs[size_t(m_col)] = true;
        break;
    case 'Z':
        answer("\x1b[?1;2c");
        break;
    case 'c':
        reset();
        break;
    case '=':
        m_keyModes.applicationKeypad = true;
        break;
    case '>':
        m_keyModes.applicationKeypad = false;
        break;
    default:
        break;
    }
}

void Terminal::lineAttribute(char final) {
    switch (final) {
    case '3':
        setLineSize(LineSize::DoubleHeightTop);
        break;
    case '4':
        setLineSize(LineSize::DoubleHeightBottom);
        break;
    case '5':
        setLineSize(LineSize::Single);
        break;
    case '6':
        setLineSize(LineSize::DoubleWidth);
        break;
    case '8': {
        // The test pattern uses a default cell instead of blank(), so the pen's colours do not
        // show in it. clear also returns all lines to single size.
        Cell cell;
        cell.ch = U'E';
        m_screen->clear(cell);
        moveTo(0, 0);
        break;
    }
    default:
        break;
    }
}

void Terminal::csiDispatch(const CsiParams &params, char final) {
    if (params.intermediate)
        return;
    if (params.privateMarker && params.privateMarker != '?')
        return;
    // Of the sequences marked with '?' only h and l are known; without this return CSI ? J would
    // erase the display like its unmarked form.
    if (params.privateMarker == '?') {
        if (final == 'h' || final == 'l')
            setModes(params, final == 'h');
        return;
    }
    // A missing or zero count means 1.
    const int n = params.at(0, 1);
    switch (final) {
    case 'A':
        // Inside the scroll region the margin stops the cursor, outside it the edge of the screen
        // does.
        moveTo(std::max(m_row - n, inScrollRegion() ? m_top : 0), m_col);
        break;
    case 'B':
    case 'e':
        moveTo(std::min(m_row + n, inScrollRegion() ? m_bottom : rows() - 1), m_col);
        break;
    case 'C':
    case 'a':
        moveTo(m_row, m_col + n);
        break;
    case 'D':
        moveTo(m_row, m_col - n);
        break;
    case 'E':
        moveTo(std::min(m_row + n, inScrollRegion() ? m_bottom : rows() - 1), 0);
        break;
    case 'F':
        moveTo(std::max(m_row - n, inScrollRegion() ? m_top : 0), 0);
        break;
    case 'G':
    case '`':
        moveTo(m_row, n - 1);
        break;
    case 'H':
    case 'f':
        moveToOrigin(params.at(0, 1) - 1, params.at(1, 1) - 1);
        break;
    case 'd':
        moveToOrigin(n - 1, m_col);
        break;
    case 'J':
        // Zero is a mode of its own here, so the raw value is read and only a missing one (-1) is
        // raised to 0.
        eraseDisplay(std::max(params.raw(0), 0));
        break;
    case 'K':
        eraseLine(std::max(params.raw(0), 0));
        break;
    case 'L':
        insertLines(n);
        break;
    case 'M':
        deleteLines(n);
        break;
    case '@':
        m_screen->insertCells(m_row, m_col, n, blank(), lineWidth(m_row));
        m_wrapPending = false;
        break;
    case 'P':
        m_screen->deleteCells(m_row, m_col, n, blank(), lineWidth(m_row));
        m_wrapPending = false;
        break;
    case 'X':
        m_screen->fill(m_row, m_col, m_col + n, blank());
        break;
    case 'S':
        m_screen->scrollUp(m_top, m_bottom, n, blank(), false);
        // Scrolling leaves the cursor's row number alone but may bring a line of another size
        // under it.
        clampColumn();
        break;
    case 'T':
        m_screen->scrollDown(m_top, m_bottom, n, blank());
        clampColumn();
        break;
    case 'I':
        tab(n);
        break;
    case 'Z':
        backTab(n);
        break;
    case 'g':
        if (params.raw(0) <= 0)
            m_tabs[size_t(m_col)] = false;
        else if (params.raw(0) == 3)
            std::fill(m_tabs.begin(), m_tabs.end(), false);
        break;
    case 'm':
        selectGraphicRendition(params);
        break;
    case 'r':
        // CSI 5;10r sets rows 4 to 9, counted from 0; missing values stand for the full height.
        setScrollRegion(params.at(0, 1) - 1, params.at(1, rows()) - 1);
        break;
    case 's':
        saveCursor();
        break;
    case 'u':
        restoreCursor();
        break;
    case 'n':
        deviceStatus(params.raw(0));
        break;
    case 'c':
        if (params.raw(0) <= 0)
            answer("\x1b[?1;2c");
        break;
    case 'x':
        reportParameters(std::max(params.raw(0), 0));
        break;
    case 'h':
    case 'l':
        setModes(params, final == 'h');
        break;
    default:
        break;
    }
}

void Terminal::setModes(const CsiParams &params, bool on) {
    // One sequence may switch several modes: CSI ?1;25h sets both. Missing and unknown numbers
    // match nothing.
    for (int i = 0; i < params.count; ++i) {
        const int mode = params.raw(i);
        if (params.privateMarker == '?')
            setPrivateMode(mode, on);
        else if (mode == 4)
            m_insertMode = on;
        else if (mode == 20)
            m_keyModes.newLineMode = on;
    }
}

void Terminal::setPrivateMode(int mode, bool on) {
    switch (mode) {
    case 1:
        m_keyModes.applicationCursorKeys = on;
        break;
    case 3:
        // Column switching is not offered; the screen is cleared as a VT100
        // does on a switch.
        m_screen->clear(blank());
        setScrollRegion(0, rows() - 1);
        moveTo(0, 0);
        break;
    case 6:
        m_originMode = on;
        moveToOrigin(0, 0);
        break;
    case 7:
        m_autoWrap = on;
        // A wrap that is still pending would otherwise be left over when auto wrap is switched on
        // again.
        if (!on)
            m_wrapPending = false;
        break;
    case 5:
        m_reverseScreen = on;
        break;
    case 25:
        m_cursorVisible = on;
        break;
    case 47:
    case 1047:
        switchScreen(on);
        break;
    case 1048:
        if (on)
            saveCursor();
        else
            restoreCursor();
        break;
    case 1049:
        if (on) {
            saveCursor();
            // A second copy is taken because programs on the alternate screen may save their own
            // cursor and overwrite m_saved.
            m_savedMain = m_saved;
            switchScreen(true);
        } else {
            // The main screen has to be back before the cursor is restored, so that the column is
            // clamped to the widths of its lines.
            switchScreen(false);
            m_saved = m_savedMain;
            restoreCursor();
        }
        break;
    default:
        break;
    }
}

void Terminal::selectGraphicRendition(const CsiParams &params) {
    if (params.count == 0) {
        m_pen = Cell();
        return;
    }
    for (int i = 0; i < params.count; ++i) {
        if (params.sub[i])
            continue; // sub-parameters of an unknown attribute
        // A missing parameter counts as 0, so CSI ;1m first resets the pen and then sets bold.
        const int value = std::max(params.raw(i), 0);
        if (value == 38 || value == 48) {
            // 38;5;n and 38:5:n pick a palette entry; 38;2;r;g;b is skipped.
            const bool colonForm = i + 1 < params.count && params.sub[i + 1];
            // raw gives -1 past the last parameter, so a sequence cut short after 38 changes no
            // colour.
            const int kind = params.raw(i + 1);
            if (kind == 5 && params.raw(i + 2) >= 0)
                (value == 38 ? m_pen.fg : m_pen.bg) =
                    uint8_t(basicColor(std::min(params.raw(i + 2), 255)));
            // Steps over the values already used, with the loop adding one more: 38;5;196 sets red
            // and goes on after the 196. In the colon form they carry the sub flag and are skipped
            // at the top of the loop.
            if (!colonForm)
                i += kind == 5 ? 2 : kind == 2 ? 4 : 0;
            continue;
        }
        if (value >= 30 && value <= 37)
            m_pen.fg = uint8_t(value - 30);
        else if (value >= 40 && value <= 47)
            m_pen.bg = uint8_t(value - 40);
        else if (value >= 90 && value <= 97)
            m_pen.fg = uint8_t(value - 90);
        else if (value >= 100 && value <= 107)
            m_pen.bg = uint8_t(value - 100);
        switch (value) {
        case 0:
            m_pen = Cell();
            break;
        case 1:
            m_pen.attrs |= Bold;
            break;
        case 4:
            m_pen.attrs |= Underline;
            break;
        case 5:
            m_pen.attrs |= Blink;
            break;
        case 7:
            m_pen.attrs |= Reverse;
            break;
        case 22:
            m_pen.attrs &= uint8_t(~Bold);
            break;
        case 24:
            m_pen.attrs &= uint8_t(~Underline);
            break;
        case 25:
            m_pen.attrs &= uint8_t(~Blink);
            break;
        case 27:
            m_pen.attrs &= uint8_t(~Reverse);
            break;
        case 39:
            m_pen.fg = DefaultColor;
            break;
        case 49:
            m_pen.bg = DefaultColor;
            break;
        default:
            break;
        }
    }
}

// DECREQTPARM: no parity, 8 bits, 9600 baud both ways, clock multiplier 1.
void Terminal::reportParameters(int request) {
    // Requests 0 and 1 are answered with 2 and 3 as the first value; others get no reply.
    if (request > 1)
        return;
    answer("\x1b[" + std::to_string(request + 2) + ";1;1;112;112;1;0x");
}

void Terminal::deviceStatus(int request) {
    if (request == 5) {
        answer("\x1b[0n");
        return;
    }
    if (request != 6)
        return;
    // The report mirrors moveToOrigin: counted from 1 and, in origin mode, from the top margin.
    // Row 7 with the margin at 5 is reported as 3.
    const int row = m_originMode ? m_row - m_top : m_row;
    answer("\x1b[" + std::to_string(row + 1) + ";" + std::to_string(m_col + 1) + "R");
}

} // namespace vt100
