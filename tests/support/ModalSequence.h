#pragma once

// Answers the modal windows (message boxes, dialogs) that a call opens before
// it returns, in the order they appear, as a user would: each showing of a
// modal window takes the next answer. What every window showed is recorded;
// a window without an answer left is closed, and noted as unexpected, and so
// is a window whose answer failed a check. With TAVREL_TEST_SHOTS naming a
// folder, a picture of the screen is saved there before every answer, for a
// person to look at what a run showed.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

class ModalSequence : public QObject {
public:
    using Answer = std::function<void(QWidget *window)>;

    ModalSequence() { qApp->installEventFilter(this); }
    ~ModalSequence() override { qApp->removeEventFilter(this); }

    ModalSequence &then(Answer answer) {
        m_answers.append(std::move(answer));
        return *this;
    }
    // Clicks the window's button (or check box) of this object name.
    ModalSequence &click(const QString &button) {
        return then([button](QWidget *window) {
            if (auto *found = window->findChild<QAbstractButton *>(button))
                found->click();
        });
    }
    // Answers a message box with one of its standard buttons.
    ModalSequence &answerBox(QMessageBox::StandardButton button) {
        return then([button](QWidget *window) {
            if (auto *box = qobject_cast<QMessageBox *>(window))
                box->button(button)->click();
        });
    }

    int pending() const { return int(m_answers.size()); }

    // A picture of the screen into TAVREL_TEST_SHOTS, when that is set.
    static void saveScreen(const QString &shown) {
        const QString folder = qEnvironmentVariable("TAVREL_TEST_SHOTS");
        if (folder.isEmpty() || !QGuiApplication::primaryScreen())
            return;
        // Until what the call changed has been drawn.
        QTest::qWait(300);
        static int shot = 0;
        QString name = shown.left(40);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(
            QStringLiteral("%1-%2.png").arg(++shot, 3, 10, QLatin1Char('0')).arg(name)));
    }

    // "<caption>: <text>" of each message box, the caption of each other window.
    QStringList seen;
    QStringList unexpected;

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        auto *window = qobject_cast<QWidget *>(object);
        if (event->type() == QEvent::Show && window && window->isWindow() && window->isModal())
            QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(window)] {
                if (window && window->isVisible())
                    answer(window);
            });
        return false;
    }

private:
    void answer(QWidget *window) {
        const auto *box = qobject_cast<QMessageBox *>(window);
        const QString shown = box ? window->windowTitle() + QStringLiteral(": ") + box->text()
                                  : window->windowTitle();
        seen << shown;
        saveScreen(shown);
        if (m_answers.isEmpty()) {
            unexpected << shown;
            window->close();
            return;
        }
        const QPointer<QWidget> answered(window);
        m_answers.takeFirst()(window);
        // A check that failed inside an answer must not leave the call waiting.
        if (QTest::currentTestFailed() && answered && answered->isVisible())
            answered->close();
    }

    QList<Answer> m_answers;
};
