/*
 * Provides the focus behaviour that edit fields share: posted moves to a neighbouring control, a
 * posted Tab when a field is full, and FieldEntry, which turns Qt's focus events into one enter
 * and one leave action. A field forwards its focus and hide events to its FieldEntry. m_entered
 * spans popups and window switches, and m_returnWatch exists only while another window has the
 * focus.
 */
#include "FieldFocus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

constexpr int unlimitedLength = 32767;

// Walks the window's circular focus chain from the control that has the focus now, which may no
// longer be field since the move was posted. Hidden, disabled and proxied widgets and those
// without Tab focus are skipped; coming back to the start means there is no other candidate, and
// the focus stays.
void moveFocus(QWidget *field, bool next) {
    QWidget *top = field->window();
    QWidget *from = top->focusWidget() ? top->focusWidget() : field;
    for (QWidget *w = from;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        const bool tabStop = (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if (tabStop && !w->focusProxy() && w->isVisibleTo(top) && w->isEnabled() &&
            top->isAncestorOf(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace

void postFocusMove(QWidget *field, bool next) {
    // With field as the context object, the pending move is dropped if the field is destroyed
    // first.
    QTimer::singleShot(0, field, [field, next] { moveFocus(field, next); });
}

bool postTabWhenFull(QLineEdit *field) {
    // With a selection its start counts, because the next character replaces it. At maxLength 4, a
    // caret at 4 posts the Tab, but four selected characters start at 0 and do not.
    const int caret = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    if (field->maxLength() >= unlimitedLength || caret < field->maxLength())
        return false;
    QCoreApplication::postEvent(
        field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, QApplication::keyboardModifiers()));
    return true;
}

FieldEntry::FieldEntry(QWidget *field, std::function<void()> enter, std::function<void()> leave)
    : m_field(field), m_enter(std::move(enter)), m_leave(std::move(leave)) {}

FieldEntry::~FieldEntry() {
    // The watch captures this and is tied to the field, which, when it owns this object as a
    // member, is still partly alive after it; the connection must therefore be cut here.
    QObject::disconnect(m_returnWatch);
}

// After a mouse click the enter action runs a second time from the event loop, so it has to
// tolerate repetition.
void FieldEntry::focusIn(const QFocusEvent *event) {
    // A closing popup or the window becoming active again is no new entry.
    if (event->reason() == Qt::PopupFocusReason || m_entered)
        return;
    enter();
    // The click that gave the focus positions the caret after this event.
    if (event->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, m_field, [this] {
            if (m_field->hasFocus())
                enter();
        });
}

// A popup leaves the entry open, and a window switch postpones the decision.
void FieldEntry::focusOut(const QFocusEvent *event) {
    if (event->reason() == Qt::ActiveWindowFocusReason)
        leaveWhenFocusReturnsElsewhere();
    else if (event->reason() != Qt::PopupFocusReason)
        leave();
}

void FieldEntry::hidden(const QHideEvent *event) {
    // Closing the window ends the entry; minimising it does not.
    if (m_entered && !event->spontaneous())
        leave();
}

void FieldEntry::enter() {
    m_entered = true;
    m_enter();
}

void FieldEntry::leave() {
    m_entered = false;
    QObject::disconnect(m_returnWatch);
    m_leave();
}

// Another window took the focus: the field stays entered unless the focus
// comes back to its window on another control.
void FieldEntry::leaveWhenFocusReturnsElsewhere() {
    // One watch is enough; it remains connected while focus is nowhere or in other windows.
    if (m_returnWatch)
        return;
    m_returnWatch = QObject::connect(qApp, &QApplication::focusChanged, m_field,
                                     [this](QWidget *, QWidget *now) {
                                         if (!now || now->window() != m_field->window())
                                             return;
                                         // The field lost its focus earlier and gets no further
                                         // focusOut, so leaving has to happen here. If the focus
                                         // returns to the field itself, only the watch ends.
                                         if (now != m_field && m_entered)
                                             leave();
                                         QObject::disconnect(m_returnWatch);
                                     });
}
