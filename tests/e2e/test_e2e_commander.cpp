// The FTP commander against the simulated box (tests/box), driven through the
// real main window and its dialogs as a user would; every check looks at the
// box's own folder afterwards. Runs inside the PC namespace of the box; needs
// root.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "Attribute.h"
#include "BoxSession.h"
#include "DCOutBar.h"
#include "Edit.h"
#include "Editor.h"
#include "Entry.h"
#include "LsFileExplorer.h"
#include "ModalAnswers.h"
#include "Overwrite.h"
#include "TestHelpers.h"
#include "TextFile.h"
#include "Unit1.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

#include <sys/stat.h>

namespace {

using namespace boxsession;

// The mask drops the file type and keeps the set-user-ID, set-group-ID and sticky bits beside the
// nine permission bits. A failed stat gives -1, which equals no mode. Links are followed, so a
// link reports its target's mode.
int unixMode(const QString &path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777)
                                                                     : -1;
}

// Uses chmod directly because QFile::setPermissions has no flag for the set-user-ID bit, which
// 04755 needs.
bool setUnixMode(const QString &path, int mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

// How often the box received a command (in any letter case), from this
// offset of its FTP log on.
qsizetype boxCommands(const QString &command, qsizetype from = 0) {
    // The log is read from disk anew at each call. The offset counts characters of the decoded
    // text, so it has to come from boxLog("ftp").size(), not from the size of the file or of the
    // window's own log.
    return boxLog(QStringLiteral("ftp"))
        .mid(from)
        .count(QStringLiteral("command: ") + command, Qt::CaseInsensitive);
}

// Right-click on the first selected row (or below the rows) and pick the item
// from the context menu, as the user does.
void choose(QAction *item) {
    // An item that opens a dialog keeps the final click from returning until the dialog is closed,
    // so callers queue their ModalAnswers before they call this. A check that fails in here ends
    // this helper, not the test function that called it.
    QTreeWidget *list = ui().ListFTP;
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    // Nothing selected: below the rows.
    QPoint where(5, list->viewport()->height() - 5);
    // Goes by the order of the rows, as selectedItems() promises no order.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->isSelected()) {
            where = list->visualItemRect(list->topLevelItem(i)).center();
            break;
        }
    }
    QMenu *menu = Form1->commander->PopupFTP;
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, where);
    // The window system follows a right-click with this event.
    QContextMenuEvent request(QContextMenuEvent::Mouse, where,
                              list->viewport()->mapToGlobal(where));
    // Delivered directly, so the event is handled before the next line; the menu itself may still
    // take a moment to show, which the check below waits for.
    QApplication::sendEvent(list->viewport(), &request);
    QTRY_VERIFY(menu->isVisible());
    // The right-click keeps the selection it was made on.
    QCOMPARE(list->selectedItems().size(), selected.size());
    // A click on a disabled item would do nothing and show up later as a puzzling failure; this
    // names the item at once.
    QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    ModalAnswers::saveScreen(QStringLiteral("menu ") + item->objectName());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
}

// Rename through the list's own edit, ended with Enter.
void renameInList(const QString &from, const QString &to) {
    selectRows({from});
    choose(ui().Rename1);
    QLineEdit *editor = nullptr;
    // The view creates its line edit as a child of the viewport once editing starts, so the search
    // is repeated until it finds one. The inner parentheses mark the assignment as intended.
    QTRY_VERIFY((editor = ui().ListFTP->viewport()->findChild<QLineEdit *>()));
    editor->setText(to);
    // Returns without waiting for the box to answer, so callers have to poll for the new name or
    // for the end of the command.
    QTest::keyClick(editor, Qt::Key_Return);
}

} // namespace

