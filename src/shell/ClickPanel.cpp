/*
 * Turns a left press and release inside the label into one clicked signal, with m_pressed carrying
 * the press to the release.
 */
#include "ClickPanel.h"

#include <QMouseEvent>

TClickPanel::TClickPanel(QWidget *parent) : QLabel(parent) {}

void TClickPanel::mousePressEvent(QMouseEvent *event) {
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TClickPanel::mouseReleaseEvent(QMouseEvent *event) {
    // A press dragged off the panel before release is no click.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, after the flag is cleared.
    if (click)
        Q_EMIT clicked();
}
