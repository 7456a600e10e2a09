#pragma once

#include <QFocusEvent>
#include <QHideEvent>
#include <QMetaObject>
#include <functional>

class QLineEdit;
class QWidget;

// Moves the focus from the window's focused control to the next or previous
// one in its tab order that takes the focus by Tab. Posted: it happens after
// the key (and the character it types) has been handled.
void postFocusMove(QWidget *field, bool next);

// When the field holds a length limit and its caret has reached it, posts a
// Tab key to the field, so that the focus moves on. Returns whether it did.
// Without a limit every key release would count as "full", so none does.
bool postTabWhenFull(QLineEdit *field);

// Tells when the user enters and leaves a field: moves of the focus between
// the window's controls, and closing the window; not a popup, nor another
// window taking the focus for a while. The field's focus and hide handlers
// pass their events on.
class FieldEntry {
public:
    FieldEntry(QWidget *field, std::function<void()> enter, std::function<void()> leave);
    ~FieldEntry();
    FieldEntry(const FieldEntry &) = delete;
    FieldEntry &operator=(const FieldEntry &) = delete;

    // After the inherited focus-in handling.
    void focusIn(const QFocusEvent *event);
    // Before the inherited focus-out handling.
    void focusOut(const QFocusEvent *event);
    void hidden(const QHideEvent *event);

private:
    void enter();
    void leave();
    void leaveWhenFocusReturnsElsewhere();

    QWidget *m_field;
    std::function<void()> m_enter;
    std::function<void()> m_leave;
    bool m_entered = false;
    QMetaObject::Connection m_returnWatch;
};