// All tests share one main window, one FTP session and one local folder, set up in initTestCase().
// Each test works in its own folder under /tmp of the box, while the window's FTP log and the
// files in the local pane carry over. Counts of repeated commands are therefore taken as a
// difference or from a remembered offset.
class CommanderE2ETest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<QTemporaryDir> m_pane;
    QString m_boxFolder;

    // Path on the test's side of the box's file system, used to prepare and check files without
    // going through the program. It depends on m_boxFolder, so useBoxFolder() has to come first.
    QString box(const QString &name) const { return QDir(m_boxFolder).filePath(name); }
    QString pane(const QString &name) const { return QDir(m_pane->path()).filePath(name); }

    // A fresh folder of the box, made current in the remote pane.
    void useBoxFolder(const QString &name) {
        // The same folder has two names: a path under TAVREL_BOX_ROOT for the test's own file
        // access, and /tmp/<name> for the FTP session. The caption is compared directly after
        // Cwd(), which has to be finished when it returns.
        m_boxFolder = QDir(boxEnv("TAVREL_BOX_ROOT")).filePath(QStringLiteral("tmp/") + name);
        QVERIFY(QDir().mkpath(m_boxFolder));
        Form1->Ftp1->HostDirName = QStringLiteral("/tmp/") + name;
        Form1->Ftp1->Cwd();
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/tmp/") + name);
    }

    // Writes past the program, so the remote pane doesn't know the file until relist(). The test
    // of a file that grows after its listing relies on this.
    void putOnBox(const QString &name, const QByteArray &content) {
        QVERIFY(writeFile(box(name), content));
    }

    // Callers look up rows right afterwards, so the new listing has to be in when this returns.
    void relist() { Form1->remoteListing->RefreshFTPList(); }

    QStringList selectedLocal() const {
        QStringList names;
        for (int i = 0; i < ui().LocalFTP->itemCount(); ++i) {
            if (ui().LocalFTP->itemSelected(i))
                names << ui().LocalFTP->itemCaption(i);
        }
        return names;
    }

