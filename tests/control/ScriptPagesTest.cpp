// The script pages and the tools pages of the real main window without a
// box: the scripts file loaded at the first activation, the editor storing
// on leaving and at exit, New and Delete, and the runs refused by their
// checks.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "DCOutBar.h"
#include "Edit.h"
#include "Entry.h"
#include "MAEditEx.h"
#include "ModalAnswers.h"
#include "OpenDialog.h"
#include "TestHelpers.h"
#include "TnEmulVT.h"
#include "Unit1.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

namespace {

// Standard scripts keep their line count in their own section as Lines; user scripts keep it in
// the UserScripts index, where Backup=2 belongs to the two lines of [Backup]. Empty=0 has no
// section at all, which is a valid script without lines.
const QByteArray startFile = "[MOUNT USB DISC]\r\nLines=2\r\nLine1=mount /dev/sda1 /media/usb\r\n"
                             "Line2=echo usb\r\n"
                             "[UserScripts]\r\nBackup=2\r\nEmpty=0\r\n"
                             "[Backup]\r\nLine1=tar cf /tmp/b.tar /var\r\nLine2=ls /tmp\r\n";

const QString telnetDown = QStringLiteral("Hinweis: Telnet not connected!");

// Setting the index from code does not emit activated, which Qt reserves for a choice by the user,
// so it is emitted by hand for the handlers that wait for it.
void choose(QComboBox *chooser, int index) {
    chooser->setCurrentIndex(index);
    Q_EMIT chooser->activated(index);
}

// A closed dialog may leave no window active, and only the active one's
// controls take the focus.
void focus(QWidget *widget) {
    // A failed wait returns from this helper only, which is why callers check hasFocus again
    // before they type.
    widget->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(widget->window()));
    widget->setFocus(Qt::MouseFocusReason);
}

// Types the text's lines, Return between them.
void type(QWidget *editor, const QString &text) {
    // Text ending in a line feed gives an empty last piece, so "df\n" is typed as df, Return and
    // nothing more.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, lines[i]);
    }
}

// The editor is left as a user leaves it: the focus moves to another control.
void typeAndLeave(QPlainTextEdit *editor, const QString &text, QWidget *next) {
    focus(editor);
    QTRY_VERIFY(editor->hasFocus());
    // With everything selected, the first key replaces the old text, so the editor ends up holding
    // exactly the given text.
    editor->selectAll();
    type(editor, text);
    next->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(next->hasFocus());
}

QStringList items(const QComboBox *chooser) {
    QStringList names;
    for (int i = 0; i < chooser->count(); ++i)
        names << chooser->itemText(i);
    return names;
}

} // namespace

class ScriptPagesTest : public QObject {
    Q_OBJECT

private:
    // The folders are members so that they outlive the window: its exit still writes the settings
    // and scripts into the configuration folder.
    QTemporaryDir m_config;
    QTemporaryDir m_files;
    std::unique_ptr<ModalAnswers> m_answers;

    // The same path the window composes from its configuration folder, once XDG_CONFIG_HOME points
    // to the temporary one.
    QString scriptsPath() const {
        return m_config.filePath(QStringLiteral("tavrel/tavrelscript.ini"));
    }

    // Reads the file from disk each time, so comparisons see what was really written and not what
    // the window holds in memory.
    QByteArray scriptsFile() const { return readFile(scriptsPath()); }

    void writeScriptsFile(const QByteArray &content) { QVERIFY(writeFile(scriptsPath(), content)); }

    // New, with the name typed into the input dialog and confirmed.
    void newScript(const QString &name) {
        // The answer is prepared before the click, because the click opens a modal dialog and does
        // not return until that is closed.
        m_answers->fillDialog([name](QDialog *dialog) {
            auto *input = qobject_cast<TEditDlg *>(dialog);
            QVERIFY(input);
            QCOMPARE(input->Label1->text(), QStringLiteral("Neues Script (bitte Namen eingeben):"));
            input->Edit1->setText(name);
            input->OKBtn->click();
        });
        ui().CfgScriptNeu->click();
    }

