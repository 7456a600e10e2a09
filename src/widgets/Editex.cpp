#include "Editex.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int initialWidth = 50;
constexpr int initialHeight = 20;

// Halves rounded toward minus infinity.
int floorHalf(int value) {
    // Plain division would round toward zero: -5 must give -3, not -2. Resize needs this when the
    // edit is taller than the panel.
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

// The height of the font's characters in pixels.
int characterHeight(const QFont &font, const QWidget *widget) {
    // A font set in points reports a pixelSize of -1, so its height is converted at 72 points to
    // the inch: 12 points at 96 dpi give 16 pixels.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return qRound(font.pointSizeF() * widget->logicalDpiY() / 72.0);
}

void setBackground(QWidget *widget, const QColor &color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

} // namespace

TEditEx::TEditEx(QWidget *parent) : QWidget(parent), m_edit(new TMAEditEx(this)) {
    setAutoFillBackground(true);
    resize(initialWidth, initialHeight);
    m_edit->setObjectName(QStringLiteral("Edit"));
    m_edit->setFrame(false);
    // Qt holds back the resize event of a hidden widget until it is shown, so the edit gets a
    // first geometry here, 46 by 16 pixels.
    m_edit->setGeometry(2, 1, initialWidth - 4, initialHeight - 4);
    setBackground(m_edit, m_color);
    SetAutoTab(false);
    SetAutoUp(true);
    SetAutoDown(true);
}

// Panel and edit each hold the flag; change it through this setter so that the two stay equal.
void TEditEx::SetAutoTab(bool on) {
    m_autoTab = on;
    m_edit->setAutoTab(on);
}

void TEditEx::SetAutoUp(bool on) {
    m_autoUp = on;
    m_edit->setAutoUp(on);
}

void TEditEx::SetAutoDown(bool on) {
    m_autoDown = on;
    m_edit->setAutoDown(on);
}

void TEditEx::SetFrame(bool on) {
    m_frame = on;
    update();
    Resize();
}

void TEditEx::SetFrameWidth(int width) {
    m_frameWidth = std::clamp(width, 0, MaxFrameWidth);
    update();
    Resize();
}

void TEditEx::SetFrameColor(const QColor &color) {
    m_frameColor = color;
    update();
}

void TEditEx::SetColor(const QColor &color) {
    m_color = color;
    setBackground(m_edit, color);
}

void TEditEx::SetFont(const QFont &font) {
    setFont(font);
    m_edit->setFont(font);
}

void TEditEx::SetAlignment(TMAEditEx::TAlignment alignment) {
    m_alignment = alignment;
    m_edit->SetAlignment(alignment);
}

void TEditEx::SetEditType(TMAEditEx::TEditExType type) {
    m_editType = type;
    m_edit->SetEditType(type);
}

void TEditEx::SetText(const QString &text) {
    m_text = text;
    // The qualified call goes straight to the QLineEdit version, past any setText the derived edit
    // may declare.
    m_edit->QLineEdit::setText(text);
}

// Typing does not reach m_text, so it is refreshed from the edit before it is returned.
QString TEditEx::GetText() {
    m_text = m_edit->text();
    return m_text;
}

void TEditEx::SetEditMask(const QString &mask) {
    m_editMask = mask;
    m_edit->setInputMask(mask);
}

QString TEditEx::GetEditMask() {
    m_editMask = m_edit->inputMask();
    return m_editMask;
}

int TEditEx::innerHeight() const {
    return 4 + characterHeight(m_edit->font(), m_edit);
}

void TEditEx::Resize() {
    const int frameWidth = m_frame ? m_frameWidth : 0;
    const int h = innerHeight();
    // Until the edit clears the frame, the panel grows (as far as it may);
    // the edit is then placed for the height the panel ends with.
    int top = floorHalf(height()) - floorHalf(h);
    while (frameWidth - top > 0) {
        const int before = height();
        resize(width(), before + frameWidth - top);
        if (height() == before)
            break;
        top = floorHalf(height()) - floorHalf(h);
    }
    Q_EMIT resized();
    m_edit->setGeometry(frameWidth + 2, top, std::max(0, width() - 2 * frameWidth - 4), h);
}

void TEditEx::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    Resize();
}

// The frame's lines lie inside the panel's edges; a width below one still
// draws a line of one pixel.
void TEditEx::paintEvent(QPaintEvent *) {
    if (!m_frame)
        return;
    QPainter painter(this);
    // The line is at most half the shorter side: a width of 15 on a 50 by 20 panel draws 10. The
    // inner max keeps the upper bound at 1 or more, as std::clamp needs it not to fall below the
    // lower one.
    const int line = std::clamp(m_frameWidth, 1, std::max(1, std::min(width(), height()) / 2));
    const QRect all = rect();
    painter.fillRect(QRect(0, 0, all.width(), line), m_frameColor);
    painter.fillRect(QRect(0, all.height() - line, all.width(), line), m_frameColor);
    painter.fillRect(QRect(0, 0, line, all.height()), m_frameColor);
    painter.fillRect(QRect(all.width() - line, 0, line, all.height()), m_frameColor);
}
