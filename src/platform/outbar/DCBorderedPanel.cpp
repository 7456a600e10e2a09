/*
 * Draws a sunken frame with a caption inside it, repaints when the caption or its alignment is
 * set, and uses the frame's line width as the border width.
 */
#include "DCBorderedPanel.h"

#include <QPainter>

TDCBorderedPanel::TDCBorderedPanel(QWidget *parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

void TDCBorderedPanel::setCaption(const QString &caption) {
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void TDCBorderedPanel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void TDCBorderedPanel::setBorderWidth(int width) {
    // A negative width counts as 0, which leaves no border line.
    setLineWidth(qMax(0, width));
}

void TDCBorderedPanel::paintEvent(QPaintEvent *event) {
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // The 4 pixels on either side keep the text off the border.
    painter.drawText(contentsRect().adjusted(4, 0, -4, 0), int(m_alignment), m_caption);
}
