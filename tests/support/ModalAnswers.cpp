/*
 * Watches the whole application for modal windows being shown or hidden and answers them from a
 * queue. A Show event numbers the showing and posts a zero timer, which runs the first fitting
 * answer inside the window's own event loop; a Hide event posts another, which may ask the window
 * underneath again. Since answers can open further windows, answer() can be entered again before
 * it has returned, so the state of each window is kept in its properties and the queue is changed
 * before an answer runs.
 */
#include "ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <utility>

ModalAnswers::ModalAnswers() {
    qApp->installEventFilter(this);
}

ModalAnswers::~ModalAnswers() {
    qApp->removeEventFilter(this);
}

ModalAnswers &ModalAnswers::queue(Fits fits, const QString &windowName, Answer answer) {
    m_answers.append({fits, windowName, std::move(answer)});
    return *this;
}

ModalAnswers &ModalAnswers::then(Answer answer) {
    return queue(Fits::AnyWindow, QString(), std::move(answer));
}

ModalAnswers &ModalAnswers::then(const QString &windowName, Answer answer) {
    return queue(Fits::NamedWindow, windowName, std::move(answer));
}

ModalAnswers &ModalAnswers::click(const QString &button) {
    return then([button](QWidget *window) {
        if (auto *found = window->findChild<QAbstractButton *>(button))
            found->click();
    });
}

ModalAnswers &ModalAnswers::answerBox(QMessageBox::StandardButton button) {
    return queue(Fits::MessageBox, QString(), [button](QWidget *window) {
        // The cast relies on fits(), which lets only a QMessageBox reach this answer. A box
        // without the wanted button is closed, so that the call that opened it can return.
        auto *box = static_cast<QMessageBox *>(window);
        if (QAbstractButton *found = box->button(button))
            found->click();
        else
            box->close();
    });
}

ModalAnswers &ModalAnswers::fillDialog(std::function<void(QDialog *)> fill) {
    return queue(Fits::OtherDialog, QString(), [fill = std::move(fill)](QWidget *window) {
        fill(static_cast<QDialog *>(window));
    });
}

// Queued answers stay, unlike in clear(). Neither call resets m_answersBegun, because open windows
// hold numbers taken from it.
QStringList ModalAnswers::takeBoxes() {
    m_seen.clear();
    m_unexpected.clear();
    return std::exchange(m_boxes, {});
}

void ModalAnswers::clear() {
    m_answers.clear();
    m_seen.clear();
    m_boxes.clear();
    m_unexpected.clear();
}

void ModalAnswers::saveScreen(const QString &shown) {
    const QString folder = qEnvironmentVariable("TAVREL_TEST_SHOTS");
    if (folder.isEmpty() || !QGuiApplication::primaryScreen())
        return;
    // Until what the call changed has been drawn.
    QTest::qWait(300);
    // Numbers the pictures across the whole process, so they sort in the order taken: a third one
    // for "Error: No file" becomes "003-Error-No-file.png".
    static int shot = 0;
    QString name = shown.left(40);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(
        QStringLiteral("%1-%2.png").arg(++shot, 3, 10, QLatin1Char('0')).arg(name)));
}

namespace {

// What the watcher keeps on a window, as properties that end with it.
const char *const showingKey = "modalAnswersShowing";
// Equals the showing count once the present showing has been answered.
const char *const answeredShowingKey = "modalAnswersAnsweredShowing";
// The value of m_answersBegun when the window's latest answer began.
const char *const lastAnswerKey = "modalAnswersLastAnswer";
// True while a queued answer for the window is still running.
const char *const answeringKey = "modalAnswersAnswering";

// A property not yet set reads as 0, so the first showing of a window gets the number 1.
int number(const QWidget *window, const char *key) {
    return window->property(key).toInt();
}

} // namespace

bool ModalAnswers::eventFilter(QObject *object, QEvent *event) {
    auto *window = qobject_cast<QWidget *>(object);
    if (!window || !window->isWindow() || !window->isModal())
        return false;
    if (event->type() == QEvent::Show) {
        const int showing = number(window, showingKey) + 1;
        window->setProperty(showingKey, showing);
        answerLater(window, showing);
    } else if (event->type() == QEvent::Hide && window->property(showingKey).isValid()) {
        askAgainLater(window);
    }
    // Events are only watched; returning true would keep them from the window.
    return false;
}