private Q_SLOTS:
    void initTestCase() {
        const QString boxIp = boxEnv("TAVREL_BOX_IP");
        // Skipping here skips all the tests of the class, while cleanupTestCase() still runs.
        if (boxIp.isEmpty())
            QSKIP("needs root and the simulated box (run through tests/box/with-box)");
        m_config = std::make_unique<QTemporaryDir>();
        m_pane = std::make_unique<QTemporaryDir>();
        // The extra line lands in the Network section, as the last one written there, and makes
        // the temporary folder the local pane's starting folder.
        writeBoxSettings(*m_config, QStringLiteral("LastPath=%1\n").arg(m_pane->path()));
        createWindows();
        Form1->show();
        // The session alone isn't enough: "hdd" in the remote pane shows that the first listing
        // has arrived too.
        QTRY_VERIFY_WITH_TIMEOUT(Form1->FtpConnected && remoteNames().contains("hdd"), slow);
        // To the commander through the navigation bar, as a user goes there.
        TDCOutBar *bar = ui().OutBar1;
        bar->setCurrentIndex(3);
        Form1->navigation->OutBar1ButtonClick(bar, 0, bar->groupList(3)->item(0)->text());
        QVERIFY(ui().ListFTP->isVisible() && ui().ListFTP->isEnabled());
        QVERIFY(ui().FTPUpload->isEnabled() && ui().FTPDownload->isEnabled());
    }

    // Also runs after a failed test, so the picture shows the state in which it stopped.
    void cleanup() { ModalAnswers::saveScreen(QTest::currentTestFunction()); }

    void cleanupTestCase() {
        // Without a box, initTestCase() skips before any window is created, and there is nothing
        // to destroy.
        if (Form1)
            destroyWindows();
    }

    // The answers are traced by file: a.txt is new and raises no question, b.txt gets OK, c.txt
    // meets C.TXT and gets No, d.txt gets the button for all, and e.txt then goes up unasked. That
    // makes three dialogs for five files.
    void uploadBatchAsksForFilesOnTheBoxWithoutRegardToCase() {
        useBoxFolder(QStringLiteral("upload"));
        for (const char *name : {"b.txt", "C.TXT", "d.txt", "e.txt"})
            putOnBox(QLatin1String(name), "old");
        relist();
        for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
            QVERIFY(writeFile(pane(QLatin1String(name)), QByteArray("new ") + name));
        QVERIFY(QDir(m_pane->path()).mkdir(QStringLiteral("folder")));
        // The folder is selected along with the files to show that an upload passes over it
        // without a message.
        selectLocal({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "folder"});

        ModalAnswers answers;
        answers.click(QStringLiteral("OKBtn"))
            .then([](QWidget *) {
                QCOMPARE(OverwriteDlg->Datei->text(), QStringLiteral("c.txt"));
                QCOMPARE(OverwriteDlg->Label2->text(),
                         QStringLiteral("existiert bereits!  Überschreiben?"));
                OverwriteDlg->CancelBtn->click();
            })
            .click(QStringLiteral("AlleBtn"));
        // The log still holds the listings of earlier steps, so their number is taken off the
        // count below.
        const int listings = ftpLog().count(QStringLiteral("> LIST"));
        // The click returns once the whole batch is through, dialogs included, so the answers had
        // to be queued before it and the results can be checked right after.
        ui().FTPUpload->click();

        QCOMPARE(answers.seen().size(), 3);
        QVERIFY(answers.unexpected().isEmpty());
        QCOMPARE(readFile(box("a.txt")), QByteArray("new a.txt"));
        QCOMPARE(readFile(box("b.txt")), QByteArray("new b.txt"));
        QVERIFY(!QFile::exists(box("c.txt")));
        QCOMPARE(readFile(box("C.TXT")), QByteArray("old"));
        QCOMPARE(readFile(box("d.txt")), QByteArray("new d.txt"));
        QCOMPARE(readFile(box("e.txt")), QByteArray("new e.txt"));
        QVERIFY(!QFile::exists(box("folder")));
        // Answered No: still selected, and no listing for it.
        QCOMPARE(selectedLocal(), QStringList{QStringLiteral("c.txt")});
        // One listing more than the four files that went up: a.txt, b.txt, d.txt and e.txt.
        QCOMPARE(ftpLog().count(QStringLiteral("> LIST")) - listings, 5);
        QVERIFY(remoteNames().contains(QStringLiteral("a.txt")));
        QVERIFY(!ui().FTPProgress->isVisible() && !ui().FTPInfo->isVisible());
        // The local folder is shared by the tests, so the subfolder is removed before the next
        // ones use it.
        QDir(pane(QStringLiteral("folder"))).removeRecursively();
    }

    void downloadBatchFetchesFilesByteForByteAndRefusesFolders() {
        useBoxFolder(QStringLiteral("download"));
        // Random bytes contain line ends, zeros and bytes above 127, so a transfer that converted
        // text would change them and fail the comparison.
        const QByteArray big = randomBytes(300000);
        putOnBox(QStringLiteral("big.bin"), big);
        putOnBox(QStringLiteral("small.txt"), "box text\n");
        QVERIFY(QDir().mkpath(box(QStringLiteral("sub"))));
        relist();
        QVERIFY(writeFile(pane(QStringLiteral("small.txt")), "local text"));
        selectRows({"sub", "big.bin", "small.txt"});

        ModalAnswers answers;
        // The message box belongs to the folder, the OK to the question about small.txt, which
        // already exists locally with another text. Nothing is asked for big.bin.
        answers.answerBox(QMessageBox::Ok).click(QStringLiteral("OKBtn"));
        const int listings = ftpLog().count(QStringLiteral("> LIST"));
        ui().FTPDownload->click();

        QCOMPARE(
            answers.seen().at(0),
            QStringLiteral("Hinweis: Keine Verzeichnisse! (Noch nicht)!\nNo directorys. Later..."));
        QCOMPARE(answers.seen().size(), 2);
        QCOMPARE(readFile(pane(QStringLiteral("big.bin"))), big);
        QCOMPARE(readFile(pane(QStringLiteral("small.txt"))), QByteArray("box text\n"));
        // A download changes nothing on the box, so the remote pane isn't listed again.
        QCOMPARE(ftpLog().count(QStringLiteral("> LIST")), listings);
        // What was refused stays selected and what was fetched is deselected, so the selection
        // shows what is left to do.
        QVERIFY(row(QStringLiteral("sub"))->isSelected());
        QVERIFY(!row(QStringLiteral("big.bin"))->isSelected());
        QVERIFY(!ui().FTPProgress->isVisible());
    }

    void renameDeleteAndNewFolderChangeTheBoxsFolder() {
        useBoxFolder(QStringLiteral("manage"));
        for (const char *name : {"old.txt", "d1", "d2", "d3"})
            putOnBox(QLatin1String(name), "x");
        relist();

        renameInList(QStringLiteral("old.txt"), QStringLiteral("new name.txt"));
        // The rename runs on after the edit is closed, so both the box's folder and the new row
        // are polled for. Once the new name is there, the old one can be checked without waiting.
        QTRY_VERIFY(QFile::exists(box("new name.txt")));
        QTRY_VERIFY(row(QStringLiteral("new name.txt")));
        QVERIFY(!QFile::exists(box("old.txt")));

        ModalAnswers answers;
        // One answer per question: OK for d1, No for d2, and the button for all at d3, which also
        // covers "new name.txt". Four rows thus raise three dialogs, and d2 alone is left.
        answers
            .then([](QWidget *) {
                QCOMPARE(OverwriteDlg->Label2->text(),
                         QStringLiteral("wird gelöscht!  Sind Sie sicher?"));
                OverwriteDlg->OKBtn->click();
            })
            .click(QStringLiteral("CancelBtn"))
            .click(QStringLiteral("AlleBtn"));
        selectRows({"d1", "d2", "d3", "new name.txt"});
        const int listings = ftpLog().count(QStringLiteral("> LIST"));
        choose(ui().Delete1);
        QCOMPARE(answers.seen().size(), 3);
        QVERIFY(!QFile::exists(box("d1")));
        QVERIFY(QFile::exists(box("d2")));
        QVERIFY(!QFile::exists(box("d3")));
        QVERIFY(!QFile::exists(box("new name.txt")));
        // Deleting lists the folder once for the whole batch, unlike the upload, which lists more
        // often.
        QCOMPARE(ftpLog().count(QStringLiteral("> LIST")) - listings, 1);
        QCOMPARE(remoteNames(), QStringList{QStringLiteral("d2")});

        answers.then([](QWidget *) {
            QCOMPARE(EditDlg->Label1->text(), QStringLiteral("Neues Verzeichnis:"));
            QTest::keyClicks(EditDlg->Edit1, QStringLiteral("made"));
            QTest::keyClick(EditDlg->Edit1, Qt::Key_Return);
        });
        choose(ui().NewFolder1);
        QVERIFY(QFileInfo(box("made")).isDir());
        // The folder comes before the file although "d2" sorts before "made" by name.
        QCOMPARE(remoteNames(), (QStringList{QStringLiteral("made"), QStringLiteral("d2")}));
        QVERIFY(answers.unexpected().isEmpty());
    }

    // Names in Latin-1 bytes, as older images write them: entered,
    // downloaded, renamed and deleted with the bytes the box listed, shown
    // read as Latin-1.
    void namesInLatin1KeepTheBoxsBytes() {
        useBoxFolder(QStringLiteral("latin"));
        // Built as bytes because \xe4 on its own isn't valid UTF-8 and would not survive a path
        // made from a QString.
        const QByteArray folder = QFile::encodeName(m_boxFolder) + "/Ordner \xe4/";
        QVERIFY(makeFolderAtBytes(folder.chopped(1)));
        // Octal escapes end after three digits. Written as \xdf, the escape would take the
        // following "e" as another hex digit.
        QVERIFY(writeFileAtBytes(folder + "Gr\374\337e.ts", "latin one"));
        QVERIFY(writeFileAtBytes(folder + "zwei \xe9.txt", "two"));
        relist();

        QTreeWidget *list = ui().ListFTP;
        const QPoint where = list->visualItemRect(row(QStringLiteral("Ordner ä"))).center();
        doubleClick(list->viewport(), where);
        QTRY_COMPARE(ui().FTPCurDir->caption(), QStringLiteral("/tmp/latin/Ordner ä"));
        QTRY_COMPARE(remoteNames(), (QStringList{"Grüße.ts", "zwei é.txt"}));
        QVERIFY(ftpLog().contains(QStringLiteral("Moved to: /tmp/latin/Ordner ä")));

        selectRows({"Grüße.ts"});
        ui().FTPDownload->click();
        QCOMPARE(readFile(pane(QStringLiteral("Grüße.ts"))), QByteArray("latin one"));
        QVERIFY(ftpLog().contains(QStringLiteral("> RETR Grüße.ts")));

        // The copy goes back onto the file it came from, after the question.
        QVERIFY(writeFile(pane(QStringLiteral("Grüße.ts")), "changed"));
        // The file was changed behind the pane's back, so the pane reads the folder again before
        // the file is selected.
        ui().LocalFTP->refresh();
        selectLocal({"Grüße.ts"});
        {
            // The block ends this set of answers before the next ModalAnswers is created further
            // down, so two never wait for dialogs at the same time.
            ModalAnswers overwrite;
            overwrite.then([](QWidget *) {
                QCOMPARE(OverwriteDlg->Datei->text(), QStringLiteral("Grüße.ts"));
                OverwriteDlg->OKBtn->click();
            });
            ui().FTPUpload->click();
            QCOMPARE(overwrite.seen().size(), 1);
        }
        QCOMPARE(readFileAtBytes(folder + "Gr\374\337e.ts"), QByteArray("changed"));
        // A name sent as UTF-8 would have made a second file beside the listed one. The literal is
        // split so that \x9f doesn't take in the "e".
        QVERIFY(!existsAtBytes(folder + "Gr\xc3\xbc\xc3\x9f"
                                        "e.ts"));

        renameInList(QStringLiteral("zwei é.txt"), QStringLiteral("drei é.txt"));
        // The old name goes out with its listed byte E9, but the new one was typed and no listing
        // gives bytes for it: it arrives as UTF-8, where é is C3 A9. The pane shows both forms as
        // the same letter.
        QTRY_VERIFY(existsAtBytes(folder + "drei \xc3\xa9.txt"));
        QVERIFY(!existsAtBytes(folder + "zwei \xe9.txt"));
        QTRY_VERIFY(row(QStringLiteral("drei é.txt")));

        ModalAnswers answers;
        answers.then([](QWidget *) {
            QCOMPARE(OverwriteDlg->Datei->text(), QStringLiteral("Grüße.ts"));
            OverwriteDlg->OKBtn->click();
        });
        selectRows({"Grüße.ts"});
        choose(ui().Delete1);
        QVERIFY(!existsAtBytes(folder + "Gr\374\337e.ts"));
        QCOMPARE(readFileAtBytes(folder + "drei \xc3\xa9.txt"), QByteArray("two"));
        QCOMPARE(remoteNames(), QStringList{QStringLiteral("drei é.txt")});
        QVERIFY(answers.unexpected().isEmpty());
    }

    void permissionsChangeTheFilesMode() {
        useBoxFolder(QStringLiteral("modes"));
        putOnBox(QStringLiteral("run.sh"), "#!/bin/sh\n");
        // Sets 644 explicitly, since the mode of a newly written file depends on the umask of the
        // test run.
        QVERIFY(QFile::setPermissions(box("run.sh"), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ReadGroup | QFile::ReadOther));
        relist();
        QCOMPARE(row(QStringLiteral("run.sh"))->text(2), QStringLiteral("644"));
        ModalAnswers answers;
        // The three clicks together turn 644 into 750: the owner gains execute (6+1=7), the group
        // gains execute (4+1=5) and the others lose read (4-4=0).
        answers.then([](QWidget *) {
            AttributeDlg->A1->click();
            AttributeDlg->B1->click();
            AttributeDlg->C4->click();
            QCOMPARE(AttributeDlg->Panel1->text(), QStringLiteral("750"));
            AttributeDlg->OKBtn->click();
        });
        selectRows({"run.sh"});
        choose(ui().Attributes1);
        // The mode is checked in the box's folder, then in the pane's row, then as the command
        // that was sent, so a row that merely shows the wish would not pass.
        QCOMPARE(unixMode(box("run.sh")), 0750);
        QCOMPARE(row(QStringLiteral("run.sh"))->text(2), QStringLiteral("750"));
        QVERIFY(ftpLog().contains(QStringLiteral("> SITE chmod 750 run.sh")));
    }

    // Seen on the box: OK without a change sends nothing, a change keeps the
    // set-user-ID bit, and a link's own 777 never reaches its target.
    void permissionsKeepWhatTheUserDidNotChange() {
        useBoxFolder(QStringLiteral("special"));
        putOnBox(QStringLiteral("su"), "#!/bin/sh\n");
        QVERIFY(setUnixMode(box(QStringLiteral("su")), 04755));
        putOnBox(QStringLiteral("target.sh"), "t");
        QVERIFY(setUnixMode(box(QStringLiteral("target.sh")), 0755));
        // The link's target is a relative name, so it leads to target.sh in the same folder for
        // the box as well as for the test.
        QVERIFY(QFile::link(QStringLiteral("target.sh"), box(QStringLiteral("lnk"))));
        relist();
        const qsizetype logStart = boxLog(QStringLiteral("ftp")).size();

        ModalAnswers answers;
        // The first dialog is closed with OK and no change, the second after one change. The count
        // of SITE CHMOD below goes from 0 to 1 accordingly.
        answers.click(QStringLiteral("OKBtn")).then([](QWidget *) {
            AttributeDlg->A4->click();
            AttributeDlg->OKBtn->click();
        });
        selectRows({"su"});
        choose(ui().Attributes1);
        QCOMPARE(boxCommands(QStringLiteral("SITE CHMOD"), logStart), 0);
        selectRows({"su"});
        choose(ui().Attributes1);
        QCOMPARE(boxCommands(QStringLiteral("SITE CHMOD"), logStart), 1);
        // From 04755 the owner's read bit goes (7-4=3), which gives 04355 with the set-user-ID bit
        // 04000 still there. Sending the three digits 355 alone could have cleared it.
        QCOMPARE(unixMode(box(QStringLiteral("su"))), 04355);
        // The column shows the nine permission bits alone, so the leading 4 doesn't appear.
        QCOMPARE(row(QStringLiteral("su"))->text(2), QStringLiteral("355"));

        selectRows({"lnk"});
        // Asks for the menu directly instead of through choose(), which insists on an enabled
        // item; here the item has to be disabled.
        Q_EMIT ui().ListFTP->customContextMenuRequested(
            ui().ListFTP->visualItemRect(row(QStringLiteral("lnk"))).center());
        QTRY_VERIFY(Form1->commander->PopupFTP->isVisible());
        QVERIFY(!ui().Attributes1->isEnabled());
        Form1->commander->PopupFTP->close();
        QCOMPARE(unixMode(box(QStringLiteral("target.sh"))), 0755);
        QCOMPARE(answers.seen().size(), 2);
        QVERIFY(answers.unexpected().isEmpty());
    }

    // A file larger than the editor takes is not fetched when its size is
    // known (the box's answer to SIZE, else the listing); when neither tells
    // the truth, its transfer is stopped once past the limit.
    void viewRefusesFilesTooLargeForTheEditor() {
        useBoxFolder(QStringLiteral("large"));
        // One byte over the limit is the smallest size that has to be refused.
        const QByteArray large(TextFileByteLimit + 1, 'x');
        putOnBox(QStringLiteral("large.txt"), large);
        putOnBox(QStringLiteral("grows.txt"), "small");
        relist();
        const QString tooLarge = QStringLiteral("zu groß für den Editor");
        // Two logs are watched, the box's own and the window's, and each needs its own starting
        // offset.
        const qsizetype logStart = boxLog(QStringLiteral("ftp")).size();
        const qsizetype memoStart = ftpLog().size();

        ModalAnswers answers;
        answers.answerBox(QMessageBox::Ok).answerBox(QMessageBox::Ok).answerBox(QMessageBox::Ok);
        selectRows({"large.txt"});
        choose(ui().FTPView1);
        QVERIFY(ftpLog().mid(memoStart).contains(QStringLiteral("> SIZE large.txt")));
        // With SIZE refused, the size from the listing has to do; it was read while large.txt
        // already had its full length, so this attempt must stop before RETR too.
        setBoxFaults(QStringLiteral(R"({"refuse": {"SIZE": "550 Not a plain file."}})"));
        selectRows({"large.txt"});
        choose(ui().FTPEdit1);
        QCOMPARE(boxCommands(QStringLiteral("RETR"), logStart), 0);
        QVERIFY(!ftpLog().mid(memoStart).contains(QStringLiteral("> RETR")));

        // Grown since the listing said 5 bytes, and the box tells no size.
        putOnBox(QStringLiteral("grows.txt"), large + large);
        selectRows({"grows.txt"});
        choose(ui().FTPView1);
        // Switched off before the comparisons, because a failing one leaves the function and the
        // fault would then reach the later tests.
        setBoxFaults(QString());
        QCOMPARE(answers.seen().size(), 3);
        for (const QString &seen : answers.seen())
            QVERIFY2(seen.contains(tooLarge), qPrintable(seen));
        // Of the three attempts, grows.txt alone was requested, as its listed size of 5 bytes
        // looked harmless. The abort then shows that the transfer was stopped on its way.
        QCOMPARE(boxCommands(QStringLiteral("RETR"), logStart), 1);
        QVERIFY(ftpLog().mid(memoStart).contains(QStringLiteral("> RETR grows.txt")));
        QVERIFY(ftpLog().mid(memoStart).contains(QStringLiteral("Abort requested")));
        // No temporary copy may remain in the program folder, not even from the transfer that was
        // broken off.
        QCOMPARE(QDir(AppPath).entryList({QStringLiteral("view-*")}, QDir::Files), QStringList());
        QVERIFY(answers.unexpected().isEmpty());
    }

    void viewAndEditRoundTripKeepTheFilesLineEnds() {
        useBoxFolder(QStringLiteral("edit"));
        putOnBox(QStringLiteral("start.sh"), "#!/bin/sh\necho a\n");
        relist();
        selectRows({"start.sh"});

        ModalAnswers answers;
        // The viewer is modal, so its contents are checked from inside the answer, and the answer
        // has to close it for choose() to return.
        answers.then([](QWidget *window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("Datei Viewer > start.sh"));
            QCOMPARE(EditorFrm->Memo1->toPlainText(), QStringLiteral("#!/bin/sh\necho a\n"));
            QVERIFY(EditorFrm->Memo1->isReadOnly());
            window->close();
        });
        choose(ui().FTPView1);
        QCOMPARE(answers.seen().size(), 1);

        answers
            .then([](QWidget *) {
                // The text ends with a line end, so the cursor lands on an empty last line and
                // "echo b" becomes a line of its own.
                EditorFrm->Memo1->moveCursor(QTextCursor::End);
                QTest::keyClicks(EditorFrm->Memo1, QStringLiteral("echo b"));
                QTest::keyClick(EditorFrm->Memo1, Qt::Key_Return);
                EditorFrm->Speichern1->trigger();
            })
            .answerBox(QMessageBox::Yes);
        choose(ui().FTPEdit1);
        // The list of dialogs seen goes on from the viewer: index 0 is the viewer, 1 the editor
        // and 2 the question whether to replace the file.
        QCOMPARE(answers.seen().at(2), QStringLiteral("Frage:: start.sh wirklich ersetzen?"));
        // The Return typed in the editor reaches the box as a single \n, like the line ends
        // already in the file.
        QCOMPARE(readFile(box("start.sh")), QByteArray("#!/bin/sh\necho a\necho b\n"));
        QCOMPARE(QDir(AppPath).entryList({QStringLiteral("view-*")}, QDir::Files), QStringList());
        QVERIFY(answers.unexpected().isEmpty());
    }

    void refusalsShowTheBoxsState() {
        useBoxFolder(QStringLiteral("locked"));
        putOnBox(QStringLiteral("keep.txt"), "k");
        QVERIFY(QFile::setPermissions(box("keep.txt"), QFile::ReadOwner | QFile::WriteOwner));
        relist();
        QVERIFY(writeFile(pane(QStringLiteral("up.txt")), "u"));
        setBoxFaults(QStringLiteral(R"({"readonly": ["/tmp/locked"]})"));

        renameInList(QStringLiteral("keep.txt"), QStringLiteral("moved.txt"));
        QTRY_VERIFY(ftpLog().contains(QStringLiteral("> RNFR keep.txt")));
        // The next command has to wait until the refused rename is over. The row must then carry
        // its old name again, not the one typed.
        QTRY_VERIFY(!Form1->Ftp1->busy());
        QVERIFY(row(QStringLiteral("keep.txt")));

        ModalAnswers answers;
        // Queued in the order of the actions below: attributes, delete, new folder. The rename
        // before them and the upload after them need no dialog.
        answers
            .then([](QWidget *) {
                AttributeDlg->C4->click();
                AttributeDlg->OKBtn->click();
            })
            .click(QStringLiteral("OKBtn"))
            .then([](QWidget *) {
                EditDlg->Edit1->setText(QStringLiteral("newdir"));
                EditDlg->OKBtn->click();
            });
        selectRows({"keep.txt"});
        choose(ui().Attributes1);
        // The row keeps the mode the box still has, not the one chosen in the dialog.
        QCOMPARE(row(QStringLiteral("keep.txt"))->text(2), QStringLiteral("600"));
        selectRows({"keep.txt"});
        choose(ui().Delete1);
        choose(ui().NewFolder1);
        selectLocal({"up.txt"});
        ui().FTPUpload->click();
        setBoxFaults(QString());

        // One refusal for each of the five actions: rename, change of mode, delete, new folder and
        // upload.
        QCOMPARE(ftpLog().count(QStringLiteral("< 550 Permission denied.")), 5);
        QCOMPARE(readFile(box("keep.txt")), QByteArray("k"));
        QCOMPARE(unixMode(box("keep.txt")), 0600);
        QCOMPARE(remoteNames(), QStringList{QStringLiteral("keep.txt")});
        QVERIFY(!QFile::exists(box("up.txt")));
        QVERIFY(ftpLog().contains(QStringLiteral("Upload canceled!")));
        QVERIFY(answers.unexpected().isEmpty());
    }

    // The box ends a file's data early and reports success: only the size it
    // announced tells.
    void cutDownloadsAreNeitherKeptNorShownAsWhole() {
        useBoxFolder(QStringLiteral("cut"));
        putOnBox(QStringLiteral("a-big.bin"), randomBytes(300000));
        putOnBox(QStringLiteral("b-small.txt"), "small\n");
        relist();
        // The cut comes after 200000 bytes, so it hits the file of 300000 bytes and leaves the 6
        // bytes of b-small.txt whole.
        setBoxFaults(QStringLiteral(R"({"retr_cut_after": 200000})"));
        const qsizetype logStart = ftpLog().size();
        selectRows({"a-big.bin", "b-small.txt"});
        ui().FTPDownload->click();

        const QString log = ftpLog().mid(logStart);
        QVERIFY(log.contains(
            QStringLiteral("Download of a-big.bin incomplete: 200000 of 300000 bytes arrived\n"
                           "Download canceled!")));
        // The pattern ends in a star so that a partial file kept under a longer name would be
        // found as well.
        QCOMPARE(QDir(m_pane->path()).entryList({QStringLiteral("a-big.bin*")}), QStringList());
        // The file after the cut one still arrives, so one failure doesn't end the batch.
        QCOMPARE(readFile(pane(QStringLiteral("b-small.txt"))), QByteArray("small\n"));

        ModalAnswers answers;
        answers.answerBox(QMessageBox::Ok);
        selectRows({"a-big.bin"});
        choose(ui().FTPView1);
        setBoxFaults(QString());
        QCOMPARE(answers.seen().size(), 1);
        QVERIFY(answers.seen().at(0).contains(QStringLiteral("nicht vollständig")));
        QCOMPARE(QDir(AppPath).entryList({QStringLiteral("view-*")}, QDir::Files), QStringList());
    }

    void failedTransfersAreNeitherShownNorSentAsWhole() {
        useBoxFolder(QStringLiteral("faults"));
        putOnBox(QStringLiteral("conf"), "a=1\n");
        relist();
        selectRows({"conf"});

        // The box refuses the file: no editor, no copy of it on the PC.
        setBoxFaults(QStringLiteral(R"({"refuse": {"RETR": "550 Not now."}})"));
        ModalAnswers answers;
        answers.answerBox(QMessageBox::Ok);
        choose(ui().FTPEdit1);
        QCOMPARE(answers.seen().size(), 1);
        QVERIFY(answers.seen().at(0).contains(QStringLiteral("nicht vollständig")));
        // The row is still selected from above, and RETR is still refused, so the plain download
        // meets the same fault as the editor did.
        ui().FTPDownload->click();
        QVERIFY(ftpLog().contains(QStringLiteral("Download canceled!")));
        QVERIFY(!QFile::exists(pane(QStringLiteral("conf"))));

        // The box takes the file but not the changed one: the text is kept.
        setBoxFaults(QString());
        selectRows({"conf"});
        answers
            .then([](QWidget *) {
                EditorFrm->Memo1->moveCursor(QTextCursor::End);
                QTest::keyClicks(EditorFrm->Memo1, QStringLiteral("b=2"));
                // Set from inside the editor, when the file has already been fetched, so that the
                // fault hits the saving alone.
                setBoxFaults(QStringLiteral(R"({"refuse": {"STOR": "552 Disc full."}})"));
                EditorFrm->Speichern1->trigger();
            })
            .answerBox(QMessageBox::Yes)
            .answerBox(QMessageBox::Ok);
        choose(ui().FTPEdit1);
        setBoxFaults(QString());
        // Counts from the start of the test: the message about the refused fetch, the editor, the
        // question whether to replace, and the message about the failed upload.
        QCOMPARE(answers.seen().size(), 4);
        QCOMPARE(readFile(box("conf")), QByteArray("a=1\n"));
        const QStringList kept = QDir(AppPath).entryList({QStringLiteral("view-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        // The message ends with the full path of the kept copy, so the user can find the text that
        // the box didn't take.
        QVERIFY(answers.seen().at(3).endsWith(AppPath + kept.first()));
        // The copy holds the edited text exactly, without a final line end, since none was typed
        // after "b=2".
        QCOMPARE(readFile(AppPath + kept.first()), QByteArray("a=1\nb=2"));
        QVERIFY(answers.unexpected().isEmpty());
    }
};

QTEST_MAIN(CommanderE2ETest)
#include "test_e2e_commander.moc"
