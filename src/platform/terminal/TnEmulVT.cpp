/*
 * Draws a VT100 screen in a scroll area and ties it to a telnet session. Bytes from the session go
 * out as dataAvailable and then into the vt100::Terminal, and the repaint that follows reads the
 * cells back from its screen; keys become bytes in keyBytes() and go to the session. Connect() and
 * the size setters replace the terminal, so screen, history and selection start anew. Lines count
 * from 0 at the top of the live screen, with history negative, while selection points hold
 * absolute numbers. Each paint reports whether blinking text is in view, which starts or stops the
 * blink timer.
 */
#include "TnEmulVT.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "Keyboard.h"
#include "TelnetSession.h"
#include "Terminal.h"

namespace {

const QColor Palette[8] = {
    QColor(0, 0, 0),   QColor(205, 0, 0),   QColor(0, 205, 0),   QColor(205, 205, 0),
    QColor(0, 0, 238), QColor(205, 0, 205), QColor(0, 205, 205), QColor(229, 229, 229),
};
// Bold text is drawn in the bright variants, as terminals traditionally do.
const QColor BrightPalette[8] = {
    QColor(127, 127, 127), QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(255, 255, 0),
    QColor(92, 92, 255),   QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 255, 255),
};
const QColor DefaultForeground(192, 192, 192);
const QColor BrightForeground(255, 255, 255);
const QColor DefaultBackground(0, 0, 0);

// An index of 8 or more stands for "no colour set" and gives the fallback.
QColor colorOf(uint8_t index, const QColor &fallback) {
    return index < 8 ? Palette[index] : fallback;
}

// Bold changes the colour as well as the weight: index 1 gives 255,0,0 instead of 205,0,0, and a
// cell without a colour of its own turns from grey to white. Backgrounds are not brightened.
QColor foregroundOf(const vt100::Cell &cell) {
    if (!(cell.attrs & vt100::Bold))
        return colorOf(cell.fg, DefaultForeground);
    return cell.fg < 8 ? BrightPalette[cell.fg] : BrightForeground;
}

struct KeyMapping {
    int qtKey;
    vt100::Key key;
};

constexpr KeyMapping KeyMap[] = {
    {Qt::Key_Up, vt100::Key::Up},         {Qt::Key_Down, vt100::Key::Down},
    {Qt::Key_Right, vt100::Key::Right},   {Qt::Key_Left, vt100::Key::Left},
    {Qt::Key_Home, vt100::Key::Home},     {Qt::Key_End, vt100::Key::End},
    {Qt::Key_Insert, vt100::Key::Insert}, {Qt::Key_Delete, vt100::Key::Delete},
    {Qt::Key_PageUp, vt100::Key::PageUp}, {Qt::Key_PageDown, vt100::Key::PageDown},
    {Qt::Key_Return, vt100::Key::Enter},  {Qt::Key_Backspace, vt100::Key::Backspace},
    {Qt::Key_Tab, vt100::Key::Tab},       {Qt::Key_Backtab, vt100::Key::BackTab},
    {Qt::Key_Escape, vt100::Key::Escape}, {Qt::Key_F1, vt100::Key::F1},
    {Qt::Key_F2, vt100::Key::F2},         {Qt::Key_F3, vt100::Key::F3},
    {Qt::Key_F4, vt100::Key::F4},         {Qt::Key_F5, vt100::Key::F5},
    {Qt::Key_F6, vt100::Key::F6},         {Qt::Key_F7, vt100::Key::F7},
    {Qt::Key_F8, vt100::Key::F8},         {Qt::Key_F9, vt100::Key::F9},
    {Qt::Key_F10, vt100::Key::F10},       {Qt::Key_F11, vt100::Key::F11},
    {Qt::Key_F12, vt100::Key::F12},
};

constexpr KeyMapping KeypadMap[] = {
    {Qt::Key_Minus, vt100::Key::KeypadMinus},       {Qt::Key_Comma, vt100::Key::KeypadComma},
    {Qt::Key_Period, vt100::Key::KeypadPeriod},     {Qt::Key_Plus, vt100::Key::KeypadPlus},
    {Qt::Key_Asterisk, vt100::Key::KeypadMultiply}, {Qt::Key_Slash, vt100::Key::KeypadDivide},
};

