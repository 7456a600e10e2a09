// The file management's dialogs on their own: the overwrite and delete
// question with its batch rule, the permissions dialog's digits, and the
// viewer and editor with the working copy's line ends and bytes.

#include <QCheckBox>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "Attribute.h"
#include "Editor.h"
#include "ModalAnswers.h"
#include "Overwrite.h"
#include "SiLang.h"
#include "TestHelpers.h"
#include "TextFile.h"

namespace {

// The boxes read owner, group, other per row: "A4 B4 C4 A2 ..." ticked as 1.
QString ticks(const TAttributeDlg &dialog) {
    QString word;
    // The column letter stands for owner, group or other, and the number for the bit's value. With
    // 644 the read row gives 111, the write row 100 and the last row 000.
    for (const QCheckBox *box : {dialog.A4, dialog.B4, dialog.C4, dialog.A2, dialog.B2, dialog.C2,
                                 dialog.A1, dialog.B1, dialog.C1})
        word += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return word;
}

// Text inserted through the cursor counts as a change of the document, which setting the whole
// text would not. The questions about unsaved text depend on that.
void typeAtEnd(QPlainTextEdit *memo, const QString &text) {
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(text);
}

} // namespace

// The dialogs are reached through their global pointers, as the program does it, but they belong
// to a plain widget instead of the main window. Each test gets new ones. ShowModal returns after
// the dialog closes, so the queued answers do the clicking and the checks while it is open.
class FileDialogsTest : public QObject {
    Q_OBJECT

private:
    // Parent of the dispatcher and the three dialogs; deleting it deletes them.
    std::unique_ptr<QWidget> m_owner;
    TsiLangDispatcher *m_dispatcher = nullptr;
    // One folder for the whole run, not renewed by init.
    QTemporaryDir m_dir;

    // The file name is the same at each call, so a new copy overwrites the last one and a path
    // kept from before now leads to the new content. An empty path means that writing failed.
    QString workingCopy(const QByteArray &content) {
        const QString path = m_dir.filePath(QStringLiteral("copy.tmp"));
        return writeFile(path, content) ? path : QString();
    }

    // The three fields have to be set before the dialog is shown. The result is 1 when changed
    // text was saved and 2 otherwise, which includes saving without a change.
    int showEditor(const QString &path, bool viewOnly) {
        EditorFrm->FileTitle = QStringLiteral("settings.conf");
        EditorFrm->LocalFile = path;
        EditorFrm->ViewOnly = viewOnly;
        return EditorFrm->ShowModal();
    }

private Q_SLOTS:
    void init() {
        m_owner = std::make_unique<QWidget>();
        m_dispatcher = new TsiLangDispatcher(m_owner.get());
        OverwriteDlg = new TOverwriteDlg(m_owner.get());
        AttributeDlg = new TAttributeDlg(m_owner.get());
        EditorFrm = new TEditorFrm(m_owner.get());
        m_owner->show();
    }

    void cleanup() {
        // Deletes the dialogs first; the globals are cleared afterwards so that they do not point
        // to deleted objects.
        m_owner.reset();
        OverwriteDlg = nullptr;
        AttributeDlg = nullptr;
        EditorFrm = nullptr;
    }

