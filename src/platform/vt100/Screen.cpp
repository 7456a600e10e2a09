#include "Screen.h"

#include <algorithm>

namespace vt100 {

Screen::Screen(int rows, int cols, int backRows)
    : m_rows(std::max(1, rows)), m_cols(std::max(1, cols)), m_backRows(std::max(0, backRows)),
      m_cells(size_t(m_rows) * m_cols), m_rowMap(size_t(m_rows)),
      m_history(size_t(m_backRows) * m_cols) {
    for (int r = 0; r < m_rows; ++r)
        m_rowMap[r] = r;
}

const Cell *Screen::line(int l) const {
    if (l >= 0)
        return row(l);
    const int slot = (m_historyHead + l + m_backRows) % m_backRows;
    return &m_history[size_t(slot) * m_cols];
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
    from = std::clamp(from, 0, m_cols);
    to = std::clamp(to, from, m_cols);
    std::fill(row(r) + from, row(r) + to, blank);
}

void Screen::clear(const Cell &blank) {
    std::fill(m_cells.begin(), m_cells.end(), blank);
}

void Screen::keepLine(const Cell *cells) {
    ++m_keptLines;
    if (!m_backRows)
        return;
    std::copy(cells, cells + m_cols, &m_history[size_t(m_historyHead) * m_cols]);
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
            keepLine(row(r));
    }
    std::rotate(m_rowMap.begin() + top, m_rowMap.begin() + top + count,
                m_rowMap.begin() + bottom + 1);
    for (int r = bottom - count + 1; r <= bottom; ++r)
        fill(r, 0, m_cols, blank);
}

void Screen::scrollDown(int top, int bottom, int count, const Cell &blank) {
    const int height = bottom - top + 1;
    count = std::min(count, height);
    if (count <= 0)
        return;
    std::rotate(m_rowMap.begin() + top, m_rowMap.begin() + bottom + 1 - count,
                m_rowMap.begin() + bottom + 1);
    for (int r = top; r < top + count; ++r)
        fill(r, 0, m_cols, blank);
}

void Screen::insertCells(int r, int col, int count, const Cell &blank) {
    count = std::min(count, m_cols - col);
    Cell *cells = row(r);
    std::move_backward(cells + col, cells + m_cols - count, cells + m_cols);
    std::fill(cells + col, cells + col + count, blank);
}

void Screen::deleteCells(int r, int col, int count, const Cell &blank) {
    count = std::min(count, m_cols - col);
    Cell *cells = row(r);
    std::move(cells + col + count, cells + m_cols, cells + col);
    std::fill(cells + m_cols - count, cells + m_cols, blank);
}

} // namespace vt100