// The keypad's digit and sign keys (Num Lock on) and its Enter key; with
// Num Lock off the keypad sends cursor keys, which map as such.
bool keypadKey(const QKeyEvent *event, vt100::Key &key) {
    const int qtKey = event->key();
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so this needs no look
    // at the modifier.
    if (qtKey == Qt::Key_Enter) {
        key = vt100::Key::KeypadEnter;
        return true;
    }
    if (!(event->modifiers() & Qt::KeypadModifier))
        return false;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // Relies on the ten keypad digits being consecutive in vt100::Key: Key_7 becomes Keypad0 +
        // 7.
        key = vt100::Key(int(vt100::Key::Keypad0) + qtKey - Qt::Key_0);
        return true;
    }
    for (const KeyMapping &mapping : KeypadMap) {
        if (mapping.qtKey == qtKey) {
            key = mapping.key;
            return true;
        }
    }
    return false;
}

constexpr int BlinkPhaseMs = 500;

} // namespace

TTnEmulVT::TTnEmulVT(QWidget *parent)
    : QAbstractScrollArea(parent), m_session(std::make_unique<TelnetSession>()),
      m_blinkTimer(new QTimer(this)) {
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    // The scroll area fills its viewport with the Base colour.
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, DefaultBackground);
    pal.setColor(QPalette::Window, DefaultBackground);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);

    m_session->setTerminalType("VT100");
    connect(m_session.get(), &TelnetSession::connected, this, &TTnEmulVT::onConnected);
    connect(m_session.get(), &TelnetSession::connectFailed, this, &TTnEmulVT::onConnectFailed);
    connect(m_session.get(), &TelnetSession::closed, this, &TTnEmulVT::onClosed);
    connect(m_session.get(), &TelnetSession::dataReceived, this, &TTnEmulVT::onData);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
    m_blinkTimer->setObjectName(QStringLiteral("blinkTimer"));
    m_blinkTimer->setInterval(BlinkPhaseMs);
    connect(m_blinkTimer, &QTimer::timeout, this, [this] {
        m_blinkHidden = !m_blinkHidden;
        viewport()->update();
    });
    // Creates the first terminal. The other methods use m_terminal without a null check, so the
    // constructor must not end without this call.
    rebuildScreen();
}

TTnEmulVT::~TTnEmulVT() {
    // The members are destroyed after this body, so the signals are cut first; otherwise a late
    // one could run a slot on a half destroyed widget.
    m_session->disconnect(this);
}

// Discards the screen, its history and the selection, even when the number stays the same. The
// session learns the new size in Connect().
void TTnEmulVT::setRows(int rows) {
    m_rows = std::clamp(rows, 1, 500);
    rebuildScreen();
}

void TTnEmulVT::setCols(int cols) {
    m_cols = std::clamp(cols, 1, 500);
    rebuildScreen();
}

void TTnEmulVT::setBackRows(int backRows) {
    m_backRows = std::clamp(backRows, 0, 100000);
    rebuildScreen();
}

// Switches the running terminal without rebuilding it. encode() reads the same flag, so input and
// output change their encoding together.
void TTnEmulVT::setXlat(bool xlat) {
    m_xlat = xlat;
    m_terminal->setUtf8(xlat);
}

void TTnEmulVT::rebuildScreen() {
    m_terminal = std::make_unique<vt100::Terminal>(m_rows, m_cols, m_backRows);
    m_terminal->setUtf8(m_xlat);
    m_terminal->setBell([] { QApplication::beep(); });
    // The terminal's answers are no user input.
    m_terminal->setOutput(
        [this](const char *data, size_t len) { sendQuietly(QByteArray(data, qsizetype(len))); });
    // The old selection holds line numbers of the terminal just replaced and would point at
    // unrelated text in the new one.
    m_selecting = false;
    m_selStart = m_selEnd = SelPoint();
    updateScrollBar();
    updateGeometry();
    viewport()->update();
}

QSize TTnEmulVT::sizeHint() const {
    const int frame = 2 * frameWidth();
    return {m_cols * CharWidth + verticalScrollBar()->sizeHint().width() + frame,
            m_rows * LineHeight + frame};
}

void TTnEmulVT::Connect() {
    // A session still open ends first, with its closed event.
    m_session->close();
    // Comes after close(), whose closed event still writes its status line to the old screen; the
    // new screen then starts with the line below.
    rebuildScreen();
    showStatusLine(QStringLiteral("Connecting to '%1'").arg(m_hostName));
    m_session->setLocation(m_location.toLatin1());
    // Location and size are stored before open(), since the protocol sends them as soon as the
    // server asks for these options.
    m_session->setWindowSize(m_cols, m_rows);
    m_session->open(m_hostName, quint16(m_port));
}

