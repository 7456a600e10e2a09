/*
 * Keeps a progress value inside a range and paints it as a bar with a percentage. SetRange() and
 * SetProgress() hold the value and ask for a repaint. paintEvent() derives both the filled width
 * and the text from PercentDone(), so the two agree.
 */
#include "CGauge.h"

#include <QPainter>

#include <algorithm>

TCGauge::TCGauge(QWidget *parent) : QWidget(parent) {}

void TCGauge::SetRange(int minValue, int maxValue) {
    m_minValue = minValue;
    m_maxValue = std::max(minValue, maxValue);
    // Clamps the held progress to the new range, which may emit progressChanged.
    SetProgress(m_progress);
    // Needed even when the progress is unchanged: 50 goes from 50% to 25% when the range grows
    // from 0-100 to 0-200.
    update();
}

void TCGauge::SetProgress(int progress) {
    const int held = std::clamp(progress, m_minValue, m_maxValue);
    if (held == m_progress)
        return;
    m_progress = held;
    update();
    Q_EMIT progressChanged(m_progress);
}

int TCGauge::PercentDone() const {
    // 64 bits, as the span of two ints and the product with 100 may overflow an int. Division
    // rounds down: 2 of 3 gives 66.
    const qint64 span = qint64(m_maxValue) - m_minValue;
    if (span == 0)
        return 100;
    return int((qint64(m_progress) - m_minValue) * 100 / span);
}

void TCGauge::SetForeColor(const QColor &colour) {
    m_foreColor = colour;
    update();
}

void TCGauge::SetBackColor(const QColor &colour) {
    m_backColor = colour;
    update();
}

QSize TCGauge::sizeHint() const {
    return QSize(200, fontMetrics().height() + 6);
}

void TCGauge::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRect bar = rect().adjusted(1, 1, -1, -1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.fillRect(bar, m_backColor);
    QRect done = bar;
    done.setWidth(int(qint64(bar.width()) * PercentDone() / 100));
    painter.fillRect(done, m_foreColor);

    const QString text = QStringLiteral("%1%").arg(PercentDone());
    // The text takes the contrasting colour over the filled part.
    painter.setPen(m_backColor);
    painter.setClipRect(done);
    painter.drawText(bar, Qt::AlignCenter, text);
    // The same text at the same place, clipped to the rest of the bar, so a digit across the edge
    // changes colour there.
    painter.setPen(m_foreColor);
    painter.setClipRect(bar.adjusted(done.width(), 0, 0, 0));
    painter.drawText(bar, Qt::AlignCenter, text);
}