    void overwriteQuestionTextsFollowTheLanguageAndMode() {
        ModalAnswers answers;
        answers
            .then([](QWidget *) {
                QCOMPARE(OverwriteDlg->Label2->text(),
                         QStringLiteral("wird gelöscht!  Sind Sie sicher?"));
                QCOMPARE(OverwriteDlg->Datei->text(), QStringLiteral("a.ts"));
                OverwriteDlg->OKBtn->click();
            })
            .then([](QWidget *window) {
                QCOMPARE(window->windowTitle(), QStringLiteral("File Operations"));
                QCOMPARE(OverwriteDlg->Label2->text(),
                         QStringLiteral("will be deleted!  Are You shure?"));
                QCOMPARE(OverwriteDlg->AlleBtn->text(), QStringLiteral("&All"));
                OverwriteDlg->CancelBtn->click();
            })
            .then([](QWidget *) {
                QCOMPARE(OverwriteDlg->Label2->text(),
                         QStringLiteral("already exists!  Overwrite?"));
                OverwriteDlg->AlleBtn->click();
            });
        // True makes this a batch of deletions. One object serves the whole batch and remembers
        // whether All was chosen.
        OverwriteQuestions deletes(true);
        QVERIFY(deletes.confirm(QStringLiteral("a.ts")));
        m_dispatcher->SetActiveLanguage(2);
        // Cancel answers for this one file. The text follows the language set between the two
        // questions, so it is chosen when the dialog opens.
        QVERIFY(!deletes.confirm(QStringLiteral("b.ts")));
        // The next batch's question is about overwriting; All ends its questions.
        OverwriteQuestions downloads(false);
        QVERIFY(downloads.confirm(QStringLiteral("c.ts")));
        // No fourth answer is queued: after All this returns true without a window, which the
        // count of three confirms.
        QVERIFY(downloads.confirm(QStringLiteral("d.ts")));
        QCOMPARE(answers.seen().size(), 3);
        QVERIFY(answers.unexpected().isEmpty());
    }