void TTnEmulVT::Disconnect() {
    m_session->close();
}

bool TTnEmulVT::IsConnected() const {
    return m_session->isOpen();
}

// The signal goes out before the attempt to send, so it is emitted even when the session is down
// and the call then throws std::runtime_error.
void TTnEmulVT::Send(const char *buf, int len, SendOrigin origin) {
    if (origin == SendOrigin::User)
        Q_EMIT sendingUserData();
    m_session->send(QByteArray(buf, std::max(len, 0)));
}

void TTnEmulVT::SendStr(const QByteArray &text, SendOrigin origin) {
    Send(text.constData(), int(text.size()), origin);
}

void TTnEmulVT::SendStr(const QString &text, SendOrigin origin) {
    SendStr(encode(text), origin);
}

// For bytes nobody waits on, such as terminal answers and typed keys: when the session is down or
// the write fails they are dropped without an exception.
void TTnEmulVT::sendQuietly(const QByteArray &bytes) {
    if (!m_session->isOpen())
        return;
    try {
        m_session->send(bytes);
    } catch (const std::runtime_error &) {
        // The socket's own events report a broken connection.
    }
}

// Has to match what setUtf8() told the terminal. An é becomes the two bytes C3 A9 in UTF-8 but the
// single byte E9 in Latin-1.
QByteArray TTnEmulVT::encode(const QString &text) const {
    return m_xlat ? text.toUtf8() : text.toLatin1();
}

void TTnEmulVT::onConnected() {
    showStatusLine(QStringLiteral("Connected"));
    Q_EMIT sessionConnected(0);
}

void TTnEmulVT::onConnectFailed(const QString &error, int code) {
    showStatusLine(QStringLiteral("Connection failed: %1").arg(error));
    QApplication::beep();
    // The code is the socket error plus one, because 0 reports success in onConnected(): a refused
    // connection, error 0 in Qt, arrives as 1. A failed attempt also ends with sessionClosed.
    Q_EMIT sessionConnected(code);
    Q_EMIT sessionClosed();
}

// Also runs inside Disconnect() and Connect() when the session was open, since
// TelnetSession::close() emits closed itself.
void TTnEmulVT::onClosed() {
    showStatusLine(QStringLiteral("*** Server has closed ***"));
    QApplication::beep();
    Q_EMIT sessionClosed();
}

void TTnEmulVT::onData(const QByteArray &data) {
    // Listeners get the bytes before the terminal has processed them, so the screen still shows
    // the earlier state. The pointer belongs to data and must not be kept after the call.
    Q_EMIT dataAvailable(data.constData(), int(data.size()));
    m_terminal->write(data.constData(), size_t(data.size()));
    updateScrollBar();
    viewport()->update();
}

void TTnEmulVT::showStatusLine(const QString &text) {
    QByteArray line = encode(text) + "\r\n";
    // Starts a fresh line unless the cursor is already at the left edge: after a prompt that
    // leaves it in column 7, a line break goes first.
    if (m_terminal->cursorCol() != 0)
        line.prepend("\r\n");
    m_terminal->write(line.constData(), size_t(line.size()));
    updateScrollBar();
    viewport()->update();
}

void TTnEmulVT::updateScrollBar() {
    QScrollBar *bar = verticalScrollBar();
    const int history = m_terminal->screen().historySize();
    bar->setRange(0, history);
    bar->setPageStep(m_rows);
    // The range has to be set first, as the bar limits its value to it. Setting the maximum
    // returns the view to the live screen, so new data ends any scrolling back.
    bar->setValue(history);
}

int TTnEmulVT::firstVisibleLine() const {
    // The scroll bar may lag behind a screen switch or a cleared history.
    const int history = m_terminal->screen().historySize();
    // With 100 lines of history, a bar at 100 gives 0, the live screen, and a bar at 40 gives -60,
    // sixty lines back.
    return std::clamp(verticalScrollBar()->value() - history, -history, 0);
}

// Turns a line relative to the live screen into the number kept in selection points: with 200 kept
// lines, line -5 is 195. selectedText() subtracts keptLines() to get back.
qint64 TTnEmulVT::absoluteLine(int line) const {
    return qint64(m_terminal->screen().keptLines()) + line;
}

