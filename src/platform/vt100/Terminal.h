#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Keyboard.h"
#include "Parser.h"
#include "Screen.h"

namespace vt100 {

// The VT100 state on top of the parser: cursor, modes, character sets,
// attributes and the answers the terminal gives. Whatever bytes arrive, the
// cursor stays on the screen and every cell holds a character.
class Terminal : private ParserHandler {
public:
    using Output = std::function<void(const char *data, size_t len)>;

    Terminal(int rows = 25, int cols = 80, int backRows = 100);
    ~Terminal() override;

    void write(const char *data, size_t len);
    void write(const std::string &data) { write(data.data(), data.size()); }

    // Answers to the host (device attributes, cursor position reports).
    void setOutput(Output output) { m_output = std::move(output); }
    void setBell(std::function<void()> bell) { m_bell = std::move(bell); }
    void setUtf8(bool utf8) { m_parser.setUtf8(utf8); }
    bool utf8() const { return m_parser.utf8(); }

    // Back to the power-on state with an empty screen and history.
    void reset();

    const Screen &screen() const { return *m_screen; }
    int rows() const { return m_screen->rows(); }
    int cols() const { return m_screen->cols(); }
    int cursorRow() const { return m_row; }
    int cursorCol() const { return m_col; }
    bool cursorVisible() const { return m_cursorVisible; }
    KeyModes keyModes() const { return m_keyModes; }
    bool alternateScreen() const { return m_screen == m_altScreen.get(); }
    // DECSCNM: the whole screen is shown in reverse video.
    bool reverseScreen() const { return m_reverseScreen; }
    // Columns the row offers: half of them on a double-width line.
    int lineWidth(int row) const {
        return m_screen->lineSize(row) == LineSize::Single ? cols() : std::max(1, cols() / 2);
    }

    // The visible row as UTF-8, trailing blanks removed.
    std::string rowText(int r) const;

private:
    struct SavedCursor {
        int row = 0;
        int col = 0;
        Cell pen;
        int charsets[2] = {0, 0};
        int shift = 0;
        bool originMode = false;
        bool wrapPending = false;
    };

    void print(const char32_t *text, size_t count) override;
    void execute(uint8_t control) override;
    void escDispatch(char intermediate, char final) override;
    void csiDispatch(const CsiParams &params, char final) override;
    void lineAttribute(char final);

    void printOne(char32_t ch);
    void combine(char32_t mark);
    void breakWideAt(Cell *row, int col);
    void lineFeed();
    void reverseIndex();
    void carriageReturn();
    void tab(int count);
    void setLineSize(LineSize size);
    void clampColumn();
    void backTab(int count);
    void moveTo(int row, int col);
    void moveToOrigin(int row, int col);
    void eraseDisplay(int mode);
    void eraseLine(int mode);
    void eraseWholeLine(int row);
    void insertLines(int count);
    void deleteLines(int count);
    void setScrollRegion(int top, int bottom);
    void setModes(const CsiParams &params, bool on);
    void setPrivateMode(int mode, bool on);
    void selectGraphicRendition(const CsiParams &params);
    void deviceStatus(int request);
    void reportParameters(int request);
    void saveCursor();
    void restoreCursor();
    void switchScreen(bool alternate);
    void resetTabs();
    void answer(const std::string &text);
    Cell blank() const;
    bool inScrollRegion() const { return m_row >= m_top && m_row <= m_bottom; }

    Parser m_parser;
    std::unique_ptr<Screen> m_mainScreen;
    std::unique_ptr<Screen> m_altScreen;
    Screen *m_screen;
    Output m_output;
    std::function<void()> m_bell;

    int m_row = 0;
    int m_col = 0;
    bool m_wrapPending = false;
    Cell m_pen;
    int m_top = 0;
    int m_bottom = 0;
    int m_charsets[2] = {0, 0}; // 0 ASCII, 1 line drawing
    int m_shift = 0;            // G0 or G1 in use
    bool m_autoWrap = true;
    bool m_originMode = false;
    bool m_insertMode = false;
    bool m_cursorVisible = true;
    bool m_reverseScreen = false;
    KeyModes m_keyModes;
    std::vector<bool> m_tabs;
    SavedCursor m_saved;
    SavedCursor m_savedMain;
};

} // namespace vt100
