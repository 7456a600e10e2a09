#pragma once

// Answers the modal windows that a handler under test opens. An answer is
// queued for a window by its object name and runs when that window comes
// up; it must close the window, and when closing opens another modal
// window (a message box, a file dialog) it must close it by a queued call
// (QTimer::singleShot(0, ...)), so that this watcher can answer the next
// window. Message boxes without an answer of their own are noted and
// closed, and so is every window while no answer is queued.

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class ModalByName : public QObject {
public:
    using Answer = std::function<void(QWidget *modal)>;

    ModalByName() {
        connect(&m_poll, &QTimer::timeout, this, &ModalByName::answer);
        m_poll.start(20);
    }

    void queue(const QString &windowName, const Answer &answer) {
        m_answers.append({windowName, answer});
    }
    bool allAnswered() const { return m_answers.isEmpty(); }
    // The message boxes seen so far, as "caption: text".
    QStringList boxes() const { return m_boxes; }
    void clear() {
        m_answers.clear();
        m_boxes.clear();
    }

protected:
    // A window shown again is a new question, however soon it comes back.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Hide && watched == m_answered)
            m_answered = nullptr;
        return false;
    }

private:
    void answer() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_answered)
            return;
        if (m_answered)
            m_answered->removeEventFilter(this);
        m_answered = modal;
        modal->installEventFilter(this);
        const auto *box = qobject_cast<QMessageBox *>(modal);
        if (box)
            m_boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
        if (!m_answers.isEmpty() && m_answers.first().first == modal->objectName())
            return m_answers.takeFirst().second(modal);
        if (box || m_answers.isEmpty())
            modal->close();
    }

    QTimer m_poll;
    QList<QPair<QString, Answer>> m_answers;
    QStringList m_boxes;
    // The window answered last, while it is still the active one.
    QPointer<QWidget> m_answered;
};
