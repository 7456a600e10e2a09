// The commander and the remote editing on the real main window against a
// local FTP server: the context menu, names from the listing that would leave
// the local folder, permissions as the box has them, the rename gesture,
// refusals shown as the box's state, the edited text kept when it cannot go
// back, and one operation at a time.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "Attribute.h"
#include "Editor.h"
#include "Entry.h"
#include "FtpTestServer.h"
#include "LsFileExplorer.h"
#include "ModalAnswers.h"
#include "SessionGuard.h"
#include "SiLang.h"
#include "TestHelpers.h"
#include "Unit1.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

#include <sys/stat.h>

namespace {

// A row as the box's listing gives it, without asking the server.
void addListedRow(const char *mode, const QString &name) {
    // The two-argument form of arg fills both places in one pass, so a percent sign in the name is
    // not taken for another placeholder.
    Form1->remoteListing->Ftp1DisplayFile(
        nullptr, QStringLiteral("%1    1 root     root            5 Dec 21 13:07 %2")
                     .arg(QLatin1String(mode), name));
}

// The permission bits with set-user-ID, set-group-ID and sticky, which QFile::permissions does not
// report, or -1 if the file cannot be read. stat follows links, so a link's path gives its
// target's mode.
int unixMode(const QString &path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777)
                                                                     : -1;
}

// Goes to chmod directly because QFile::setPermissions has no flags for the special bits that some
// tests need.
bool setUnixMode(const QString &path, int mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

// The editing's local copies, found by their name pattern. An empty list shows that an attempt
// left nothing behind.
QStringList workingCopies() {
    return QDir(AppPath).entryList({QStringLiteral("view-*")}, QDir::Files);
}

} // namespace

// The slots drive the global Form1 that init creates anew for each test. A test puts files into
// the server's folder, connects, marks rows and calls the commander's handlers, then compares the
// log, the rows and the files on both sides. Handlers that open a dialog return after it is
// closed, so the answers are queued beforehand.
class CommanderTest : public QObject {
    Q_OBJECT

private:
    // Stands in for the user's configuration folder. It outlives cleanup and is replaced by the
    // next init.
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<FtpTestServer> m_server;
    // The parent of the folder the local pane shows. A name that climbs out of the pane by one
    // level lands here, where a test can see it.
    std::unique_ptr<QTemporaryDir> m_local;

    // The listing is fetched at the end, so a file gets its row here if it exists on the server
    // before the call. Rows made by addListedRow are added afterwards.
    void connectForm() {
        TFtpClient *ftp = Form1->Ftp1;
        m_server->prepareClient(*ftp);
        ftp->Connect();
        // Showing the page enables the commander's controls for the session.
        Form1->navigation->PageControlFTPChange(nullptr);
        Form1->remoteListing->RefreshFTPList();
    }

