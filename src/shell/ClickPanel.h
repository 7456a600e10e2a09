#pragma once

#include <QLabel>

// A captioned panel that reports a left click, like a flat button drawn as a
// bevelled panel (the window header's exit panel).
class TClickPanel : public QLabel {
    Q_OBJECT
public:
    explicit TClickPanel(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};
