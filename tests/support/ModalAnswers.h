#pragma once

// Answers the program's modal boxes and dialogs as a user would: a timer
// looks for the active modal window, notes it and answers it, so a test can
// drive handlers that ask questions.

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class QDialog;

class ModalAnswers : public QObject {
public:
    ModalAnswers();

    // The next message boxes are answered with these buttons, in order; a
    // box with none queued is closed (No, Cancel or OK).
    void answer(QMessageBox::StandardButton button);
    // The next dialog that is not a message box is handed to fill, which
    // answers it.
    void onDialog(std::function<void(QDialog *)> fill);

    // "caption: text" of each message box seen since the last call.
    QStringList takeSeen();

private:
    void look();

    QTimer m_timer;
    QList<QMessageBox::StandardButton> m_buttons;
    QList<std::function<void(QDialog *)>> m_dialogs;
    QStringList m_seen;
};
