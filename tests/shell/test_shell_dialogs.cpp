/*
 * Drives the program's message boxes, its edit, path and file dialogs and its guarded event
 * handlers the way a user would. A modal call blocks until it is answered, so a test first arms a
 * timer with whenModal or a BoxWatcher and then makes the call; the timer fires inside the
 * dialog's own event loop and clicks or types the answer. What the helper saw goes into variables
 * of the test, which are compared once the call has returned. Arming after the call would leave
 * the test hanging.
 */
#include "Application.h"
#include "Edit.h"
#include "GetPath.h"
#include "MessageBoxes.h"
#include "OpenDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <stdexcept>

namespace {

// Runs the action on the next modal window to open (message box or dialog),
// so a test can answer what a call shows before that call returns.
void whenModal(std::function<void(QWidget *)> action) {
    // The timer lives on the heap because it has to outlast this function. It deletes itself after
    // its one action, and until a modal window appears it goes on polling.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Stopped before the action, which may itself run the event loop and would otherwise be
        // started again on the same window. deleteLater is used because the timer is still
        // emitting its signal here.
        poll->stop();
        poll->deleteLater();
        action(modal);
    });
    poll->start();
}

struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Starts as true so that a box that was never recorded fails the check for a restored cursor.
    bool cursorOverridden = true;
};

// Answers the next message box with the given button and records what it showed.
void answerBox(QMessageBox::StandardButton button, SeenBox &seen) {
    // seen is held by reference and must outlive the box; the tests ensure this by making the
    // blocking call in the scope that owns it.
    whenModal([button, &seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.cursorOverridden = QGuiApplication::overrideCursor() != nullptr;
        // The click comes last, as it closes the box whose contents were just read.
        box->button(button)->click();
    });
}

// Confirms every message box that opens while it lives, remembering the first.
class BoxWatcher {
public:
    BoxWatcher() {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The property marks a box already counted, so a further tick before it has closed
            // does not count it twice.
            if (!box || box->property("watched").toBool())
                return;
            box->setProperty("watched", true);
            // The cursor is not looked at here; false is just a filler for that field.
            if (count == 0)
                first = {box->windowTitle(), box->text(), box->icon(), false};
            ++count;
            box->button(QMessageBox::Ok)->click();
        });
        m_poll.start(5);
    }
    int count = 0;
    SeenBox first;

private:
    // The timer's callback uses this object, and as a member the timer ends with it, so watching
    // stops at the end of the test's scope.
    QTimer m_poll;
};

// Follows the focus chain past widgets that Tab does not reach, such as labels. The chain is a
// ring, so the walk ends at the starting widget if there is no other stop.
QWidget *nextTabStop(QWidget *from) {
    QWidget *w = from->nextInFocusChain();
    while (w != from && !(w->focusPolicy() & Qt::TabFocus))
        w = w->nextInFocusChain();
    return w;
}