QStringList TTnEmulVT::screenLines() const {
    QStringList lines;
    const vt100::Screen &screen = m_terminal->screen();
    for (int r = 0; r < screen.rows(); ++r) {
        const std::u32string text = screen.lineText(r);
        lines << QString::fromUcs4(text.data(), qsizetype(text.size()));
    }
    return lines;
}

// Equal points mean no selection, so a plain click, which sets both, removes the previous one.
bool TTnEmulVT::hasSelection() const {
    return m_selStart != m_selEnd;
}

// Dragging up or to the left leaves the end before the start; users of the selection need the
// earlier point first.
std::pair<TTnEmulVT::SelPoint, TTnEmulVT::SelPoint> TTnEmulVT::orderedSelection() const {
    const bool startFirst = m_selStart.line != m_selEnd.line ? m_selStart.line < m_selEnd.line
                                                             : m_selStart.col < m_selEnd.col;
    return startFirst ? std::pair(m_selStart, m_selEnd) : std::pair(m_selEnd, m_selStart);
}

QString TTnEmulVT::selectedText() const {
    if (!hasSelection())
        return {};
    const auto [from, to] = orderedSelection();
    const vt100::Screen &screen = m_terminal->screen();
    const qint64 oldest = absoluteLine(-screen.historySize());
    const qint64 newest = absoluteLine(screen.rows() - 1);
    QStringList rows;
    // Lines no longer in the history are left out. If the first selected line is among them, the
    // text starts at column 0 of the oldest one left, because no line then equals from.line.
    for (qint64 abs = std::max(from.line, oldest); abs <= std::min(to.line, newest); ++abs) {
        const vt100::Cell *cells = screen.line(int(abs - qint64(screen.keptLines())));
        const int begin = abs == from.line ? from.col : 0;
        int end = abs == to.line ? to.col : screen.cols();
        // Drops trailing blanks of every row, the last included: with the last character in column
        // 14, end stops at 15. A blank row stays as an empty line.
        while (end > begin && cells[end - 1].ch == U' ')
            --end;
        QString row;
        for (int c = begin; c < end; ++c) {
            const char32_t ch = cells[c].ch;
            if (ch != vt100::WideTail)
                row += QString::fromUcs4(&ch, 1);
        }
        rows << row;
    }
    return rows.join(QStringLiteral("\r\n"));
}

// size counts the closing NUL, the result does not: a size of 10 gives at most 9 bytes of text.
int TTnEmulVT::GetSelTextBuf(char *buf, int size) const {
    if (!buf || size <= 0)
        return 0;
    QByteArray text = encode(selectedText());
    int count = std::min(int(text.size()), size - 1);
    // Never cut a character in half.
    if (m_xlat && count < text.size()) {
        // text[count] is the first byte left out; while it is a UTF-8 continuation byte
        // (10xxxxxx), the cut lies inside a character. For é, C3 A9, and a size of 2, count goes
        // from 1 to 0.
        while (count > 0 && (uchar(text[count]) & 0xc0) == 0x80)
            --count;
    }
    std::memcpy(buf, text.constData(), size_t(count));
    buf[count] = '\0';
    return count;
}

TTnEmulVT::SelPoint TTnEmulVT::cellAt(const QPoint &pos) const {
    // The clamp keeps a drag that leaves the widget on the first or last visible row.
    const int row = std::clamp(pos.y() / LineHeight, 0, m_rows - 1);
    const int line = firstVisibleLine() + row;
    const bool doubled = m_terminal->screen().lineSize(line) != vt100::LineSize::Single;
    const int cellWidth = doubled ? 2 * CharWidth : CharWidth;
    // A double-size line shows half the columns, each twice as wide. The column may equal width,
    // which is the position after the last cell, so a drag can include that cell.
    const int width = doubled ? std::max(1, m_cols / 2) : m_cols;
    // A click in the right half of a cell starts after it.
    const int col = std::clamp((pos.x() + cellWidth / 2) / cellWidth, 0, width);
    return {absoluteLine(line), col};
}

void TTnEmulVT::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_selecting = true;
    m_selStart = m_selEnd = cellAt(event->position().toPoint());
    viewport()->update();
}

