/*
 * Feeds byte strings to a vt100::Terminal and checks what they leave behind: text, cursor, cell
 * colours, line sizes, history, replies and key modes. Short cases sit in one parameterised table
 * on a 4 by 10 screen, while behaviour that needs callbacks, other sizes or several steps has its
 * own test. No test shares a terminal with another, but within a test the writes build on each
 * other, so their order matters. The last test asks keySequence directly, with modes set by hand.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Keyboard.h"
#include "Terminal.h"

namespace {

using vt100::Terminal;

// rowText drops trailing blanks but keeps leading ones, so an untouched row compares equal to an
// empty string.
std::vector<std::string> screenOf(const Terminal &term) {
    std::vector<std::string> rows;
    for (int r = 0; r < term.rows(); ++r)
        rows.push_back(term.rowText(r));
    return rows;
}

struct ScreenCase {
    const char *name;
    std::string input;
    std::vector<std::string> screen; // a 4 x 10 screen
    // Counted from zero, while the sequences count from one: after ESC[2;3H the cursor is at row
    // 1, column 2. A pending wrap leaves the column at 9, not 10.
    int row;
    int col;
};

class EscapeSequences : public testing::TestWithParam<ScreenCase> {};

TEST_P(EscapeSequences, LeaveTheExpectedScreen) {
    const ScreenCase &c = GetParam();
    Terminal term(4, 10, 10);
    term.write(c.input);
    EXPECT_EQ(screenOf(term), c.screen);
    EXPECT_EQ(term.cursorRow(), c.row);
    EXPECT_EQ(term.cursorCol(), c.col);
}

// The eleventh character wraps the line, not the tenth: "0123456789" leaves the cursor at 0, 9,
// and a following "ab" lands on row 1. A cut-off UTF-8 sequence gives one U+FFFD and the byte that
// broke it is read afresh, so c3 28 shows as U+FFFD and a parenthesis. Literals are split where a
// hex digit follows an escape such as \x1b, since C++ would take the digit into the escape.
INSTANTIATE_TEST_SUITE_P(
    Table, EscapeSequences,
    testing::Values(
        ScreenCase{"PlainText", "ab\r\ncd", {"ab", "cd", "", ""}, 1, 2},
        ScreenCase{"LineFeedKeepsColumn", "ab\ncd", {"ab", "  cd", "", ""}, 1, 4},
        ScreenCase{"Backspace", "abc\b\bX", {"aXc", "", "", ""}, 0, 2},
        ScreenCase{"AutoWrapIsDeferred", "0123456789", {"0123456789", "", "", ""}, 0, 9},
        ScreenCase{"AutoWrap", "0123456789ab", {"0123456789", "ab", "", ""}, 1, 2},
        ScreenCase{"WrapPendingCancelledByCr", "0123456789\rX", {"X123456789", "", "", ""}, 0, 1},
        ScreenCase{"NoAutoWrap", "\x1b[?7l0123456789ab", {"012345678b", "", "", ""}, 0, 9},
        ScreenCase{"ScrollAtBottom", "1\r\n2\r\n3\r\n4\r\n5", {"2", "3", "4", "5"}, 3, 1},
        ScreenCase{"CursorPosition", "\x1b[2;3HX\x1b[HY", {"Y", "  X", "", ""}, 0, 1},
        ScreenCase{"CursorPositionClamped", "\x1b[99;99HX", {"", "", "", "         X"}, 3, 9},
        ScreenCase{
            "CursorMoves", "\x1b[3B\x1b[4CX\x1b[2A\x1b[2DY", {"", "   Y", "", "    X"}, 1, 4},
        ScreenCase{"MovesStopAtEdges", "\x1b[9A\x1b[9DX", {"X", "", "", ""}, 0, 1},
        ScreenCase{"ColumnAbsolute", "abc\x1b[7GX\x1b[2dY", {"abc   X", "       Y", "", ""}, 1, 8},
        ScreenCase{"EraseLineToEnd", "abcdef\x1b[3D\x1b[K", {"abc", "", "", ""}, 0, 3},
        ScreenCase{"EraseLineToStart", "abcdef\x1b[3D\x1b[1K", {"    ef", "", "", ""}, 0, 3},
        ScreenCase{"EraseWholeLine", "abcdef\x1b[2K", {"", "", "", ""}, 0, 6},
        ScreenCase{"EraseDisplayBelow", "aa\r\nbb\r\ncc\x1b[2;2H\x1b[J", {"aa", "b", "", ""}, 1, 1},
        ScreenCase{
            "EraseDisplayAbove", "aa\r\nbb\r\ncc\x1b[2;1H\x1b[1J", {"", " b", "cc", ""}, 1, 0},
        ScreenCase{"EraseDisplayAll", "aa\r\nbb\x1b[2J", {"", "", "", ""}, 1, 2},
        ScreenCase{"InsertLines", "1\r\n2\r\n3\r\n4\x1b[2;5H\x1b[L", {"1", "", "2", "3"}, 1, 0},
        ScreenCase{"DeleteLines", "1\r\n2\r\n3\r\n4\x1b[2H\x1b[2M", {"1", "4", "", ""}, 1, 0},
        ScreenCase{"InsertChars", "abcdef\x1b[1;2H\x1b[2@", {"a  bcdef", "", "", ""}, 0, 1},
        ScreenCase{"InsertCharsPushOffEnd",
                   "0123456789\x1b[1;1H\x1b[3@",
                   {"   0123456", "", "", ""},
                   0,
                   0},
        ScreenCase{"DeleteChars", "abcdef\x1b[1;2H\x1b[2P", {"adef", "", "", ""}, 0, 1},
        ScreenCase{"EraseChars", "abcdef\x1b[1;2H\x1b[2X", {"a  def", "", "", ""}, 0, 1},
        ScreenCase{"InsertMode", "abc\x1b[1;1H\x1b[4hXY\x1b[4lZ", {"XYZbc", "", "", ""}, 0, 3},
        ScreenCase{
            "ScrollRegion", "1\r\n2\r\n3\r\n4\x1b[2;3r\x1b[3;1H\n\nX", {"1", "", "X", "4"}, 2, 1},
        ScreenCase{"ScrollRegionHomesCursor", "abc\x1b[2;3rX", {"Xbc", "", "", ""}, 0, 1},
        ScreenCase{"ReverseIndexScrollsDown", "1\r\n2\x1b[H\x1bMX", {"X", "1", "2", ""}, 0, 1},
        ScreenCase{"OriginMode", "\x1b[2;3r\x1b[?6h\x1b[1;1HX\x1b[9;1HY", {"", "X", "Y", ""}, 2, 1},
        ScreenCase{"TabsStopAtLastColumn", "a\tb\t\tc", {"a       bc", "", "", ""}, 0, 9},
        ScreenCase{"TabAtMarginKeepsPendingWrap", "a\tb\tc\td", {"a       bc", "d", "", ""}, 1, 1},
        ScreenCase{
            "BackTabCancelsPendingWrap", "0123456789\x1b[ZX", {"01234567X9", "", "", ""}, 0, 9},
        ScreenCase{"PositionRelative",
                   "ab\x1b[3aX\x1b[99aY\r\x1b[2eZ\x1b[9e\x1b[ae",
                   {"ab   X   Y", "", "Z", "  e"},
                   3,
                   3},
        ScreenCase{"TabStopSetAndClear", "\x1b[3g\x1b[1;4H\x1bH\r\tX", {"   X", "", "", ""}, 0, 4},
        ScreenCase{"SaveRestoreCursor",
                   "ab\x1b"
                   "7\x1b[3;3Hc\x1b"
                   "8d",
                   {"abd", "", "  c", ""},
                   0,
                   3},
        ScreenCase{
            "SaveRestoreCursorCsi", "ab\x1b[s\x1b[3;3Hc\x1b[ud", {"abd", "", "  c", ""}, 0, 3},
        ScreenCase{"LineDrawing", "\x1b(0lqk\x1b(Bx", {"\u250c\u2500\u2510x", "", "", ""}, 0, 4},
        ScreenCase{"ShiftOutToG1", "\x1b)0a\x0eq\x0fq", {"a\u2500q", "", "", ""}, 0, 3},
        ScreenCase{"Utf8Text",
                   "gr\xc3\xbc\xc3\x9f \xe2\x82\xac",
                   {"gr\u00fc\u00df \u20ac", "", "", ""},
                   0,
                   6},
        ScreenCase{
            "MalformedUtf8", "a\xc3(\xff\xe2\x82z", {"a\ufffd(\ufffd\ufffdz", "", "", ""}, 0, 6},
        ScreenCase{
            "OverlongUtf8", "\xc0\xaf\xe0\x80\xaf", {"\ufffd\ufffd\ufffd", "", "", ""}, 0, 3},
        ScreenCase{"WideCharacters", "a\u4e2d\u6587b", {"a\u4e2d\u6587b", "", "", ""}, 0, 6},
        ScreenCase{
            "WideCharacterWrapsWhole", "012345678\u4e2d", {"012345678", "\u4e2d", "", ""}, 1, 2},
        ScreenCase{"OverwritingHalfAWideCharacter",
                   "\u4e2d\u6587\x1b[1;2HX",
                   {" X\u6587", "", "", ""},
                   0,
                   2},
        ScreenCase{"CombiningMarkComposes",
                   "Mu\u0308ller e\u0301",
                   {"M\u00fcller \u00e9", "", "", ""},
                   0,
                   8},
        ScreenCase{"UnknownCombiningMarkDropped", "q\u0308x", {"qx", "", "", ""}, 0, 2},
        ScreenCase{"OscTitleIgnored",
                   "a\x1b]0;title\x07"
                   "b\x1b]2;t\x1b\\c",
                   {"abc", "", "", ""},
                   0,
                   3},
        ScreenCase{"DcsIgnored", "a\x1bPqabc\x1b\\b", {"ab", "", "", ""}, 0, 2},
        ScreenCase{"CancelAbortsSequence",
                   "a\x1b[1\x18"
                   "5Xb",
                   {"a5Xb", "", "", ""},
                   0,
                   4},
        ScreenCase{"ControlInsideSequence", "ab\x1b[\r2Cc", {"abc", "", "", ""}, 0, 3},
        ScreenCase{"UnknownSequencesIgnored",
                   "a\x1b[?99z\x1b[>5c\x1b#1b\x1b[1 q",
                   {"ab", "", "", ""},
                   0,
                   2},
        ScreenCase{"AlignmentPattern",
                   "\x1b#8",
                   {"EEEEEEEEEE", "EEEEEEEEEE", "EEEEEEEEEE", "EEEEEEEEEE"},
                   0,
                   0},
        ScreenCase{
            "AlternateScreen", "main\x1b[?1049h\x1b[Halt\x1b[?1049l", {"main", "", "", ""}, 0, 4},
        ScreenCase{"FullReset",
                   "abc\x1b[2;3r\x1b"
                   "c",
                   {"", "", "", ""},
                   0,
                   0},
        ScreenCase{"HugeParameters",
                   "\x1b[99999999999;99999999999H\x1b[99999999@X",
                   {"", "", "", "         X"},
                   3,
                   9},
        ScreenCase{"DeleteIgnored",
                   "a\x7f"
                   "b",
                   {"ab", "", "", ""},
                   0,
                   2}),
    [](const testing::TestParamInfo<ScreenCase> &info) { return std::string(info.param.name); });

TEST(Terminal, Latin1Text) {
    Terminal term(2, 10, 0);
    // Must come before the write: as UTF-8 the bytes fc and df would be malformed. In Latin-1 each
    // is one character, and 85, a C1 control, adds nothing to row 0.
    term.setUtf8(false);
    term.write("gr\xfc\xdf\x85");
    EXPECT_EQ(term.rowText(0), "gr\u00fc\u00df");
}

TEST(Terminal, GraphicRendition) {
    Terminal term(2, 20, 0);
    // Each letter samples the state left by the sequence before it, so cells[0] to cells[6] are a
    // to g. The leading 0 before b clears the bold and the colours of a.
    term.write("\x1b[1;31;44ma\x1b[0;4;7mb\x1b[22;24;27;39;49mc\x1b[92;103md\x1b[38;5;2;48;5;"
               "196me\x1b[38:5:4mf\x1b[mg");
    const vt100::Cell *cells = term.screen().row(0);
    EXPECT_EQ(cells[0].attrs, vt100::Bold);
    EXPECT_EQ(cells[0].fg, 1);
    EXPECT_EQ(cells[0].bg, 4);
    EXPECT_EQ(cells[1].attrs, vt100::Underline | vt100::Reverse);
    EXPECT_EQ(cells[1].fg, vt100::DefaultColor);
    EXPECT_EQ(cells[2].attrs, 0);
    // The bright codes 92 and 103 are expected as plain colours: 92 - 90 = 2 and 103 - 100 = 3.
    EXPECT_EQ(cells[3].fg, 2);
    EXPECT_EQ(cells[3].bg, 3);
    EXPECT_EQ(cells[4].fg, 2);
    // Palette index 196 is pure red in the 6 x 6 x 6 cube, as 196 - 16 = 180 = 5 * 36, and comes
    // down to basic colour 1.
    EXPECT_EQ(cells[4].bg, 1);
    EXPECT_EQ(cells[5].fg, 4);
    EXPECT_EQ(cells[6], vt100::Cell{U'g'});
}

TEST(Terminal, EraseUsesBackgroundColour) {
    Terminal term(2, 4, 0);
    // The erase starts at column 2, so columns 2 and 3 take background 4 while the letters keep
    // the default.
    term.write("ab\x1b[44m\x1b[K");
    EXPECT_EQ(term.screen().row(0)[3].bg, 4);
    EXPECT_EQ(term.screen().row(0)[0].bg, vt100::DefaultColor);
}

TEST(Terminal, Answers) {
    Terminal term(25, 80, 0);
    std::string answers;
    term.setOutput([&](const char *data, size_t len) { answers.append(data, len); });
    term.write("\x1b[c\x1b[5n\x1b[12;40H\x1b[6n\x1bZ\x1b[2;10r\x1b[?6h\x1b[3;4H\x1b[6n");
    EXPECT_EQ(answers, "\x1b[?1;2c\x1b[0n\x1b[12;40R\x1b[?1;2c\x1b[3;4R");
}

TEST(Terminal, ReportsParametersAndAnEmptyAnswerback) {
    Terminal term(25, 80, 0);
    std::string answers;
    // Counts the calls, because an answer of length zero would leave no trace in the string.
    int writes = 0;
    term.setOutput([&](const char *data, size_t len) {
        answers.append(data, len);
        ++writes;
    });
    // Parameter 0 or none is answered with a first field of 2, and 1 with 3. Parameter 2, the
    // private form with ? and the enquiry byte 05 cause no write at all.
    term.write("\x1b[x\x1b[0x\x1b[1x\x1b[2x\x1b[?1x"
               "a\x05"
               "b");
    EXPECT_EQ(answers, "\x1b[2;1;1;112;112;1;0x\x1b[2;1;1;112;112;1;0x\x1b[3;1;1;112;112;1;0x");
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(term.rowText(0), "ab");
}

TEST(Terminal, BellAndCursorModes) {
    Terminal term(2, 4, 0);
    int bells = 0;
    term.setBell([&] { ++bells; });
    // The first BEL rings; the second only ends the title string, so the count stays at 1.
    term.write("\a\x1b]0;x\a\x1b[?25l\x1b[?1h");
    EXPECT_EQ(bells, 1);
    EXPECT_FALSE(term.cursorVisible());
    EXPECT_TRUE(term.keyModes().applicationCursorKeys);
    EXPECT_EQ(vt100::keySequence(vt100::Key::Up, {true}), "\x1bOA");
    EXPECT_EQ(vt100::keySequence(vt100::Key::Up, {}), "\x1b[A");
    EXPECT_EQ(vt100::controlCode('c'), 3);
}

TEST(Terminal, ScrollBackKeepsTheNewestLines) {
    Terminal term(25, 80, 100);
    // The last line feed leaves an empty bottom row, so 176 of the 200 lines scroll off, 0 to 175.
    // The newest 100 of these are kept, 76 to 175, and 176 to 199 stay in rows 0 to 23.
    for (int i = 0; i < 200; ++i)
        term.write("line " + std::to_string(i) + "\r\n");
    const vt100::Screen &screen = term.screen();
    EXPECT_EQ(screen.historySize(), 100);
    EXPECT_EQ(screen.lineText(-1), U"line 175");
    EXPECT_EQ(screen.lineText(-100), U"line 76");
    EXPECT_EQ(term.rowText(0), "line 176");
    EXPECT_EQ(term.rowText(23), "line 199");
}

TEST(Terminal, ScrollRegionAndAlternateScreenKeepNoHistory) {
    Terminal term(4, 10, 10);
    // The region starts at the second line, so what scrolls out at its top is dropped instead of
    // entering the history.
    term.write("\x1b[2;4r\x1b[4;1H\n\n\n");
    EXPECT_EQ(term.screen().historySize(), 0);
    // ESC[r restores the full region. Without it the line feed in the last write would still
    // scroll inside the old region and add no history.
    term.write("\x1b[r\x1b[?1049h\x1b[4;1H\n\n\n\x1b[?1049l");
    EXPECT_EQ(term.screen().historySize(), 0);
    term.write("\x1b[4;1H\n");
    EXPECT_EQ(term.screen().historySize(), 1);
}

TEST(Terminal, SplitSequencesAcrossWrites) {
    Terminal term(4, 10, 0);
    const std::string input = "\x1b[2;3Hx\xc3\xbc\x1b(0q\x1b(B\x1b]0;t\x1b\\y";
    // One byte per write cuts the sequences at every point, so the parser must keep its state
    // between calls: parameters, half a UTF-8 character, the chosen character set, an open title
    // string.
    for (char c : input)
        term.write(&c, 1);
    EXPECT_EQ(term.rowText(1), "  x\u00fc\u2500y");
}

// Any byte sequence must leave a consistent screen: cursor inside, every
// cell a valid character, and the terminal still working afterwards.
TEST(Terminal, RandomInputLeavesAValidScreen) {
    std::mt19937 random(12345);
    // Made of bytes that start, continue and end sequences, so that random picks often form real
    // ones. One byte in four, on average, is drawn from all values instead.
    const std::string alphabet =
        "\x1b[];?0123456789;:HJKLMPX@mrhlsu78DEMc()0B#\r\n\t\b\x0e\x0f\x18\x7f\x9b\xc3\xe2 ab"
        "STae=>x";
    for (int round = 0; round < 200; ++round) {
        // Rows run from 5 to 9, columns from 7 to 17, history from 0 to 10: round 13 gives 8 by 9
        // with 5.
        Terminal term(5 + round % 5, 7 + round % 11, round % 3 * 5);
        std::string input;
        for (int i = 0; i < 2000; ++i)
            input += random() % 4 ? alphabet[random() % alphabet.size()] : char(random());
        term.write(input);
        ASSERT_GE(term.cursorRow(), 0);
        ASSERT_LT(term.cursorRow(), term.rows());
        ASSERT_GE(term.cursorCol(), 0);
        // The limit is the width of the cursor's own line, not cols(), since ESC#6 can turn up in
        // the input and halve it.
        ASSERT_LT(term.cursorCol(), term.lineWidth(term.cursorRow()));
        for (int r = 0; r < term.rows(); ++r)
            for (int c = 0; c < term.cols(); ++c)
                ASSERT_LE(term.screen().row(r)[c].ch, char32_t(0x10ffff));
        // The cancel byte and ESC backslash come first, to leave an unfinished sequence or string
        // that would swallow the rest. Region and origin mode are reset before ESC[H, which could
        // otherwise go to the top of a region, and the character set before "ok", which could
        // otherwise come out as line symbols.
        term.write("\x18\x1b\\\x1b[0m\x1b[r\x1b[?6l\x1b[?7h\x1b(B\x0f\x1b[H\x1b[2Jok");
        ASSERT_EQ(term.rowText(0), "ok");
    }
}

// Screens of 80 by 25, as the box's shell sees the terminal.
class Vt100Screen : public testing::Test {
protected:
    // The expected screen: the rows given, every other row empty.
    static std::vector<std::string> rows(std::initializer_list<std::pair<int, std::string>> given) {
        // Rows left out stay empty, so a stray character anywhere fails the comparison. Row
        // numbers must be 0 to 24, as the index is not checked.
        std::vector<std::string> screen(25);
        for (const auto &[row, text] : given)
            screen[size_t(row)] = text;
        return screen;
    }
    vt100::LineSize size(int line) const { return term.screen().lineSize(line); }

    Terminal term{25, 80, 100};
};

TEST_F(Vt100Screen, TabFilledLinesKeepTheirText) {
    std::string fields;
    for (int i = 0; i < 9; ++i)
        fields += "1234567\t";
    // Nine fields of eight columns end at column 72, and eight digits fill 72 to 79 and leave a
    // wrap pending. The tab must not cancel it, so "next" starts row 1. From column 74 both tabs
    // end at 79, where Y goes, and Z wraps to row 3.
    term.write(fields + "12345678\tnext\x1b[3;75H\t\tY\tZ");
    std::string first;
    for (int i = 0; i < 9; ++i)
        first += "1234567 ";
    EXPECT_EQ(
        screenOf(term),
        rows({{0, first + "12345678"}, {1, "next"}, {2, std::string(79, ' ') + "Y"}, {3, "Z"}}));
    EXPECT_EQ(term.cursorRow(), 3);
    EXPECT_EQ(term.cursorCol(), 1);
}

TEST_F(Vt100Screen, DoubleWidthLinesOfferHalfTheColumns) {
    term.write("\x1b#6" + std::string(45, 'w'));
    EXPECT_EQ(screenOf(term), rows({{0, std::string(40, 'w')}, {1, "wwwww"}}));
    EXPECT_EQ(size(0), vt100::LineSize::DoubleWidth);
    EXPECT_EQ(size(1), vt100::LineSize::Single);
    EXPECT_EQ(term.lineWidth(0), 40);

    // The cursor never stands beyond the line's last column.
    term.write("\x1b[1;70H");
    EXPECT_EQ(term.cursorCol(), 39);
    term.write("\x1b[1;1H\x1b[60C");
    EXPECT_EQ(term.cursorCol(), 39);
    term.write("\x1b[2;71H\x1b[A");
    EXPECT_EQ(term.cursorCol(), 39);
    term.write("\x1b[2;71H\x1bM");
    EXPECT_EQ(term.cursorCol(), 39);

    // Tabs stop at the line's right margin and keep the pending wrap there.
    term.write("\x1b[5;1H\x1b#6\t\t\t\t\ta\tb");
    EXPECT_EQ(term.rowText(4), std::string(39, ' ') + "a");
    EXPECT_EQ(term.rowText(5), "b");

    // A wide character that does not fit goes to the next line whole.
    term.write("\x1b[8;1H\x1b#6" + std::string(39, 'c') + "\u4e2d");
    EXPECT_EQ(term.rowText(7), std::string(39, 'c'));
    EXPECT_EQ(term.rowText(8), "\u4e2d");
}

// Coming back from the other screen onto a double-width line, the cursor
// stands at most at that line's last column.
TEST_F(Vt100Screen, ScreenSwitchKeepsTheCursorOnTheLine) {
    term.write("\x1b#6\x1b[?47h\x1b[1;70H\x1b[?47lXYZ");
    EXPECT_EQ(term.rowText(0), std::string(39, ' ') + "X");
    EXPECT_EQ(term.rowText(1), "YZ");
    EXPECT_EQ(term.cursorCol(), 2);
}

TEST_F(Vt100Screen, LineSizeChangesKeepTheLeftHalf) {
    term.write(std::string(60, 'x') + "\x1b#6");
    EXPECT_EQ(term.rowText(0), std::string(40, 'x'));
    EXPECT_EQ(term.cursorCol(), 39);
    term.write("\x1b#5");
    EXPECT_EQ(size(0), vt100::LineSize::Single);
    EXPECT_EQ(term.rowText(0), std::string(40, 'x'));
    term.write("\x1b[1;70HY");
    EXPECT_EQ(term.rowText(0), std::string(40, 'x') + std::string(29, ' ') + "Y");

    // Characters inserted on a double-width line push off at its middle.
    term.write("\x1b[3;1H\x1b#6" + std::string(39, 'a') + "z\x1b[3;1H\x1b[2@\x1b#5");
    EXPECT_EQ(term.rowText(2), "  " + std::string(38, 'a'));
    // Deleting three takes the two blanks and one a, and nothing may come in from beyond column
    // 39.
    term.write("\x1b#6\x1b[3P\x1b#5");
    EXPECT_EQ(term.rowText(2), std::string(37, 'a'));
}

TEST_F(Vt100Screen, DoubleHeightLinesAndTheirLifetime) {
    term.write("\x1b#3Big\r\n\x1b#4Big\r\n\x1b#6wide\x1b[1;60H");
    EXPECT_EQ(screenOf(term), rows({{0, "Big"}, {1, "Big"}, {2, "wide"}}));
    EXPECT_EQ(size(0), vt100::LineSize::DoubleHeightTop);
    EXPECT_EQ(size(1), vt100::LineSize::DoubleHeightBottom);
    EXPECT_EQ(term.cursorCol(), 39);

    // Sizes move with their lines, into the history too.
    term.write("\x1b[25;1H\n");
    EXPECT_EQ(size(-1), vt100::LineSize::DoubleHeightTop);
    EXPECT_EQ(size(0), vt100::LineSize::DoubleHeightBottom);
    EXPECT_EQ(size(1), vt100::LineSize::DoubleWidth);
    EXPECT_EQ(size(24), vt100::LineSize::Single);

    // Erasing a line keeps its size; a line erased by ED goes back to single.
    term.write("\x1b[2;1H\x1b[2K");
    EXPECT_EQ(size(1), vt100::LineSize::DoubleWidth);
    // Row 0 is erased from column 2 on, so only in part, and keeps its size. Row 1 goes completely
    // and falls back to single.
    term.write("\x1b[1;3H\x1b[J");
    EXPECT_EQ(size(0), vt100::LineSize::DoubleHeightBottom);
    EXPECT_EQ(size(1), vt100::LineSize::Single);
    term.write("\x1b#6\x1b[2J");
    EXPECT_EQ(size(0), vt100::LineSize::Single);
    term.write("\x1b#6\x1b#8");
    EXPECT_EQ(size(0), vt100::LineSize::Single);
    EXPECT_EQ(term.rowText(0), std::string(80, 'E'));
}

TEST_F(Vt100Screen, KeyboardModes) {
    EXPECT_FALSE(term.keyModes().applicationKeypad);
    term.write("\x1b=");
    EXPECT_TRUE(term.keyModes().applicationKeypad);
    term.write("\x1b>");
    EXPECT_FALSE(term.keyModes().applicationKeypad);

    // In newline mode LF, VT and FF also return the carriage.
    term.write("\x1b[20ha\nb\x0b"
               "c\x0c"
               "d");
    EXPECT_TRUE(term.keyModes().newLineMode);
    EXPECT_EQ(screenOf(term), rows({{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}}));
    // LF only moves down again: d left the cursor at column 1, so e comes after one blank.
    term.write("\x1b[20l\ne");
    EXPECT_FALSE(term.keyModes().newLineMode);
    EXPECT_EQ(term.rowText(4), " e");

    term.write("\x1b=\x1b[20h\x1b[?1h\x1b"
               "c");
    EXPECT_FALSE(term.keyModes().applicationKeypad);
    EXPECT_FALSE(term.keyModes().newLineMode);
    EXPECT_FALSE(term.keyModes().applicationCursorKeys);
}

TEST_F(Vt100Screen, ReverseScreen) {
    EXPECT_FALSE(term.reverseScreen());
    term.write("\x1b[?5h");
    EXPECT_TRUE(term.reverseScreen());
    term.write("\x1b[?5l");
    EXPECT_FALSE(term.reverseScreen());
    term.write("\x1b[?5h\x1b"
               "c");
    EXPECT_FALSE(term.reverseScreen());
}

// A key with the bytes expected in default modes and with only the application keypad mode on.
struct KeyCase {
    vt100::Key key;
    const char *numeric;
    const char *application;
};

TEST(Keyboard, KeypadSendsCharactersOrApplicationSequences) {
    using vt100::Key;
    const KeyCase cases[] = {
        {Key::Keypad0, "0", "\x1bOp"},      {Key::Keypad5, "5", "\x1bOu"},
        {Key::Keypad9, "9", "\x1bOy"},      {Key::KeypadMinus, "-", "\x1bOm"},
        {Key::KeypadComma, ",", "\x1bOl"},  {Key::KeypadPeriod, ".", "\x1bOn"},
        {Key::KeypadPlus, "+", "\x1bOk"},   {Key::KeypadMultiply, "*", "\x1bOj"},
        {Key::KeypadDivide, "/", "\x1bOo"}, {Key::KeypadEnter, "\r", "\x1bOM"},
        {Key::Enter, "\r", "\r"},           {Key::F1, "\x1bOP", "\x1bOP"},
        {Key::Up, "\x1b[A", "\x1b[A"},
    };
    vt100::KeyModes application;
    application.applicationKeypad = true;
    for (const KeyCase &c : cases) {
        EXPECT_EQ(vt100::keySequence(c.key, {}), c.numeric) << int(c.key);
        EXPECT_EQ(vt100::keySequence(c.key, application), c.application) << int(c.key);
    }
    vt100::KeyModes newLine;
    newLine.newLineMode = true;
    EXPECT_EQ(vt100::keySequence(Key::Enter, newLine), "\r\n");
    EXPECT_EQ(vt100::keySequence(Key::KeypadEnter, newLine), "\r\n");
    // Both modes apply to the keypad's Enter, and the application sequence wins over CR LF.
    application.newLineMode = true;
    EXPECT_EQ(vt100::keySequence(Key::KeypadEnter, application), "\x1bOM");
}

} // namespace
