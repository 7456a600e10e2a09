#pragma once

// Answers the modal windows (message boxes, dialogs) that the code under test
// opens, as a user would. Each showing of a modal window takes the first
// queued answer that fits it: one for any window, for the window of an object
// name, for any message box or for any other dialog. The answer runs once the
// window is up; it may open a further window (a message box, a file dialog)
// and go on after that one was answered the same way. A window that no answer
// fits is noted as unexpected and given the default: a message box its No or
// OK button, any other window is closed. A window shown again is asked anew,
// and so is a window that stayed open after its answer had returned when a
// window over it closes (a dialog that refused its input with a message).
// With TAVREL_TEST_SHOTS naming a folder, a picture of the screen is saved
// there before every answer, for a person to look at what a run showed.

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

class ModalAnswers : public QObject {
public:
    using Answer = std::function<void(QWidget *window)>;

    ModalAnswers();
    ~ModalAnswers() override;

    // For the next modal window, whatever it is.
    ModalAnswers &then(Answer answer);
    // For the next window of this object name ("TUploadTSDlg").
    ModalAnswers &then(const QString &windowName, Answer answer);
    // For the next window: clicks its button (or check box) of this object name.
    ModalAnswers &click(const QString &button);
    // For the next message box: one of its standard buttons.
    ModalAnswers &answerBox(QMessageBox::StandardButton button);
    // For the next window that is not a message box.
    ModalAnswers &fillDialog(std::function<void(QDialog *)> fill);

    // The answers not yet taken.
    int pending() const { return int(m_answers.size()); }
    // "<caption>: <text>" of each message box and the caption of each other
    // window, in the order they came up.
    QStringList seen() const { return m_seen; }
    // The message boxes among them.
    QStringList boxes() const { return m_boxes; }
    QStringList unexpected() const { return m_unexpected; }
    // The message boxes since the last call; every record starts anew.
    QStringList takeBoxes();
    // Drops the queued answers and the records.
    void clear();

    // A picture of the screen into TAVREL_TEST_SHOTS, when that is set.
    static void saveScreen(const QString &shown);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    enum class Fits { AnyWindow, NamedWindow, MessageBox, OtherDialog };
    struct Queued {
        Fits fits;
        QString windowName;
        Answer answer;
    };

    ModalAnswers &queue(Fits fits, const QString &windowName, Answer answer);
    void answerLater(QWidget *window, int showing);
    void askAgainLater(const QWidget *closed);
    void answer(QWidget *window);
    bool fits(const Queued &queued, const QWidget *window) const;
    static void answerByDefault(QWidget *window);

    QList<Queued> m_answers;
    QStringList m_seen;
    QStringList m_boxes;
    QStringList m_unexpected;
    // Answers begun so far; a window keeps the number of its last one.
    int m_answersBegun = 0;
};