// No button is checked here: m_selecting is set by a left press and cleared by the release.
void TTnEmulVT::mouseMoveEvent(QMouseEvent *event) {
    if (!m_selecting)
        return;
    m_selEnd = cellAt(event->position().toPoint());
    viewport()->update();
}

void TTnEmulVT::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_selecting || event->button() != Qt::LeftButton)
        return;
    m_selEnd = cellAt(event->position().toPoint());
    m_selecting = false;
    viewport()->update();
}

// Rows count from the first visible line, not from the live screen. toCol is exclusive, as in a
// selection made with the mouse.
void TTnEmulVT::selectCells(int fromRow, int fromCol, int toRow, int toCol) {
    m_selStart = {absoluteLine(firstVisibleLine() + fromRow), fromCol};
    m_selEnd = {absoluteLine(firstVisibleLine() + toRow), toCol};
    viewport()->update();
}

bool TTnEmulVT::isSelected(qint64 line, int col) const {
    if (!hasSelection())
        return false;
    const auto [from, to] = orderedSelection();
    if (line < from.line || line > to.line)
        return false;
    if (line == from.line && col < from.col)
        return false;
    // The end column is not part of the selection: from column 3 to 6 on one line covers cells 3,
    // 4 and 5. Lines in between are selected in full.
    return !(line == to.line && col >= to.col);
}

QByteArray TTnEmulVT::keyBytes(QKeyEvent *event) const {
    const vt100::KeyModes modes = m_terminal->keyModes();
    vt100::Key keypad;
    // The keypad is tried first, since its digits and signs carry the same key codes as those of
    // the main keys and would otherwise go out as plain text.
    if (keypadKey(event, keypad))
        return QByteArray::fromStdString(vt100::keySequence(keypad, modes));
    for (const KeyMapping &mapping : KeyMap) {
        if (mapping.qtKey == event->key())
            return QByteArray::fromStdString(vt100::keySequence(mapping.key, modes));
    }
    const QString text = event->text();
    if (event->modifiers() & Qt::ControlModifier) {
        const int key = event->key();
        if (key >= Qt::Key_At && key <= Qt::Key_Underscore) {
            // Qt's codes from Key_At to Key_Underscore equal the ASCII characters, so the cast
            // keeps the letter. A negative result means no control code, and the key's own text is
            // used further down.
            const int code = vt100::controlCode(char(key));
            if (code >= 0)
                return QByteArray(1, char(code));
        }
        // A single NUL byte is still a non-empty array, so keyPressEvent() sends it instead of
        // passing the key on.
        if (key == Qt::Key_Space)
            return QByteArray(1, '\0');
    }
    if (text.isEmpty())
        return {};
    QByteArray bytes = encode(text);
    // Alt is sent as an ESC prefix: Alt+x becomes 1B 78.
    if (event->modifiers() & Qt::AltModifier)
        bytes.prepend('\x1b');
    return bytes;
}

void TTnEmulVT::keyPressEvent(QKeyEvent *event) {
    const QByteArray bytes = keyBytes(event);
    if (bytes.isEmpty()) {
        // Keys without bytes, such as Shift on its own, are left to the base class.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    // A key typed while down goes nowhere; an error box per key would only
    // get in the way.
    if (!IsConnected())
        return;
    Q_EMIT sendingUserData();
    sendQuietly(bytes);
    updateScrollBar();
}

// Returning false stops Qt from using Tab and Shift+Tab to move the focus, so both reach
// keyPressEvent() and the server.
bool TTnEmulVT::focusNextPrevChild(bool) {
    return false;
}

void TTnEmulVT::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    viewport()->update();
}

void TTnEmulVT::hideEvent(QHideEvent *event) {
    // A hidden widget needs no blink repaints; the first paint after it is shown starts the timer
    // again if needed.
    updateBlinkTimer(false);
    QAbstractScrollArea::hideEvent(event);
}

void TTnEmulVT::updateBlinkTimer(bool blinking) {
    // Called on every paint, so an unchanged state must do nothing: otherwise each repaint would
    // restart the timer and reset the phase it has just drawn.
    if (blinking == m_blinkTimer->isActive())
        return;
    m_blinkHidden = false;
    if (blinking)
        m_blinkTimer->start();
    else
        m_blinkTimer->stop();
}

