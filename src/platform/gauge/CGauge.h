#pragma once

#include <QColor>
#include <QWidget>

// A horizontal progress bar: ForeColor fills the part of the bar that
// Progress has covered between MinValue and MaxValue, BackColor the rest, and
// the percentage done stands in the middle. Progress always stays inside the
// range: a value beyond an end is held at that end.
class TCGauge : public QWidget {
    Q_OBJECT

public:
    explicit TCGauge(QWidget *parent = nullptr);

    int MinValue() const { return m_minValue; }
    int MaxValue() const { return m_maxValue; }
    // Both ends at once; a maximum below the minimum is raised to it.
    void SetRange(int minValue, int maxValue);

    int Progress() const { return m_progress; }
    void SetProgress(int progress);

    // How far Progress stands from MinValue to MaxValue, 0 to 100; a range
    // of one value counts as done.
    int PercentDone() const;

    QColor ForeColor() const { return m_foreColor; }
    void SetForeColor(const QColor &colour);
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor &colour);

    QSize sizeHint() const override;

Q_SIGNALS:
    void progressChanged(int progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_minValue = 0;
    int m_maxValue = 100;
    int m_progress = 0;
    QColor m_foreColor = Qt::black;
    QColor m_backColor = Qt::white;
};
