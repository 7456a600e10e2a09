/*
 * Stores the visible cells and a ring of lines that have scrolled off the top. A visible row is
 * looked up in m_rowMap, which gives the slot of its cells and of its line size; scrolling rotates
 * that map and blanks the slots that become free. Lines to be kept are copied into the ring before
 * the rotation, since their slots are used again right after it.
 */
#include "Screen.h"

#include <algorithm>

namespace vt100 {

Screen::Screen(int rows, int cols, int backRows)
    : m_rows(std::max(1, rows)), m_cols(std::max(1, cols)), m_backRows(std::max(0, backRows)),
      m_cells(size_t(m_rows) * m_cols), m_rowMap(size_t(m_rows)),
      m_lineSizes(size_t(m_rows), LineSize::Single), m_history(size_t(m_backRows) * m_cols),
      m_historySizes(size_t(m_backRows), LineSize::Single) {
    for (int r = 0; r < m_rows; ++r)
        m_rowMap[r] = r;
}

const Cell *Screen::line(int l) const {
    if (l >= 0)
        return row(l);
    // A negative l must not go below -historySize(); with no back rows there is no ring to index.
    return &m_history[size_t(historySlot(l)) * m_cols];
}

LineSize Screen::lineSize(int l) const {
    if (l >= 0)
        return m_lineSizes[size_t(m_rowMap[l])];
    return m_historySizes[size_t(historySlot(l))];
}

std::u32string Screen::lineText(int l) const {
    const Cell *cells = line(l);
    int end = m_cols;
    while (end > 0 && cells[end - 1].ch == U' ')
        --end;
    std::u32string text;
    text.reserve(size_t(end));
    for (int c = 0; c < end; ++c) {
        if (cells[c].ch != WideTail)
            text += cells[c].ch;
    }
    return text;
}

void Screen::fill(int r, int from, int to, const Cell &blank) {
    // Both ends are clamped, so callers may pass a range past the right edge, and a reversed range
    // fills nothing.
    from = std::clamp(from, 0, m_cols);
    to = std::clamp(to, from, m_cols);
    std::fill(row(r) + from, row(r) + to, blank);
}

void Screen::clear(const Cell &blank) {
    // The row map can stay as it is, because all slots receive the same content. The history is
    // not touched.
    std::fill(m_cells.begin(), m_cells.end(), blank);
    std::fill(m_lineSizes.begin(), m_lineSizes.end(), LineSize::Single);
}

void Screen::blankRow(int r, const Cell &blank) {
    fill(r, 0, m_cols, blank);
    // A recycled slot still carries the size of the line that left it.
    setLineSize(r, LineSize::Single);
}

void Screen::keepLine(int r) {
    // Counted even without a history, so that line numbers built on it keep moving with the text.
    ++m_keptLines;
    if (!m_backRows)
        return;
    std::copy(row(r), row(r) + m_cols, &m_history[size_t(m_historyHead) * m_cols]);
    m_historySizes[size_t(m_historyHead)] = lineSize(r);
    // With 100 back rows slot 99 is followed by slot 0, and the oldest line is then overwritten.
    m_historyHead = (m_historyHead + 1) % m_backRows;
    m_historyCount = std::min(m_historyCount + 1, m_backRows);
}

void Screen::scrollUp(int top, int bottom, int count, const Cell &blank, bool keep) {
    const int height = bottom - top + 1;
    count = std::min(count, height);
    if (count <= 0)
        return;
    if (keep) {
        for (int r = top; r < top + count; ++r)
            keepLine(r);
    }
    // For rows 0 to 4 and a count of 2 the map 0 1 2 3 4 becomes 2 3 4 0 1, and the last two rows
    // are blanked.
    std::rotate(m_rowMap.begin() + top, m_rowMap.begin() + top + count,
                m_rowMap.begin() + bottom + 1);
    for (int r = bottom - count + 1; r <= bottom; ++r)
        blankRow(r, blank);
}

void Screen::scrollDown(int top, int bottom, int count, const Cell &blank) {
    const int height = bottom - top + 1;
    count = std::min(count, height);
    if (count <= 0)
        return;
    std::rotate(m_rowMap.begin() + top, m_rowMap.begin() + bottom + 1 - count,
                m_rowMap.begin() + bottom + 1);
    for (int r = top; r < top + count; ++r)
        blankRow(r, blank);
}

void Screen::insertCells(int r, int col, int count, const Cell &blank, int width) {
    width = std::clamp(width, 0, m_cols);
    // At column 78 of 80 a count of 5 becomes 2; a column at or beyond the width leaves nothing to
    // do.
    count = std::min(count, width - col);
    if (count <= 0)
        return;
    Cell *cells = row(r);
    // Source and target overlap towards the right, so the cells are moved from the end backwards.
    std::move_backward(cells + col, cells + width - count, cells + width);
    std::fill(cells + col, cells + col + count, blank);
}

void Screen::deleteCells(int r, int col, int count, const Cell &blank, int width) {
    width = std::clamp(width, 0, m_cols);
    count = std::min(count, width - col);
    if (count <= 0)
        return;
    Cell *cells = row(r);
    std::move(cells + col + count, cells + width, cells + col);
    std::fill(cells + width - count, cells + width, blank);
}

} // namespace vt100
