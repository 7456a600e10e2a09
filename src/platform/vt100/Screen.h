#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vt100 {

enum Attribute : uint8_t {
    Bold = 1,
    Underline = 2,
    Blink = 4,
    Reverse = 8,
};

// Colours 0 to 7 are black, red, green, yellow, blue, magenta, cyan, white.
constexpr uint8_t DefaultColor = 9;

// The right half of a character two columns wide.
constexpr char32_t WideTail = 0;

// How a line is drawn: DEC lines of double width show half the columns,
// and a double-height line is one of two rows holding the same text.
enum class LineSize : uint8_t {
    Single,
    DoubleWidth,
    DoubleHeightTop,
    DoubleHeightBottom,
};

struct Cell {
    char32_t ch = U' ';
    uint8_t fg = DefaultColor;
    uint8_t bg = DefaultColor;
    uint8_t attrs = 0;

    bool operator==(const Cell &other) const {
        return ch == other.ch && fg == other.fg && bg == other.bg && attrs == other.attrs;
    }
};

// A grid of cells plus the lines scrolled off its top. Visible rows are
// reached through a row map so that scrolling moves indices, not cells.
class Screen {
public:
    Screen(int rows, int cols, int backRows);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    int backRows() const { return m_backRows; }
    int historySize() const { return m_historyCount; }
    // Lines ever moved into the history: with it a line keeps one number
    // while it scrolls.
    uint64_t keptLines() const { return m_keptLines; }

    Cell *row(int r) { return &m_cells[size_t(m_rowMap[r]) * m_cols]; }
    const Cell *row(int r) const { return &m_cells[size_t(m_rowMap[r]) * m_cols]; }
    // Line -1 is the newest line of the history, -historySize() the oldest;
    // 0 to rows() - 1 are the visible rows.
    const Cell *line(int l) const;
    // The line's characters as UTF-32, trailing blanks and the right halves
    // of wide characters removed.
    std::u32string lineText(int l) const;
    // The size of a line, visible or kept (numbered as for line()).
    LineSize lineSize(int l) const;
    void setLineSize(int r, LineSize size) { m_lineSizes[size_t(m_rowMap[r])] = size; }

    void fill(int r, int from, int to, const Cell &blank);
    void clear(const Cell &blank);
    void clearHistory() { m_historyCount = 0; }
    // Moves rows top..bottom up by count; the rows leaving at the top go to
    // the history when keep is set.
    void scrollUp(int top, int bottom, int count, const Cell &blank, bool keep);
    void scrollDown(int top, int bottom, int count, const Cell &blank);
    // Both work within the first width cells of the row.
    void insertCells(int r, int col, int count, const Cell &blank, int width);
    void deleteCells(int r, int col, int count, const Cell &blank, int width);

private:
    int historySlot(int l) const { return (m_historyHead + l + m_backRows) % m_backRows; }
    void keepLine(int r);
    void blankRow(int r, const Cell &blank);

    int m_rows;
    int m_cols;
    int m_backRows;
    std::vector<Cell> m_cells;
    std::vector<int> m_rowMap;
    std::vector<LineSize> m_lineSizes; // by the cells' slot, so they scroll along
    std::vector<Cell> m_history;
    std::vector<LineSize> m_historySizes;
    int m_historyHead = 0; // slot of the next line to keep
    int m_historyCount = 0;
    uint64_t m_keptLines = 0;
};

} // namespace vt100