    QString local(const QString &name) const { return QDir(m_local->path()).filePath(name); }

private Q_SLOTS:
    void init() {
        m_config = std::make_unique<QTemporaryDir>();
        // Has to be set before the windows are created, or they would start with the settings of
        // the user who runs the test.
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        m_server = std::make_unique<FtpTestServer>();
        QVERIFY(m_server->running());
        m_local = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_local->path()).mkdir(QStringLiteral("pane")));
        // The local pane starts in its own folder, as the stored settings say.
        const QString settings = m_config->filePath(QStringLiteral("tavrel/tavrel.ini"));
        QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
        QVERIFY(writeFile(settings,
                          "[Network]\nLastPath=" + local(QStringLiteral("pane")).toUtf8() + "\n"));
        createWindows();
        Form1->show();
        // The start goes on in the event loop; text in the protocol shows that it has got that
        // far, and the macro keeps the loop running until then.
        QTRY_VERIFY(!ui().CfgProtokoll->toPlainText().isEmpty());
        // Proves that the stored path was taken. Without it the downloads and uploads below would
        // work in some other folder.
        QCOMPARE(ui().LocalFTP->Directory(), local(QStringLiteral("pane")));
    }

    void cleanup() {
        // An init that stopped early has made no windows. The windows go before the server, so the
        // client is gone when its server ends.
        if (Form1)
            destroyWindows();
        m_server.reset();
    }

    void contextMenuFollowsTheSelection() {
        QCOMPARE(ui().FTPLocalTree->SelectedPath(), ui().LocalFTP->Directory());
        // No connection is made here: listing lines alone fill the list, and the menu's state
        // depends on nothing but the marked rows.
        addListedRow("drwxr-xr-x", QStringLiteral("hdd"));
        for (const char *name : {"a", "b", "c"})
            addListedRow("-rw-r--r--", QString::fromLatin1(name));
        QMenu *menu = Form1->commander->PopupFTP;
        const QList<QAction *> items = menu->actions();
        // Separators count as actions too, which is why the places checked below skip from group
        // to group.
        QCOMPARE(items.size(), 9);
        QCOMPARE(items.at(0), ui().FTPView1);
        QCOMPARE(items.at(4), ui().Delete1);
        QCOMPARE(items.at(8), ui().NewFolder1);
        QVERIFY(items.at(2)->isSeparator() && items.at(5)->isSeparator());

        // The expected state as one digit per item: 001011 means rename, attributes and new folder
        // are enabled. A string makes a failed comparison show the whole row at once.
        struct MenuCase {
            QStringList selected;
            // view, edit, rename, delete, attributes, new folder
            QString enabled;
        };
        const MenuCase cases[] = {
            {{}, QStringLiteral("001011")},
            {{QStringLiteral("a")}, QStringLiteral("111111")},
            {{QStringLiteral("hdd")}, QStringLiteral("001011")},
            {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
             QStringLiteral("000110")},
        };
        for (const MenuCase &c : cases) {
            selectRows(c.selected);
            // Sends the list's own signal in place of a right click, so the real connection to the
            // menu is tested.
            Q_EMIT ui().ListFTP->customContextMenuRequested(QPoint(5, 5));
            QTRY_VERIFY(menu->isVisible());
            QString enabled;
            for (QAction *item : {ui().FTPView1, ui().FTPEdit1, ui().Rename1, ui().Delete1,
                                  ui().Attributes1, ui().NewFolder1})
                enabled += item->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            // Closed before the comparison, because a failing QCOMPARE leaves the function at once
            // and would leave the popup open.
            menu->close();
            QCOMPARE(enabled, c.enabled);
        }
    }

    void downloadRefusesNamesThatLeaveTheLocalFolder() {
        QVERIFY(writeFile(m_server->path(QStringLiteral("ok.txt")), "fine"));
        connectForm();
        // These names are fed in as listing lines, as if the server had sent them. The good file
        // is marked last to show that a refusal does not end the batch.
        addListedRow("-rw-r--r--", QStringLiteral(".."));
        addListedRow("-rw-r--r--", QStringLiteral("../escape.txt"));
        selectRows(
            {QStringLiteral(".."), QStringLiteral("../escape.txt"), QStringLiteral("ok.txt")});
        Form1->commander->FTPDownloadClick(nullptr);

        QCOMPARE(readFile(local(QStringLiteral("pane/ok.txt"))), QByteArray("fine"));
        // This looks at the folder above the pane, where ../escape.txt would have been written.
        // The pane itself is a folder and does not count.
        QCOMPARE(QDir(m_local->path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(ftpLog().count(QStringLiteral("Download refused: ")), 2);
        QVERIFY(ftpLog().contains(QStringLiteral("\"../escape.txt\" is no name inside")));
        // The refusal has to come before the transfer: neither name may reach the server, and the
        // text covers both since both begin with two dots.
        QVERIFY(!ftpLog().contains(QStringLiteral("RETR ..")));
        // A refused row stays marked while a fetched one is unmarked, so the selection shows what
        // is left to do.
        QVERIFY(row(QStringLiteral(".."))->isSelected());
        QVERIFY(!row(QStringLiteral("ok.txt"))->isSelected());
        QVERIFY(!ui().FTPProgress->isVisible());
    }

    void permissionsStartFromTheListedModeAndShowTheBoxsAnswer() {
        const QString path = m_server->path(QStringLiteral("f"));
        QVERIFY(writeFile(path, "x"));
        // Leaves the owner without rights, mode 044. Its leading zero is missing in the list,
        // which is the case where 44 could be mistaken for 644.
        QVERIFY(QFile::setPermissions(path, QFile::ReadGroup | QFile::ReadOther));
        connectForm();
        addListedRow("-rw-r--r--", QStringLiteral("ghost"));
        QCOMPARE(row(QStringLiteral("f"))->text(2), QStringLiteral("44"));

        ModalAnswers answers;
        answers
            .then([](QWidget *) {
                QCOMPARE(AttributeDlg->Panel1->text(), QStringLiteral("044"));
                // The owner starts at 0; read adds 4 and write adds 2, so 044 becomes 644.
                AttributeDlg->A4->click();
                AttributeDlg->A2->click();
                AttributeDlg->OKBtn->click();
            })
            .then([](QWidget *) {
                // The second dialog belongs to the row ghost. Others lose their read bit, and 644
                // becomes 640.
                AttributeDlg->C4->click();
                AttributeDlg->OKBtn->click();
            });
        selectRows({QStringLiteral("f")});
        Form1->commander->Attributes1Click(nullptr);
        QVERIFY(ftpLog().contains(QStringLiteral("> SITE chmod 644 f")));
        QCOMPARE(row(QStringLiteral("f"))->text(2), QStringLiteral("644"));
        QCOMPARE(unixMode(path), 0644);

        // The box refuses: the row keeps the digits the box has.
        selectRows({QStringLiteral("ghost")});
        Form1->commander->Attributes1Click(nullptr);
        QVERIFY(ftpLog().contains(QStringLiteral("> SITE chmod 640 ghost")));
        QCOMPARE(row(QStringLiteral("ghost"))->text(2), QStringLiteral("644"));
        // The client's name fields carry an operation's arguments; a refusal must clear them just
        // as a success does.
        QVERIFY(Form1->Ftp1->LocalFileName.isEmpty());
        QVERIFY(answers.unexpected().isEmpty());
    }

    // The shown digits leave out the set-user-ID, set-group-ID and sticky
    // bits; a change keeps them, OK without a change sends nothing, and a
    // link's own mode is never sent on to its target.
    void permissionsKeepWhatTheUserDidNotChange() {
        QVERIFY(writeFile(m_server->path(QStringLiteral("su")), "x"));
        QVERIFY(setUnixMode(m_server->path(QStringLiteral("su")), 04755));
        QVERIFY(QDir(m_server->root()).mkdir(QStringLiteral("tmp")));
        QVERIFY(setUnixMode(m_server->path(QStringLiteral("tmp")), 01777));
        QVERIFY(writeFile(m_server->path(QStringLiteral("plain")), "p"));
        QVERIFY(setUnixMode(m_server->path(QStringLiteral("plain")), 0755));
        // The target is relative and is resolved in the link's own folder, so it means the file
        // plain beside it.
        QVERIFY(QFile::link(QStringLiteral("plain"), m_server->path(QStringLiteral("lnk"))));
        connectForm();
        QCOMPARE(row(QStringLiteral("su"))->text(2), QStringLiteral("755"));
        QCOMPARE(row(QStringLiteral("tmp"))->text(2), QStringLiteral("777"));

        ModalAnswers answers;
        answers.click(QStringLiteral("OKBtn"))
            .then([](QWidget *) {
                // Group write turns the shown 755 into 775, and the 4 that the list leaves out has
                // to reappear in front: 4775.
                AttributeDlg->B2->click();
                AttributeDlg->OKBtn->click();
            })
            .then([](QWidget *) {
                // Taking write from others turns 777 into 775. With the sticky bit kept, 1775 is
                // sent.
                AttributeDlg->C2->click();
                AttributeDlg->OKBtn->click();
            });
        selectRows({QStringLiteral("su")});
        Form1->commander->Attributes1Click(nullptr);
        // Must be checked before the second dialog, since the log keeps growing and a later
        // command would hide the difference.
        QVERIFY(!ftpLog().contains(QStringLiteral("SITE")));
        QCOMPARE(unixMode(m_server->path(QStringLiteral("su"))), 04755);

        Form1->commander->Attributes1Click(nullptr);
        QVERIFY(ftpLog().contains(QStringLiteral("> SITE chmod 4775 su")));
        QCOMPARE(unixMode(m_server->path(QStringLiteral("su"))), 04775);
        QCOMPARE(row(QStringLiteral("su"))->text(2), QStringLiteral("775"));

        selectRows({QStringLiteral("tmp")});
        Form1->commander->Attributes1Click(nullptr);
        QVERIFY(ftpLog().contains(QStringLiteral("> SITE chmod 1775 tmp")));
        QCOMPARE(unixMode(m_server->path(QStringLiteral("tmp"))), 01775);
        QCOMPARE(answers.seen().size(), 3);

        selectRows({QStringLiteral("lnk")});
        Q_EMIT ui().ListFTP->customContextMenuRequested(QPoint(5, 5));
        QTRY_VERIFY(Form1->commander->PopupFTP->isVisible());
        QVERIFY(!ui().Attributes1->isEnabled());
        Form1->commander->PopupFTP->close();
        // Calls the handler past the disabled menu item. It has to refuse a link by itself, and
        // the number of windows seen stays at three because no dialog opens.
        Form1->commander->Attributes1Click(nullptr);
        QCOMPARE(answers.seen().size(), 3);
        // A link is listed with the mode 777. Sent to the server, that would have changed the file
        // behind the link, which still has 0755.
        QVERIFY(!ftpLog().contains(QStringLiteral("SITE chmod 777")));
        QCOMPARE(unixMode(m_server->path(QStringLiteral("plain"))), 0755);
        QVERIFY(answers.unexpected().isEmpty());
    }

    void renameThroughTheListsOwnEditShowsTheBoxsAnswer() {
        QVERIFY(writeFile(m_server->path(QStringLiteral("old.txt")), "o"));
        connectForm();
        // Starts the list's own editing, which puts a line edit into the focus, then types the
        // name and ends with the given key. A failed QVERIFY in here leaves the lambda and not the
        // test.
        const auto renameTo = [](const QString &from, const QString &to, int key) {
            selectRows({from});
            Form1->commander->Rename1Click(nullptr);
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY(editor);
            editor->setText(to);
            QTest::keyClick(editor, Qt::Key(key));
        };
        renameTo(QStringLiteral("old.txt"), QStringLiteral("new.txt"), Qt::Key_Return);
        QTRY_VERIFY(QFile::exists(m_server->path(QStringLiteral("new.txt"))));
        QTRY_VERIFY(row(QStringLiteral("new.txt")));

        // The folder missing does not exist on the server, so the rename is refused at its second
        // command.
        renameTo(QStringLiteral("new.txt"), QStringLiteral("missing/x.txt"), Qt::Key_Return);
        QTRY_VERIFY(ftpLog().contains(QStringLiteral("> RNTO missing/x.txt")));
        // Waiting for the command in the log comes first: before the rename has started the client
        // is idle as well, and the row would be checked too early.
        QTRY_VERIFY(!Form1->Ftp1->busy());
        QVERIFY(row(QStringLiteral("new.txt")));
        QVERIFY(QFile::exists(m_server->path(QStringLiteral("new.txt"))));

        // Escape must send nothing. The log's length is the measure, and the short wait gives a
        // command started from the event loop time to show up.
        const int logLines = ui().MemoFTP->blockCount();
        renameTo(QStringLiteral("new.txt"), QStringLiteral("other.txt"), Qt::Key_Escape);
        QTest::qWait(50);
        QCOMPARE(ui().MemoFTP->blockCount(), logLines);
        QVERIFY(row(QStringLiteral("new.txt")));
        QVERIFY(Form1->Ftp1->HostFileName.isEmpty() && Form1->Ftp1->LocalFileName.isEmpty());
    }

    void newFolderWithAnEmptyNameIsSentAndListed() {
        connectForm();
        ModalAnswers answers;
        answers.then([](QWidget *window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("Editor"));
            qobject_cast<QDialog *>(window)->accept();
        });
        // Connecting has already listed the folder, so the difference is what counts.
        const int listings = ftpLog().count(QStringLiteral("> LIST"));
        Form1->commander->NewFolder1Click(nullptr);
        // Compares whole log lines: the command ends after its space. Searching the unsplit log
        // would also accept a command with a name behind it.
        QVERIFY(ftpLog().split(QLatin1Char('\n')).contains(QStringLiteral("> MKD ")));
        QCOMPARE(ftpLog().count(QStringLiteral("> LIST")) - listings, 1);
        QVERIFY(Form1->Ftp1->HostFileName.isEmpty());
    }

    void editingAFileTheBoxDoesNotSendOpensNothing() {
        QVERIFY(writeFile(m_server->path(QStringLiteral("gone.conf")), "a\n"));
        connectForm();
        // Removed after the listing, so the row is still there to be marked but the transfer
        // fails.
        QVERIFY(QFile::remove(m_server->path(QStringLiteral("gone.conf"))));
        ModalAnswers answers;
        answers.answerBox(QMessageBox::Ok);
        selectRows({QStringLiteral("gone.conf")});
        ui().FTPEdit1->trigger();
        // The complete list of windows is compared, which also shows that no editor opened after
        // the message.
        QCOMPARE(answers.seen(),
                 QStringList{QStringLiteral("Hinweis: Die Datei kam nicht vollständig von der "
                                            "Dreambox an und wird nicht geöffnet.")});
        QVERIFY(workingCopies().isEmpty());
    }

    void editedTextIsKeptWhenItCannotGoBack() {
        QDir(m_server->root()).mkpath(QStringLiteral("sub"));
        QVERIFY(writeFile(m_server->path(QStringLiteral("sub/conf")), "a=1\n"));
        connectForm();
        Form1->Ftp1->HostDirName = QStringLiteral("sub");
        Form1->Ftp1->Cwd();
        // Switched before the editing starts, so the question and the final message both come in
        // Dutch.
        Form1->siLangDispatcher1->SetActiveLanguage(3);

        // Three windows follow each other: the editor, where a line is added and saved, the
        // question about replacing the file, and the message that tells where the text was kept.
        ModalAnswers answers;
        answers
            .then([](QWidget *) {
                EditorFrm->Memo1->moveCursor(QTextCursor::End);
                EditorFrm->Memo1->insertPlainText(QStringLiteral("b=2\n"));
                EditorFrm->Speichern1->trigger();
            })
            .then([this](QWidget *window) {
                // The box's folder goes away before the answer.
                QDir(m_server->path(QStringLiteral("sub"))).removeRecursively();
                qobject_cast<QMessageBox *>(window)->button(QMessageBox::Yes)->click();
            })
            .answerBox(QMessageBox::Ok);
        selectRows({QStringLiteral("conf")});
        ui().FTPEdit1->trigger();
        QCOMPARE(answers.seen().size(), 3);
        // Dutch runs the name and its text together.
        QCOMPARE(answers.seen().at(1), QStringLiteral("Frage:: confvervangen. Zeker weten ?"));
        const QStringList kept = workingCopies();
        // Exactly one copy remains, and the message has to end with its full path so that the user
        // can find it.
        QCOMPARE(kept.size(), 1);
        const QString path = AppPath + kept.first();
        QVERIFY(answers.seen().at(2).endsWith(QStringLiteral("bewaard in:\n") + path));
        // The copy must hold the edited text. The one the server sent would be of no use once the
        // folder is gone.
        QCOMPARE(readFile(path), QByteArray("a=1\nb=2\n"));
    }

    void secondOperationWhileOneWaitsIsRefused() {
        // Large enough for progress to be reported in the middle of a file, and three of them so
        // that the batch is still running then.
        for (const char *name : {"1.bin", "2.bin", "3.bin"})
            QVERIFY(writeFile(local(QStringLiteral("pane/") + QLatin1String(name)),
                              QByteArray(400000, 'z')));
        connectForm();
        ui().LocalFTP->refresh();
        for (int i = 0; i < ui().LocalFTP->itemCount(); ++i)
            ui().LocalFTP->setItemSelected(i, true);
        ModalAnswers answers;
        bool nested = false;
        // The signal arrives inside the running upload, so the clicks below are a second and a
        // third operation during the first. The flag is set before them because the boxes they
        // open let further progress through.
        QObject::connect(Form1->Ftp1, &TFtpClient::progress, Form1, [&](qint64 count, bool &) {
            if (nested || count < 100000)
                return;
            nested = true;
            ui().FTPUpload->click();
            ui().FTPDownload->click();
        });
        ui().FTPUpload->click();
        // Without this check a transfer that reported no progress would pass without having tried
        // a second operation.
        QVERIFY(nested);
        const QString busy =
            QStringLiteral("Hinweis: ") + sessionBusyText(QStringLiteral("the commander's upload"));
        // One box for each refused click, and both name the upload that holds the session.
        QCOMPARE(answers.boxes(), QStringList({busy, busy}));
        // The refused clicks must not disturb the first operation: the three files arrive at full
        // length.
        for (const char *name : {"1.bin", "2.bin", "3.bin"})
            QCOMPARE(QFileInfo(m_server->path(QLatin1String(name))).size(), 400000);
        QVERIFY(!ftpLog().contains(QStringLiteral("Upload canceled!")));
    }
};

QTEST_MAIN(CommanderTest)
#include "CommanderTest.moc"
