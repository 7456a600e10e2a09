/*
 * Turns mouse events of a widget into handler calls by means of an event filter that is the
 * widget's child and is deleted with it.
 */
#include "MouseHook.h"

#include "Application.h"

#include <QMouseEvent>

namespace {

class MouseHook : public QObject {
public:
    MouseHook(QObject *widget, QEvent::Type type, std::function<void()> handler)
        : QObject(widget), m_type(type), m_handler(std::move(handler)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The type is compared first because the cast holds only for mouse events; callers must
        // pass such a type.
        if (event->type() == m_type &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            TApplication::runGuarded(m_handler);
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_handler;
};

} // namespace

void onMouseEvent(QObject *widget, QEvent::Type type, std::function<void()> handler) {
    new MouseHook(widget, type, std::move(handler));
}