    // The Scripts page, where the editors can take the focus.
    void showScriptsPage() {
        // The group is chosen first and the handler then called directly, in place of a click on
        // the bar's item 1.
        ui().OutBar1->SetActiveGroupIndex(0);
        Form1->navigation->OutBar1ButtonClick(nullptr, 1, QString());
        QVERIFY(ui().CfgScript1->isVisible());
    }

    void clickTelnetItem(int index) {
        ui().OutBar1->SetActiveGroupIndex(2);
        Form1->navigation->OutBar1ButtonClick(nullptr, index, QString());
    }

private Q_SLOTS:
    void initTestCase() {
        // Has to precede createWindows: the window's constructor fixes the paths of both ini
        // files, and a later change would leave the tests working on the user's own configuration.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        QVERIFY(QDir().mkpath(m_config.filePath(QStringLiteral("tavrel"))));
        // Written before the window is shown, since the first activation loads the scripts.
        writeScriptsFile(startFile);
        m_answers = std::make_unique<ModalAnswers>();
        createWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        // The first activation ends with a reconnect, refused for want of an address.
        QTRY_VERIFY(!ui().CfgProtokoll->toPlainText().isEmpty());
        m_answers->takeBoxes();
    }

    void cleanupTestCase() {
        // The last test normally destroys the window itself; this covers a run in which it did not
        // get that far. The temporary folders still exist here.
        if (Form1)
            destroyWindows();
    }

    // Runs before every test and every data row. The tests rely on both sessions being down, and
    // on a box list emptied after the page change.
    void init() {
        QVERIFY(!Form1->TelnetConnected && !Form1->FtpConnected);
        showScriptsPage();
        m_answers->takeBoxes();
    }

    // A test has to take the boxes it causes. One left over is an unexpected message and fails the
    // test that brought it up.
    void cleanup() { QCOMPARE(m_answers->takeBoxes(), QStringList()); }

    // Each loaded line ends in a line feed, the last one too, so two stored lines show as two
    // lines and an empty third. Empty appears in the second chooser although the file has no
    // section for it.
    void firstActivationLoadsTheScripts() {
        QCOMPARE(ui().CfgScriptListe1->currentText(), QStringLiteral("MOUNT USB DISC"));
        QCOMPARE(ui().CfgScript1->toPlainText(),
                 QStringLiteral("mount /dev/sda1 /media/usb\necho usb\n"));
        QCOMPARE(items(ui().CfgScriptListe2), QStringList({"Backup", "Empty"}));
        QCOMPARE(ui().CfgScriptListe2->currentIndex(), 0);
        QCOMPARE(ui().CfgScript2->toPlainText(),
                 QStringLiteral("tar cf /tmp/b.tar /var\nls /tmp\n"));
    }

    // Choosing in the chooser moves the focus first, so the edited script is
    // stored under its own name before the next one is loaded.
    void editorStoresWhenLeft() {
        // Moving the focus to the chooser is what stores the text; the choice that follows only
        // loads another script.
        typeAndLeave(ui().CfgScript1, QStringLiteral("mount /dev/sdb1 /media/usb\nsync"),
                     ui().CfgScriptListe1);
        choose(ui().CfgScriptListe1, 2);
        // Script 2 has no section in the file, which loads as an empty editor and not as an error.
        QCOMPARE(ui().CfgScript1->toPlainText(), QString());
        // The section stood first in the start file and is expected at the end now: storing
        // replaces the whole section rather than changing its lines in place.
        QVERIFY(scriptsFile().endsWith("[MOUNT USB DISC]\r\nLines=2\r\n"
                                       "Line1=mount /dev/sdb1 /media/usb\r\nLine2=sync\r\n"));

        // Left without a change, the script is not written.
        const QByteArray before = scriptsFile();
        ui().CfgScript1->setFocus(Qt::MouseFocusReason);
        ui().CfgScriptListe1->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(ui().CfgScriptListe1->hasFocus());
        QCOMPARE(scriptsFile(), before);
        // Going back reads the script from the file, which adds the final line feed that was not
        // typed.
        choose(ui().CfgScriptListe1, 0);
        QCOMPARE(ui().CfgScript1->toPlainText(),
                 QStringLiteral("mount /dev/sdb1 /media/usb\nsync\n"));
    }