void TTnEmulVT::paintEvent(QPaintEvent *) {
    QPainter painter(viewport());
    const int first = firstVisibleLine();
    // Reverse video for the screen swaps every cell's colours.
    const QColor base = m_terminal->reverseScreen() ? DefaultForeground : DefaultBackground;
    if (base != DefaultBackground)
        painter.fillRect(viewport()->rect(), base);
    // The cursor belongs to the live screen and is left out while the view is scrolled back.
    const bool cursorShown = first == 0 && m_terminal->cursorVisible();
    bool blinking = false;
    for (int r = 0; r < m_rows; ++r) {
        const int line = first + r;
        const int cursorCol =
            cursorShown && line == m_terminal->cursorRow() ? m_terminal->cursorCol() : -1;
        // paintRow() stands first in the condition; the other way round, rows after the first
        // blinking one would not be painted.
        blinking = paintRow(painter, r, line, cursorCol, base) || blinking;
    }
    updateBlinkTimer(blinking);
}

bool TTnEmulVT::paintRow(QPainter &painter, int row, int line, int cursorCol, const QColor &base) {
    const vt100::Screen &screen = m_terminal->screen();
    const vt100::Cell *cells = screen.line(line);
    const qint64 abs = absoluteLine(line);
    const vt100::LineSize size = screen.lineSize(line);
    const bool doubleHeight =
        size == vt100::LineSize::DoubleHeightTop || size == vt100::LineSize::DoubleHeightBottom;
    const int scale = size == vt100::LineSize::Single ? 1 : 2;
    const int width = scale == 1 ? m_cols : std::max(1, m_cols / 2);
    const int top = row * LineHeight;
    const bool reverse = base != DefaultBackground;
    // Keeps each cell's final text colour from the background pass for the glyph pass.
    std::vector<QColor> foregrounds(static_cast<size_t>(width));
    // Backgrounds first, so a wide character's right half stays visible.
    for (int c = 0; c < width; ++c) {
        const vt100::Cell &cell = cells[c];
        QColor fg = foregroundOf(cell);
        QColor bg = colorOf(cell.bg, DefaultBackground);
        // Each reason flips the colours once, so two cancel out: a selected cell under the cursor
        // looks normal again.
        const bool inverse =
            ((cell.attrs & vt100::Reverse) != 0) ^ reverse ^ isSelected(abs, c) ^ (c == cursorCol);
        if (inverse)
            std::swap(fg, bg);
        // Cells in the base colour are skipped, as the viewport is already filled with it.
        if (bg != base)
            painter.fillRect(c * CharWidth * scale, top, CharWidth * scale, LineHeight, bg);
        foregrounds[size_t(c)] = fg;
    }
    // Glyphs of a double-size line are drawn enlarged; each half of a
    // double-height pair shows its own half of them.
    painter.save();
    painter.setClipRect(0, top, width * CharWidth * scale, LineHeight);
    // The clip is set before the origin moves, so it stays on this row. For a bottom half the
    // origin lies one line higher: the glyph, two lines tall, then has its lower half inside the
    // clip.
    painter.translate(0, size == vt100::LineSize::DoubleHeightBottom ? top - LineHeight : top);
    painter.scale(scale, doubleHeight ? 2 : 1);
    const QFontMetrics metrics(font());
    const int baseline = (LineHeight - metrics.height()) / 2 + metrics.ascent();
    QFont cellFont = font();
    bool blinking = false;
    for (int c = 0; c < width; ++c) {
        const vt100::Cell &cell = cells[c];
        // A blank is still drawn when underlined, since the line under it comes from the font.
        if (cell.ch == vt100::WideTail || (cell.ch == U' ' && !(cell.attrs & vt100::Underline)))
            continue;
        if (cell.attrs & vt100::Blink) {
            // Noted before the phase is checked; otherwise a paint in the hidden phase would
            // report no blinking text and paintEvent() would stop the timer.
            blinking = true;
            if (m_blinkHidden)
                continue;
        }
        cellFont.setBold(cell.attrs & vt100::Bold);
        cellFont.setUnderline(cell.attrs & vt100::Underline);
        painter.setFont(cellFont);
        painter.setPen(foregrounds[size_t(c)]);
        const char32_t ch = cell.ch;
        // Characters are drawn one by one at their column, so a glyph of unusual width cannot
        // shift the rest of the row. The painter's scale already enlarges the position.
        painter.drawText(c * CharWidth, baseline, QString::fromUcs4(&ch, 1));
    }
    painter.restore();
    return blinking;
}