// Looks the button up by its object name, so renaming OKBtn in a dialog breaks the tests that
// confirm through it.
QPushButton *okButton(QWidget *dialog) {
    return dialog->findChild<QPushButton *>("OKBtn");
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row.
class DialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showInfoShowsTextWithDefaultCaptionAndArrow() {
        // Override cursors form a stack, so two are set: restoring just one would still leave the
        // wait cursor over the box.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        SeenBox seen;
        answerBox(QMessageBox::Ok, seen);
        ShowInfo(QStringLiteral("Keine Verbindung"));
        QCOMPARE(seen.caption, QStringLiteral("Hinweis"));
        QCOMPARE(seen.text, QStringLiteral("Keine Verbindung"));
        QCOMPARE(seen.icon, QMessageBox::Information);
        QVERIFY(!seen.cursorOverridden);
    }

    void showInfoTakesGivenCaption() {
        SeenBox seen;
        answerBox(QMessageBox::Ok, seen);
        ShowInfo(QStringLiteral("x"), QStringLiteral("Titel"));
        QCOMPARE(seen.caption, QStringLiteral("Titel"));
    }

    void askYesNoAnswers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("expected");
        QTest::newRow("yes") << "Löschen?" << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << "Löschen?" << int(QMessageBox::No) << false;
        // An empty question still has to show a box and wait for the answer.
        QTest::newRow("empty text, yes") << "" << int(QMessageBox::Yes) << true;
    }

    void askYesNoAnswers() {
        QFETCH(QString, text);
        QFETCH(int, button);
        QFETCH(bool, expected);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        SeenBox seen;
        answerBox(QMessageBox::StandardButton(button), seen);
        QCOMPARE(AskYesNo(text), expected);
        QCOMPARE(seen.caption, QStringLiteral("Frage:"));
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.icon, QMessageBox::Question);
        QVERIFY(!seen.cursorOverridden);
    }

    void askYesNoEscapeIsNo() {
        // Escape has to count as No, so that dismissing the question does not confirm a deletion.
        whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        QCOMPARE(AskYesNo(QStringLiteral("?")), false);
    }

    void editDialogLayout() {
        TEditDlg dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Editor"));
        QCOMPARE(dialog.size(), QSize(384, 83));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(dialog.OKBtn->isDefault());
        // Tab goes from OK to Cancel to the edit field and back to OK.
        QCOMPARE(nextTabStop(dialog.OKBtn), dialog.CancelBtn);
        QCOMPARE(nextTabStop(dialog.CancelBtn), dialog.Edit1);
        QCOMPARE(nextTabStop(dialog.Edit1), dialog.OKBtn);
    }

    void editDialogEnterConfirmsTypedText() {
        TEditDlg dialog;
        dialog.Label1->setText(QStringLiteral("Name des neuen Ordners"));
        dialog.Edit1->setText(QStringLiteral("alt"));
        bool typedIntoEdit = false;
        whenModal([&dialog, &typedIntoEdit](QWidget *) {
            // The dialog must open with the focus in the edit field and its text selected. The
            // typed neu then replaces alt; without the selection the result would hold both words.
            typedIntoEdit = QApplication::focusWidget() == dialog.Edit1;
            QTest::keyClicks(QApplication::focusWidget(), "neu");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(dialog.ShowModal(), 1);
        QVERIFY(typedIntoEdit);
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("neu"));
    }

    void editDialogCancelWays_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("escape") << 0;
        QTest::newRow("cancel button") << 1;
        QTest::newRow("close button") << 2;
    }

    void editDialogCancelWays() {
        QFETCH(int, way);
        TEditDlg dialog;
        whenModal([&dialog, way](QWidget *) {
            if (way == 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else if (way == 1)
                dialog.CancelBtn->click();
            else
                dialog.close();
        });
        // Escape, the Cancel button and closing the window are one outcome to the caller: 2, where
        // a confirmed dialog returns 1.
        QCOMPARE(dialog.ShowModal(), 2);
    }

    void getPathDialogReturnsPresetWithoutClick() {
        QTemporaryDir root;
        TGetPathDlg dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Path"));
        QCOMPARE(dialog.size(), QSize(384, 277));
        // The preset is the result if the user confirms without clicking a folder.
        dialog.SetSelectedPath(root.path());
        whenModal([](QWidget *modal) { okButton(modal)->click(); });
        QCOMPARE(dialog.ShowModal(), 1);
        QCOMPARE(dialog.SelectedPath(), root.path());
    }

    void getPathDialogReturnsClickedFolder() {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("movies/old"));
        QVERIFY(QDir(root.path()).mkpath("music"));
        TGetPathDlg dialog;
        const QString movies = root.path() + "/movies";
        const auto clickMoviesAndConfirm = [&dialog, movies](QWidget *modal) {
            auto *model = qobject_cast<QFileSystemModel *>(dialog.DirTree->model());
            const QModelIndex index = model->index(movies);
            dialog.DirTree->scrollTo(index);
            // QFileSystemModel reads folders in the background, so the row may have no place on
            // the screen yet. The click needs its rectangle and therefore waits for it.
            QTRY_VERIFY(dialog.DirTree->visualRect(index).isValid());
            QTest::mouseClick(dialog.DirTree->viewport(), Qt::LeftButton, {},
                              dialog.DirTree->visualRect(index).center());
            okButton(modal)->click();
        };
        // The second time the folder is still selected from the first use.
        for (int use = 0; use < 2; ++use) {
            // The preset differs from the clicked folder, so getting movies back shows that the
            // click was taken, even in the second use, where it does not change the tree's
            // selection.
            dialog.SetSelectedPath(QStringLiteral("/preset"));
            whenModal(clickMoviesAndConfirm);
            QCOMPARE(dialog.ShowModal(), 1);
            QCOMPARE(dialog.SelectedPath(), movies);
        }
    }

    void getPathDialogCancelKeepsValue() {
        TGetPathDlg dialog;
        dialog.SetSelectedPath(QStringLiteral("/srv"));
        whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        QCOMPARE(dialog.ShowModal(), 2);
        // Cancelling must leave the earlier path in place for the caller.
        QCOMPARE(dialog.SelectedPath(), QStringLiteral("/srv"));
    }

    void openDialogFilterAndChoice() {
        // The filter text alternates label and patterns, separated by bars. Each pair becomes one
        // Qt filter with the semicolons turned into blanks, and a label that already names its
        // pattern keeps it, hence the two brackets in the first entry.
        QCOMPARE(TOpenDialog::nameFilters(QStringLiteral("Images (*.img)|*.img;root.cramfs|All|*")),
                 QStringList({"Images (*.img) (*.img root.cramfs)", "All (*)"}));
        QTemporaryDir root;
        QFile image(root.filePath(QStringLiteral("update.img")));
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.close();
        TOpenDialog dialog;
        dialog.Filter = QStringLiteral("Images|*.img");
        dialog.InitialDir = root.path();
        QStringList shownFilters;
        whenModal([&](QWidget *modal) {
            auto *files = qobject_cast<QFileDialog *>(modal);
            QVERIFY(files);
            shownFilters = files->nameFilters();
            // Typed, as selectFile leaves a focused name field alone.
            files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("update.img"));
            // QFileDialog declares accept as protected, so it is called through QDialog, where it
            // is public; being virtual, it still runs the file dialog's own checks.
            static_cast<QDialog *>(files)->accept();
        });
        QVERIFY(dialog.Execute());
        QCOMPARE(shownFilters, QStringList({"Images (*.img)"}));
        QCOMPARE(dialog.FileName, image.fileName());

        whenModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
        QVERIFY(!dialog.Execute());
        // A cancelled second run keeps the file chosen in the first.
        QCOMPARE(dialog.FileName, image.fileName());
    }

    // Handlers bound through guarded(), as every handler of the program is.
    void exceptionInEventLoopShowsOneBoxAndLoopGoesOn() {
        // The watcher has to exist before the loop runs, because the error box blocks until
        // something confirms it.
        BoxWatcher watcher;
        QTimer::singleShot(0, guarded([] { throw std::runtime_error("Host nicht erreichbar"); }));
        bool loopWentOn = false;
        QTimer::singleShot(50, [&loopWentOn] { loopWentOn = true; });
        QTRY_VERIFY(loopWentOn);
        QTRY_COMPARE(watcher.count, 1);
        // A further 50 ms, several polls of the watcher, would reveal a second box for the same
        // exception.
        QTest::qWait(50);
        QCOMPARE(watcher.count, 1);
        // The box ends the exception's text with a full stop that the thrown message does not
        // have.
        QCOMPARE(watcher.first.text, QStringLiteral("Host nicht erreichbar."));
        QCOMPARE(watcher.first.icon, QMessageBox::Critical);
        const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QCOMPARE(watcher.first.caption, applicationTitle(executable));
        // The caption comes from the name of the executable, so renaming this test program changes
        // the expected text.
        QCOMPARE(watcher.first.caption, QStringLiteral("test_shell_dialogs"));
    }

    void throwingClickHandlerLeavesButtonUsable() {
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Reload"), &window);
        int clicks = 0;
        connect(button, &QPushButton::clicked, guarded([&clicks] {
                    ++clicks;
                    throw std::runtime_error("HTTP request failed");
                }));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        BoxWatcher watcher;
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(watcher.count, 1);
        QTest::mouseClick(button, Qt::LeftButton);
        // A second click must reach the handler again and show its own box, which proves that the
        // first exception left neither the button nor the loop stuck.
        QTRY_COMPARE(watcher.count, 2);
        QCOMPARE(clicks, 2);
        QVERIFY(!button->isDown());
    }

    void abortInEventLoopShowsNothing() {
        BoxWatcher watcher;
        QTimer::singleShot(0, guarded([] { throw EAbort(); }));
        bool loopWentOn = false;
        // 100 ms cover many of the watcher's 5 ms polls, enough for a box to be noticed if EAbort
        // showed one.
        QTimer::singleShot(100, [&loopWentOn] { loopWentOn = true; });
        QTRY_VERIFY(loopWentOn);
        QCOMPARE(watcher.count, 0);
    }
};

int main(int argc, char **argv) {
    // The application object must exist before a widget is made, and the tests run under the
    // program's own TApplication instead of a plain QApplication.
    TApplication application(argc, argv);
    DialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_shell_dialogs.moc"