    void newRefusesNamesTheFileCannotKeepApart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString taken = QStringLiteral(
            "Hinweis: Dieser Name ist schon vergeben! Bitte einen anderen Namen wählen.");
        // Differs from Backup only in case, and section names that differ only in case count as
        // the same.
        QTest::newRow("user script") << QStringLiteral("backup") << taken;
        // The file holds no section of this name, but it is reserved for the standard script and
        // refused all the same.
        QTest::newRow("standard script") << QStringLiteral("Mount CF") << taken;
        // After the blank is cut and case ignored, this is the name of the index section; a script
        // stored there would overwrite the list of user scripts.
        QTest::newRow("index") << QStringLiteral(" USERSCRIPTS") << taken;
        QTest::newRow("empty") << QStringLiteral("  ")
                               << QStringLiteral("Hinweis: Kein Name eingegeben! Das Script wurde "
                                                 "nicht angelegt.");
        // An equals sign would end the key too early when the name is written into the index as
        // name=count.
        QTest::newRow("key end") << QStringLiteral("a=b")
                                 << QStringLiteral(
                                        "Hinweis: Der Name darf weder '=' noch ']' "
                                        "enthalten und nicht mit ';' oder '[' beginnen!");
    }

    void newRefusesNamesTheFileCannotKeepApart() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // Compared byte for byte afterwards, so a refused name must not cause even a harmless
        // rewrite.
        const QByteArray before = scriptsFile();
        newScript(name);
        QCOMPARE(m_answers->takeBoxes(), QStringList({message}));
        QCOMPARE(scriptsFile(), before);
        QCOMPARE(items(ui().CfgScriptListe2), QStringList({"Backup", "Empty"}));
    }

    void newScriptJoinsAtTheEndAndKeepsTheOldEdit() {
        choose(ui().CfgScriptListe2, 0);
        focus(ui().CfgScript2);
        QTRY_VERIFY(ui().CfgScript2->hasFocus());
        // Typed without selecting first, at the start of the loaded text, so df becomes a new
        // first line before the two old ones.
        type(ui().CfgScript2, QStringLiteral("df\n"));
        newScript(QStringLiteral("Restart"));
        QCOMPARE(items(ui().CfgScriptListe2), QStringList({"Backup", "Empty", "Restart"}));
        QCOMPARE(ui().CfgScriptListe2->currentText(), QStringLiteral("Restart"));
        QCOMPARE(ui().CfgScript2->toPlainText(), QString());
        QStringList lines;
        // The result is the number of lines: the typed df and the two of the start file make 3. It
        // shows that New stored the pending edit under Backup before it emptied the editor for
        // Restart.
        QCOMPARE(Form1->scriptsFile->LoadUserScript(QStringLiteral("Backup"), lines), 3);
        QCOMPARE(lines.constFirst(), QStringLiteral("df"));
        QCOMPARE(Form1->scriptsFile->UserScriptNames(),
                 QStringList({"Backup", "Empty", "Restart"}));

        typeAndLeave(ui().CfgScript2, QStringLiteral("killall -9 enigma"), ui().CfgScriptListe2);
        QCOMPARE(Form1->scriptsFile->LoadUserScript(QStringLiteral("Restart"), lines), 1);
        // A user script's section has no Lines entry, unlike a standard script's.
        QVERIFY(scriptsFile().endsWith("[Restart]\r\nLine1=killall -9 enigma\r\n"));
    }

    // Builds on the list left by the test before: Backup with three lines, Empty with none and
    // Restart with one.
    void telnetPageOffersTheUserScripts() {
        clickTelnetItem(3);
        QCOMPARE(Form1->TelnetMode, 3);
        QCOMPARE(items(ui().TNScriptListe), items(ui().CfgScriptListe2));
        // No script is preselected, so a run needs a deliberate choice first.
        QCOMPARE(ui().TNScriptListe->currentIndex(), -1);
        choose(ui().TNScriptListe, 2);
        QCOMPARE(ui().TNScript->toPlainText(), QStringLiteral("killall -9 enigma\n"));
        QVERIFY(ui().RunTN2->isEnabled());
        // With the session down the run shows the box and sends nothing.
        ui().RunTN2->click();
        QCOMPARE(m_answers->takeBoxes(), QStringList({telnetDown}));
        choose(ui().TNScriptListe, 1);
        // Empty has no lines to send, so choosing it disables the button that Restart had enabled.
        QVERIFY(!ui().RunTN2->isEnabled());
    }

    void standardRunWithTelnetDownSaysSo() {
        clickTelnetItem(2);
        // A disabled button ignores click(), so it is enabled by hand to reach the run's own check
        // of the session.
        ui().RunTN->setEnabled(true);
        ui().RunTN->click();
        // This page writes the message into its memo and shows no box, whereas the run of a user
        // script does; an additional box would fail in cleanup.
        QCOMPARE(ui().MemoTN->toPlainText(), QStringLiteral("Telnet not connected!"));
        ui().RunTN->setEnabled(false);
    }

    // Starts with Backup, Empty and Restart in the chooser. The refused question must leave all
    // three.
    void deleteShowsTheFirstRemainingScript() {
        choose(ui().CfgScriptListe2, 2);
        m_answers->answerBox(QMessageBox::No);
        ui().CfgScriptDel->click();
        QCOMPARE(m_answers->takeBoxes(), QStringList({"Frage:: Script wirklich löschen?"}));
        QCOMPARE(items(ui().CfgScriptListe2).size(), 3);

        // Each pass deletes the first entry and names the one expected to move up: deleting Backup
        // shows Empty, and deleting Empty shows Restart.
        for (const char *remaining : {"Empty", "Restart"}) {
            choose(ui().CfgScriptListe2, 0);
            m_answers->answerBox(QMessageBox::Yes);
            ui().CfgScriptDel->click();
            // The question is the one already checked above; it is only taken so that cleanup
            // finds the list empty.
            m_answers->takeBoxes();
            QCOMPARE(ui().CfgScriptListe2->currentText(), QString::fromLatin1(remaining));
        }
        QCOMPARE(items(ui().CfgScriptListe2), QStringList({"Restart"}));
        QCOMPARE(ui().CfgScript2->toPlainText(), QStringLiteral("killall -9 enigma\n"));
        QVERIFY(!scriptsFile().contains("[Backup]"));
        // The index entry has to go as well. Empty never had a section, so this entry was its only
        // trace in the file.
        QVERIFY(!scriptsFile().contains("Empty="));

        // With no user script left the question still comes; Yes only empties the editor.
        m_answers->answerBox(QMessageBox::Yes);
        ui().CfgScriptDel->click();
        m_answers->takeBoxes();
        // Taken after the last script is gone, so the comparison shows that a further Yes writes
        // nothing.
        const QByteArray before = scriptsFile();
        m_answers->answerBox(QMessageBox::Yes);
        ui().CfgScriptDel->click();
        QCOMPARE(m_answers->takeBoxes(), QStringList({"Frage:: Script wirklich löschen?"}));
        QCOMPARE(ui().CfgScriptListe2->count(), 0);
        QCOMPARE(scriptsFile(), before);
    }

    void imageChooserTakesTheChosenFile() {
        // The pattern list also admits the full name root.cramfs, which the label does not
        // mention, and the test chooses that very file.
        QCOMPARE(Form1->OpenDialogImg->Filter,
                 QStringLiteral("Image-Datein (*.img,*.bin)|*.img;*.bin;root.cramfs"));
        const QString image = m_files.filePath(QStringLiteral("root.cramfs"));
        QVERIFY(writeFile(image, QByteArray()));
        // The name typed below has no folder, so the dialog must start in the right one.
        Form1->OpenDialogImg->InitialDir = m_files.path();
        m_answers->fillDialog([](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            // Typed, as selectFile leaves a focused name field alone.
            files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("root.cramfs"));
            // QFileDialog declares accept protected while QDialog has it public. The call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog *>(files)->accept();
        });
        ui().GetImgFile->click();
        QTRY_COMPARE(ui().ImgFile->text(), image);
    }

    // FTP is down throughout, yet the first two runs report the image, so the image checks come
    // before the connection check.
    void flashUpdateChecks() {
        ui().ToolsMemo->clear();
        ui().ImgFile->setText(QString());
        ui().RunUpdate->click();
        QCOMPARE(m_answers->takeBoxes(), QStringList({"Hinweis: Keine Image-Datei ausgewählt!"}));
        // A missing choice is answered by a box alone; the heading goes into the memo only once a
        // file is named.
        QCOMPARE(ui().ToolsMemo->toPlainText(), QString());

        const QString missing = m_files.filePath(QStringLiteral("none.img"));
        ui().ImgFile->setText(missing);
        ui().RunUpdate->click();
        QCOMPARE(toolsLines(), QStringList({QStringLiteral("Imageupdate:"),
                                            QStringLiteral("File '%1' not found!").arg(missing)}));

        const QString image = m_files.filePath(QStringLiteral("update.img"));
        // An empty file will do, since the run is refused before anything reads it.
        QVERIFY(writeFile(image, QByteArray()));
        ui().ImgFile->setText(image);
        ui().RunUpdate->click();
        // The memo is not cleared between runs, so the first two lines belong to the run before
        // and are skipped.
        QCOMPARE(toolsLines().mid(2),
                 QStringList({QStringLiteral("Imageupdate:"),
                              QStringLiteral("FTP nicht verbunden! In der Konfiguration Reconnect "
                                             "ausführen!")}));
    }

    void dreamFlashChecks() {
        ui().ToolsMemo->clear();
        // The ticked USB image is what the refusal below depends on. It comes first although the
        // folder is empty too.
        ui().ImgUSB->setChecked(true);
        ui().DFPath->setText(QString());
        // Enabled by hand, because a click on a disabled button would do nothing and the checks
        // would not run.
        ui().RunInstDF->setEnabled(true);
        ui().RunInstDF->click();
        QCOMPARE(m_answers->takeBoxes(),
                 QStringList({"Hinweis: Auf der Dreambox muss das Image im Flash aktiv sein!"}));
        ui().ImgUSB->setChecked(false);
        ui().RunInstDF->click();
        QCOMPARE(m_answers->takeBoxes(), QStringList({"Hinweis: Kein Verzeichnis ausgewählt!"}));
        QCOMPARE(ui().ToolsMemo->toPlainText(), QString());

        QDir folder(m_files.path());
        // Two of the three needed files exist, so the message must name the third one and not just
        // say that something is missing.
        for (const char *name : {"tools.tar.gz", "flash_setup.so"}) {
            QVERIFY(writeFile(folder.filePath(QString::fromLatin1(name)), QByteArray()));
        }
        ui().DFPath->setText(m_files.path());
        ui().RunInstDF->click();
        QCOMPARE(toolsLines(),
                 QStringList({"Install DreamFlash:", "Datei 'flash_setup.cfg' nicht gefunden!"}));
        // With the configuration file in place, even an empty one, the checks move on to the
        // sessions; telnet is reported before FTP although both are down.
        QFile config(folder.filePath(QStringLiteral("flash_setup.cfg")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.close();
        // The telnet session is needed whatever the option.
        ui().DFOPT0->setChecked(true);
        ui().RunInstDF->click();
        QCOMPARE(toolsLines().mid(2),
                 QStringList({"Install DreamFlash:", "Telnet nicht verbunden! In der "
                                                     "Konfiguration Reconnect ausführen!"}));
    }

    // The last test: the window goes, and with it the changed editor text.
    void changedEditorTextIsStoredAtExit() {
        // Script 3 is MOUNT HDD, which has had no section so far, so the typed line becomes its
        // whole content.
        choose(ui().CfgScriptListe1, 3);
        focus(ui().CfgScript1);
        QTRY_VERIFY(ui().CfgScript1->hasFocus());
        QTest::keyClicks(ui().CfgScript1, QStringLiteral("mount /dev/hda1 /hdd"));
        // The focus is still in the editor here, so leaving it has not stored the text. The
        // window's exit stores changed scripts itself, and without that step the line would be
        // lost.
        destroyWindows();
        // Lines=1 shows that the line was stored without a closing Return.
        QVERIFY(scriptsFile().endsWith("[MOUNT HDD]\r\nLines=1\r\nLine1=mount /dev/hda1 /hdd\r\n"));
    }
};

QTEST_MAIN(ScriptPagesTest)
#include "ScriptPagesTest.moc"