    void overwriteKeysAndCloseBox() {
        // The choice is 0 for cancel, 1 for this file and 2 for all that follow.
        struct KeyCase {
            const char *label;
            std::function<void(QWidget *)> act;
            int choice;
        };
        const KeyCase cases[] = {
            {"Enter", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }, 1},
            {"Escape", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); }, 0},
            {"Alt+A", [](QWidget *w) { QTest::keyClick(w, Qt::Key_A, Qt::AltModifier); }, 2},
            {"close box", [](QWidget *w) { w->close(); }, 0},
        };
        for (const KeyCase &c : cases) {
            ModalAnswers answers;
            answers.then(c.act);
            // Starts at the value for yes, so Escape and the close box have to set the 0
            // themselves. A choice left over from the last question would otherwise overwrite or
            // delete a file.
            OverwriteDlg->UserChoice = 1;
            OverwriteDlg->ShowModal();
            QVERIFY2(OverwriteDlg->UserChoice == c.choice, c.label);
        }
    }

    void permissionBoxesAndDigits() {
        ModalAnswers answers;
        answers
            .then([](QWidget *) {
                QCOMPARE(ticks(*AttributeDlg), QStringLiteral("111100111"));
                QCOMPARE(AttributeDlg->Panel1->text(), QStringLiteral("755"));
                // Takes execute from the group: 5 becomes 4, and the digits must follow the click
                // at once.
                AttributeDlg->B1->click();
                QCOMPARE(AttributeDlg->Panel1->text(), QStringLiteral("745"));
                AttributeDlg->OKBtn->click();
            })
            .then([](QWidget *) {
                // The caller gave 44, and the dialog has filled in the owner's 6 before showing
                // it.
                QCOMPARE(AttributeDlg->Panel1->text(), QStringLiteral("644"));
                QCOMPARE(ticks(*AttributeDlg), QStringLiteral("111100000"));
                // Gives others execute, 4 plus 1, and then cancels: the field holds 645 although
                // the result says cancel. A caller has to look at the result before using the
                // digits.
                AttributeDlg->C1->click();
                AttributeDlg->CancelBtn->click();
            })
            .then([](QWidget *) {
                QCOMPARE(AttributeDlg->Panel1->text(), QStringLiteral("644"));
                AttributeDlg->close();
            });
        AttributeDlg->OctalMode = QStringLiteral("755");
        QCOMPARE(AttributeDlg->ShowModal(), 1);
        QCOMPARE(AttributeDlg->OctalMode, QStringLiteral("745"));

        AttributeDlg->OctalMode = QStringLiteral("44");
        QCOMPARE(AttributeDlg->ShowModal(), 2);
        // Cancel keeps the clicks in the dialog's field, not in the caller's.
        QCOMPARE(AttributeDlg->OctalMode, QStringLiteral("645"));

        // An empty mode starts at 644 too, and closing the window counts as cancel.
        AttributeDlg->OctalMode = QString();
        QCOMPARE(AttributeDlg->ShowModal(), 2);
        QVERIFY(answers.unexpected().isEmpty());
    }

    void viewerShowsWithoutChangeOrQuestion() {
        const QString path = workingCopy("line 1\nline 2\n");
        ModalAnswers answers;
        answers.then([](QWidget *window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("Datei Viewer > settings.conf"));
            QVERIFY(EditorFrm->Memo1->isReadOnly());
            // Read-only text alone would not do; the save command has to be off as well.
            QVERIFY(!EditorFrm->Speichern1->isEnabled());
            QCOMPARE(EditorFrm->Memo1->toPlainText(), QStringLiteral("line 1\nline 2\n"));
            window->close();
        });
        QCOMPARE(showEditor(path, true), 2);
        // Just the viewer itself was seen, so closing it asked nothing.
        QCOMPARE(answers.seen().size(), 1);
    }

    void editorKeepsLineEndsAndAsksBeforeDiscarding() {
        const QString unix = workingCopy("a=1\nb=2\n");
        ModalAnswers answers;
        answers
            .then([](QWidget *window) {
                QCOMPARE(window->windowTitle(), QStringLiteral("Datei Editor > settings.conf"));
                QVERIFY(EditorFrm->Speichern1->isEnabled());
                typeAtEnd(EditorFrm->Memo1, QStringLiteral("c=3"));
                // Answered No: the window stays open with the change.
                EditorFrm->Beenden1->trigger();
                QVERIFY(EditorFrm->isVisible());
                EditorFrm->Speichern1->trigger();
            })
            .answerBox(QMessageBox::No);
        QCOMPARE(showEditor(unix, false), 1);
        // The last line had no line end when it was saved, and none is added.
        QCOMPARE(readFile(unix), QByteArray("a=1\nb=2\nc=3"));
        QCOMPARE(answers.seen().at(1),
                 QStringLiteral("Frage:: Möchten Sie die Änderungen wirklich verwerfen?"));

        // Written over the same file, since the first part is finished with it.
        const QString dos = workingCopy("x\r\n");
        answers
            .then([](QWidget *) {
                typeAtEnd(EditorFrm->Memo1, QStringLiteral("y"));
                EditorFrm->close();
            })
            .answerBox(QMessageBox::Yes);
        // Yes discards the change: the result is 2 and the file keeps its bytes.
        QCOMPARE(showEditor(dos, false), 2);
        QCOMPARE(readFile(dos), QByteArray("x\r\n"));

        answers.then([](QWidget *) {
            typeAtEnd(EditorFrm->Memo1, QStringLiteral("y"));
            // The key adds a plain line feed to the memo's text; saving turns it into the file's
            // own CR LF.
            QTest::keyClick(EditorFrm->Memo1, Qt::Key_Return);
            EditorFrm->Speichern1->trigger();
        });
        QCOMPARE(showEditor(dos, false), 1);
        QCOMPARE(readFile(dos), QByteArray("x\r\ny\r\n"));

        // Saved without a change: nothing written, no question.
        answers.then([](QWidget *) { EditorFrm->Speichern1->trigger(); });
        QCOMPARE(showEditor(dos, false), 2);
        QVERIFY(answers.unexpected().isEmpty());
        // An answer left in the queue would mean that an expected window did not open.
        QCOMPARE(answers.pending(), 0);
    }

    void textTheMemoCannotHoldIsOnlyShown() {
        // A paragraph separator of the file's own would come back as a line feed.
        const QByteArray content = "one\xE2\x80\xA9two\n";
        const QString path = workingCopy(content);
        ModalAnswers answers;
        // The message comes first, and then the window opens as a viewer although editing was
        // asked for.
        answers.answerBox(QMessageBox::Ok).then([](QWidget *window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("Datei Viewer > settings.conf"));
            QVERIFY(EditorFrm->Memo1->isReadOnly());
            window->close();
        });
        QCOMPARE(showEditor(path, false), 2);
        QVERIFY(answers.seen().at(0).contains(QStringLiteral("nur zum Ansehen")));
        QCOMPARE(readFile(path), content);

        // Latin-1 bytes and a NUL can be edited and come back unchanged.
        const QByteArray latin("gr\xFC\xDF\0!\n", 7);
        const QString other = workingCopy(latin);
        answers.then([](QWidget *) {
            typeAtEnd(EditorFrm->Memo1, QStringLiteral("ä"));
            EditorFrm->Speichern1->trigger();
        });
        QCOMPARE(showEditor(other, false), 1);
        // The typed character is written as the single byte E4, in the file's own encoding and not
        // as UTF-8.
        QCOMPARE(readFile(other), latin + "\xE4");

        // A character without a Latin-1 byte is not saved as "?": the user is told.
        answers
            .then([](QWidget *) {
                typeAtEnd(EditorFrm->Memo1, QStringLiteral("€"));
                EditorFrm->Speichern1->trigger();
                // The refused save leaves the window open with the text. Closing it then asks
                // about the change, and Yes drops it.
                QVERIFY(EditorFrm->isVisible());
                EditorFrm->close();
            })
            .answerBox(QMessageBox::Ok)
            .answerBox(QMessageBox::Yes);
        QCOMPARE(showEditor(other, false), 2);
        // The file still ends with the last successful save, so the refused one has not touched
        // it.
        QCOMPARE(readFile(other), latin + "\xE4");
        QVERIFY(answers.seen().last().startsWith(QStringLiteral("Frage:")));
        QVERIFY(answers.unexpected().isEmpty());
    }

    // The editor decides before it fills the memo which texts it can only
    // show: exactly those the memo does not give back as it took them.
    void editorKnowsWhichTextsTheMemoKeeps() {
        for (const char16_t c :
             {u'\r', u'\u2029', u'\uFDD0', u'\uFDD1', u'\u2028', u'\0', u'\uFFFC', u'\uFEFF',
              u'\u00A0', u'\t', u'\v', u'\f', u'\u0085', u'\u240D'}) {
            const QString text = QStringLiteral("a") + QChar(c) + QStringLiteral("b\n");
            EditorFrm->Memo1->setPlainText(text);
            // Compared in both directions: a text wrongly taken for editing would be altered on
            // saving, and one wrongly refused could not be edited. A failure names the character's
            // code in hexadecimal.
            QVERIFY2(editorKeepsText(text) == (EditorFrm->memoText() == text),
                     qPrintable(QString::number(int(c), 16)));
        }
    }

    void editorRefusesTextsBeyondItsLimits() {
        // One text for each limit: as many line feeds as lines are allowed, which makes one line
        // too many, and a single line that is one byte too long.
        for (const QByteArray &content :
             {QByteArray(TextFileLineLimit, '\n'), QByteArray(TextFileByteLimit + 1, 'x')}) {
            const QString path = workingCopy(content);
            ModalAnswers answers;
            answers.answerBox(QMessageBox::Ok);
            QCOMPARE(showEditor(path, false), 2);
            // One message is the complete list of windows, so no editor or viewer followed it.
            QCOMPARE(answers.seen(),
                     QStringList{QStringLiteral(
                         "Hinweis: Die Datei ist zu groß für den Editor (höchstens 4 MiB und "
                         "65536 Zeilen). Sie wird nicht geöffnet.")});
            QCOMPARE(readFile(path), content);
        }
    }

    void chosenFontStaysForTheNextShowing() {
        const QString path = workingCopy("x\n");
        const QFont chosen(QStringLiteral("Liberation Serif"), 14);
        ModalAnswers answers;
        answers
            .then([](QWidget *window) {
                // The font dialog opens inside this call and is answered by the second step, after
                // which the first closes the viewer.
                EditorFrm->Auswhlen1->trigger();
                window->close();
            })
            .then([chosen](QWidget *) {
                EditorFrm->FontDialog1->setCurrentFont(chosen);
                EditorFrm->FontDialog1->accept();
            })
            .then([chosen](QWidget *window) {
                // This step belongs to the second showing. The family is compared as it was
                // requested, so the test does not depend on the font being installed.
                QCOMPARE(EditorFrm->Memo1->font().family(), chosen.family());
                QCOMPARE(EditorFrm->Memo1->font().pointSize(), 14);
                window->close();
            });
        showEditor(path, true);
        showEditor(path, true);
        QVERIFY(answers.unexpected().isEmpty());
    }
};

QTEST_MAIN(FileDialogsTest)
#include "FileDialogsTest.moc"