// Once the window runs its own event loop, if it is still the same showing.
void ModalAnswers::answerLater(QWidget *window, int showing) {
    // The window may be deleted or hidden before the timer fires. If it was hidden and shown again
    // meanwhile, the first timer carries 1 while the property says 2, so only the second timer
    // answers.
    QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(window), showing] {
        if (window && window->isVisible() && number(window, showingKey) == showing)
            answer(window);
    });
}

// The window that comes back to the top is asked anew if it was answered in
// its present showing before this one closed and its answer has returned.
void ModalAnswers::askAgainLater(const QWidget *closed) {
    const int begun = m_answersBegun;
    // The closed window may be gone by the time this runs, so its pointer is only compared, never
    // followed. A window whose answer is still running is left alone, as that answer may yet deal
    // with it.
    QTimer::singleShot(0, this, [this, closed, begun] {
        QWidget *top = QApplication::activeModalWidget();
        if (!top || top == closed || !top->isVisible() || top->property(answeringKey).toBool())
            return;
        // A dialog answered as number 1 opens a box answered as number 2. When the box hides,
        // begun is 2, and 1 is below 2, so the dialog is asked again. Had nothing been answered
        // after the dialog, both would be 1 and it would be left alone. A showing not yet answered
        // has its own timer from answerLater().
        if (number(top, answeredShowingKey) != number(top, showingKey) ||
            number(top, lastAnswerKey) >= begun)
            return;
        answer(top);
    });
}

bool ModalAnswers::fits(const Queued &queued, const QWidget *window) const {
    // QMessageBox is itself a QDialog, so OtherDialog has to rule it out explicitly.
    const bool box = qobject_cast<const QMessageBox *>(window);
    switch (queued.fits) {
    case Fits::AnyWindow:
        return true;
    case Fits::NamedWindow:
        return window->objectName() == queued.windowName;
    case Fits::MessageBox:
        return box;
    case Fits::OtherDialog:
        return !box && qobject_cast<const QDialog *>(window);
    }
    return false;
}

void ModalAnswers::answerByDefault(QWidget *window) {
    auto *box = qobject_cast<QMessageBox *>(window);
    QAbstractButton *button = nullptr;
    if (box)
        button = box->button(QMessageBox::No) ? box->button(QMessageBox::No)
                                              : box->button(QMessageBox::Ok);
    if (button)
        button->click();
    else
        window->close();
}

void ModalAnswers::answer(QWidget *window) {
    // Both marks are set before the answer runs, because windows that it opens may hide, and be
    // compared with these numbers, before it returns.
    window->setProperty(answeredShowingKey, number(window, showingKey));
    window->setProperty(lastAnswerKey, ++m_answersBegun);
    const auto *box = qobject_cast<QMessageBox *>(window);
    const QString shown =
        box ? window->windowTitle() + QStringLiteral(": ") + box->text() : window->windowTitle();
    m_seen << shown;
    if (box)
        m_boxes << shown;
    saveScreen(shown);
    // Answers that do not fit are passed over and stay queued: with one for a box ahead of one for
    // a dialog, a dialog takes the second and the first still waits for a box.
    const auto found = std::find_if(m_answers.begin(), m_answers.end(),
                                    [&](const Queued &queued) { return fits(queued, window); });
    if (found == m_answers.end()) {
        m_unexpected << shown;
        answerByDefault(window);
        return;
    }
    // Taken out of the queue before it runs: a window opened by the answer searches the same list,
    // and would otherwise find this entry again or leave the iterator invalid.
    const Answer chosen = std::move(found->answer);
    m_answers.erase(found);
    // The answer may delete the window, so it is checked through this pointer afterwards.
    const QPointer<QWidget> answered(window);
    window->setProperty(answeringKey, true);
    chosen(window);
    if (answered)
        answered->setProperty(answeringKey, false);
    // A check that failed inside an answer must not leave the call waiting.
    if (QTest::currentTestFailed() && answered && answered->isVisible())
        answered->close();
}
