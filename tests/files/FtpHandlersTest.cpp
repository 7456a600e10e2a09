// The main window's FTP handlers against a local FTP server: session and
// log, folder changes with their listing, the transfer routines and their
// guard against a second transfer started from a nested event.

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <unistd.h>

#include "DCBorderedPanel.h"
#include "Entry.h"
#include "FtpTestServer.h"
#include "FtpText.h"
#include "ListingBounds.h"
#include "MainState.h"
#include "ModalAnswers.h"
#include "RemoteEntry.h"
#include "RemoteRows.h"
#include "SessionGuard.h"
#include "TestHelpers.h"
#include "Unit1.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

namespace {

QString protocol() {
    return ui().CfgProtokoll->toPlainText();
}
// Turns each row into "name|column 1|column 2|kind", so a whole listing can be compared in one go.
// The kind is the number kept under RemoteKindRole; the checks below expect 0 for a folder, 2 for
// a link to a folder and 4 for a .txt file. The three-string arg() fills %1 to %3 in one pass and
// leaves %4 for the number.
QStringList rows() {
    QStringList names;
    for (int i = 0; i < ui().ListFTP->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ui().ListFTP->topLevelItem(i);
        names << QStringLiteral("%1|%2|%3|%4")
                     .arg(item->text(0), item->text(1), item->text(2))
                     .arg(item->data(0, RemoteKindRole).toInt());
    }
    return names;
}

// Hidden and system files are listed too, so a temporary file that a download leaves under a dot
// name shows up in the comparisons. Folders are not listed.
QStringList filesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A tmpfs of a few KiB mounted for one test: a disc that fills up. Needs root.
class SmallDisc {
public:
    // Without root nothing is tried and m_mounted stays false, as it does when mount ends with an
    // error. The caller has to ask mounted() before it uses the folder, or it writes to the
    // ordinary disc and no write fails for lack of room.
    explicit SmallDisc(const QString &size) {
        if (geteuid() == 0)
            m_mounted = QProcess::execute(QStringLiteral("mount"),
                                          {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                           QStringLiteral("-o"), QStringLiteral("size=") + size,
                                           QStringLiteral("tmpfs"), m_folder.path()}) == 0;
    }
    // The body of a destructor runs before the members are destroyed, so the tmpfs is gone by the
    // time m_folder removes its directory. A directory that is still a mount point could not be
    // removed.
    ~SmallDisc() {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder.path()});
    }
    bool mounted() const { return m_mounted; }
    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
};

} // namespace

class FtpHandlersTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<FtpTestServer> m_server;

    // The password is set after prepareClient(), so the argument counts whatever that call stored.
    // The result of Connect() is not checked here, because the test with the wrong password has to
    // go on after a refused login; the tests look at FtpConnected or at the log instead.
    void connectForm(const QString &password = QString::fromLatin1(FtpTestServer::Password)) {
        TFtpClient *ftp = Form1->Ftp1;
        m_server->prepareClient(*ftp);
        ftp->PassWord = password;
        ftp->Connect();
    }

private Q_SLOTS:
    // XDG_CONFIG_HOME has to point to the temporary folder before createWindows(), so that
    // settings looked up there while the windows are built do not come from the user's own
    // configuration. The folder and the server are new for every test function, so no test sees
    // files left by another.
    void init() {
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        m_server = std::make_unique<FtpTestServer>();
        QVERIFY(m_server->running());
        createWindows();
    }

    // The windows go first, while the server still runs, so the client is not left with a dead
    // peer during its own destruction. Form1 is null if no window exists, and then there is
    // nothing to destroy.
    void cleanup() {
        if (Form1)
            destroyWindows();
        m_server.reset();
    }

    void sessionEventsAndMaskedPassword() {
        // A text that the handler does not use: if "DreamFlash Image" is found after the connect,
        // it was set by the connect and is not left over from the form's start.
        ui().ImgUSB->setText(QStringLiteral("something else"));
        connectForm();
        QVERIFY(Form1->FtpConnected);
        QVERIFY(protocol().contains(QStringLiteral("FTP Connected")));
        QCOMPARE(ui().FTPCurDir->caption(), QString());
        QVERIFY(ui().ImgFlash->isChecked());
        QVERIFY(!ui().ImgUSB->isChecked());
        QCOMPARE(ui().ImgUSB->text(), QStringLiteral("DreamFlash Image"));
        QVERIFY(ftpLog().contains(QStringLiteral("> USER tester")));
        QVERIFY(ftpLog().contains(QStringLiteral("> PASS ***")));
        // Searches the whole log, not just the PASS line, so the password may not turn up in a
        // reply or a message either.
        QVERIFY(!ftpLog().contains(QString::fromLatin1(FtpTestServer::Password)));

        m_server->stop();
        // The client learns of the lost connection from the event loop, so the check has to spin
        // events until the flag drops, for 5 seconds at most. A plain QVERIFY here would run
        // before the disconnect is handled.
        QTRY_VERIFY_WITH_TIMEOUT(!Form1->FtpConnected, 5000);
        QVERIFY(protocol().contains(QStringLiteral("FTP Disconnected")));
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("FTP not connected"));
    }

    void wrongPasswordStillGreetsButNeverShowsThePassword() {
        connectForm(QStringLiteral("Not-The-Password"));
        // FtpConnected stands for an open session and not for an accepted login: the server
        // answers 530 and the flag is still true. Code that needs a login cannot rely on this flag
        // alone.
        QVERIFY(Form1->FtpConnected);
        QVERIFY(protocol().contains(QStringLiteral("FTP Connected")));
        QVERIFY(ftpLog().contains(QStringLiteral("< 530")));
        QVERIFY(!ftpLog().contains(QStringLiteral("Not-The-Password")));
    }

    void folderChangesListTheNewFolder() {
        QDir(m_server->root()).mkpath(QStringLiteral("hdd/movie"));
        QVERIFY(writeFile(m_server->path(QStringLiteral("B.txt")), "bb"));
        QVERIFY(writeFile(m_server->path(QStringLiteral("a.txt")), "a"));
        QVERIFY(writeFile(m_server->path(QStringLiteral("hdd/movie/m.ts")), "1234567"));
        // The link target is relative, so it is resolved against the folder that holds the link
        // and leads to hdd inside the server's root. The row is then shown as DIR but keeps its
        // own kind, 2.
        QVERIFY(QFile::link(QStringLiteral("hdd"), m_server->path(QStringLiteral("Link"))));
        connectForm();
        Form1->remoteListing->RefreshFTPList();
        // The order checked here is the folder, the link to a folder, then the files by name
        // without regard to case. Sorted by bytes, B.txt (0x42) would come before a.txt (0x61).
        QCOMPARE(rows().size(), 4);
        QVERIFY(rows().at(0).startsWith(QStringLiteral("hdd|DIR|")));
        QVERIFY(rows().at(1).startsWith(QStringLiteral("Link|DIR|777|2")));
        // The size column is 1 for the one byte written above. The third column is read from the
        // row itself, so the comparison fixes name, size and kind but does not depend on the mode
        // the file was created with.
        QCOMPARE(rows().at(2), QStringLiteral("a.txt|1|%1|4").arg(row("a.txt")->text(2)));
        QVERIFY(rows().at(3).startsWith(QStringLiteral("B.txt|2|")));

        // A refused change still shows the folder, a log line and a new listing.
        ui().ListFTP->clear();
        Form1->Ftp1->HostDirName = QStringLiteral("missing");
        // Cwd() takes its folder from HostDirName, which therefore has to be set first. The server
        // answers 550 and the session stays in "/".
        Form1->Ftp1->Cwd();
        QVERIFY(ftpLog().contains(QStringLiteral("< 550")));
        QVERIFY(ftpLog().contains(QStringLiteral("Moved to: /")));
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/"));
        // The list was cleared before the refused change, so these four rows can come only from a
        // listing made after it.
        QCOMPARE(rows().size(), 4);
        // The label reports the listing, which succeeded, and not the refused change of folder
        // that led to it.
        QCOMPARE(ui().FTPInfo->text(), QStringLiteral("Transfer done."));

        // The double click handler is given the list and not a row, so the row has to be selected
        // beforehand.
        row(QStringLiteral("hdd"))->setSelected(true);
        Form1->remoteListing->ListFTPDblClick(ui().ListFTP);
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/hdd"));
        // Compares the whole list, so an extra row such as "." or ".." would fail the test. The
        // third column is again taken from the row.
        QCOMPARE(rows(),
                 QStringList{
                     QStringLiteral("movie|DIR|%1|0").arg(row(QStringLiteral("movie"))->text(2))});
        row(QStringLiteral("movie"))->setSelected(true);
        Form1->remoteListing->ListFTPDblClick(ui().ListFTP);
        QCOMPARE(rows().size(), 1);
        QVERIFY(rows().at(0).startsWith(QStringLiteral("m.ts|7|")));

        // A file row sends nothing.
        const int logLines = ui().MemoFTP->blockCount();
        row(QStringLiteral("m.ts"))->setSelected(true);
        Form1->remoteListing->ListFTPDblClick(ui().ListFTP);
        // Commands and replies each add a line to this log, so an unchanged line count shows that
        // nothing was sent.
        QCOMPARE(ui().MemoFTP->blockCount(), logLines);

        ui().DirBackFTP->click();
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/hdd"));
        QVERIFY(ftpLog().contains(QStringLiteral("> CDUP")));
    }

    // A name in Latin-1 bytes (older images write them) keeps its bytes in the
    // row and in every command; the row, the folder and the log show it read
    // as Latin-1, a UTF-8 name as it is.
    void namesThatAreNotUtf8KeepTheirBytes() {
        // The paths are put together as bytes, since a QString would be encoded on its way to the
        // disc and the single Latin-1 bytes would be lost.
        const QByteArray root = QFile::encodeName(m_server->root()) + '/';
        // The octal escapes 374 and 337 are the Latin-1 bytes FC and DF for "ü" and "ß". They end
        // after three digits, whereas a hexadecimal escape for DF would take the "e" that follows
        // as a further digit. In "Ordner" a hexadecimal escape works, because a quote or a slash
        // comes next.
        QVERIFY(writeFileAtBytes(root + "Gr\374\337e.ts", "latin"));
        QVERIFY(makeFolderAtBytes(root + "Ordner \xe4"));
        QVERIFY(writeFileAtBytes(root + "Ordner \xe4/drin", "x"));
        QVERIFY(writeFile(m_server->path(QStringLiteral("Grüße.ts")), "utf-8"));
        connectForm();
        Form1->remoteListing->RefreshFTPList();

        const struct {
            QString shown;
            QByteArray wire;
        } cases[] = {
            {QStringLiteral("Grüße.ts"), "Gr\374\337e.ts"},
            {QStringLiteral("Ordner ä"), "Ordner \xe4"},
        };
        for (const auto &c : cases) {
            // Both files show as "Grüße.ts": the Latin-1 one is found by its bytes.
            QTreeWidgetItem *found = nullptr;
            for (int i = 0; i < ui().ListFTP->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = ui().ListFTP->topLevelItem(i);
                // Converts the name kept with the row back to the bytes sent to the server. This
                // tells the two files apart, which the text in column 0 cannot do.
                if (ftpTextToWire(remoteName(item)) == c.wire)
                    found = item;
            }
            QVERIFY2(found, c.wire.constData());
            QCOMPARE(found->text(0), c.shown);
        }
        QTreeWidgetItem *utf8 = nullptr;
        // Two rows match the shown text. For the UTF-8 file the kept name equals that text; for
        // the Latin-1 file it differs, because it has to lead back to other bytes.
        for (QTreeWidgetItem *item :
             ui().ListFTP->findItems(QStringLiteral("Grüße.ts"), Qt::MatchExactly))
            if (remoteName(item) == QStringLiteral("Grüße.ts"))
                utf8 = item;
        QVERIFY(utf8);

        row(QStringLiteral("Ordner ä"))->setSelected(true);
        Form1->remoteListing->ListFTPDblClick(ui().ListFTP);
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/Ordner ä"));
        // The newline in the pattern pins the end of the command, so nothing may follow the
        // readable name in the log.
        QVERIFY(ftpLog().contains(QStringLiteral("> CWD Ordner ä\n")));
        QVERIFY(ftpLog().contains(QStringLiteral("Moved to: /Ordner ä")));
        QCOMPARE(rows().size(), 1);
        QVERIFY(rows().first().startsWith(QStringLiteral("drin|1|")));
        // The folder from the server's reply also keeps its single byte E4. Had it been re-encoded
        // as UTF-8, the two bytes C3 A4 would be found here and later commands would name a folder
        // that does not exist.
        QCOMPARE(ftpTextToWire(Form1->Ftp1->ReplyDirectory), QByteArray("/Ordner \xe4"));
    }

    void firstListingAfterReconnectFindsImageInfo() {
        // The name is in capitals, while another test uses image.info: the search must not depend
        // on case.
        QVERIFY(writeFile(m_server->path(QStringLiteral("IMAGE.INFO")), "name=Test\n"));
        connectForm();
        // ScanImageInfo works once. The next listing looks for the file, clears the flag and
        // switches the choice from ImgFlash to ImgUSB.
        Form1->ScanImageInfo = true;
        Form1->remoteListing->RefreshFTPList();
        QVERIFY(!Form1->ScanImageInfo);
        QVERIFY(Form1->ImageInfoFile.isEmpty());
        QVERIFY(ui().ImgUSB->isChecked());
        QVERIFY(!ui().ImgFlash->isChecked());

        // The mark is taken away by hand, so that a second search would be seen: it would set it
        // again. It stays off because the first listing has cleared the flag.
        ui().ImgUSB->setChecked(false);
        Form1->remoteListing->RefreshFTPList();
        QVERIFY(!ui().ImgUSB->isChecked());
    }

    void consecutiveDownloadsJoinIntoOneFile() {
        QVERIFY(writeFile(m_server->path(QStringLiteral("m.ts")), QByteArray(10000, 'a')));
        QVERIFY(writeFile(m_server->path(QStringLiteral("m.ts.001")), QByteArray(5000, 'b')));
        connectForm();
        QTemporaryDir local;
        const QString joined = local.filePath(QStringLiteral("joined.ts"));
        const QString unused = local.filePath(QStringLiteral("unused.ts"));
        Form1->TransferFile = QStringLiteral("m.ts");
        // The last argument tells whether this is the final part. With false the stream stays open
        // in TransferStream and the next download is appended to it: 10000 bytes here and 5000
        // bytes after them give one file of 15000.
        Form1->transfers->DownloadFile(QStringLiteral("m.ts"), joined, false);
        QVERIFY(Form1->TransferStream);
        QCOMPARE(Form1->TransferSize, 10000u);
        // While a join is open the local name of a further part is not used, so unused.ts is never
        // created. The true closes the stream and puts the joined file in place.
        Form1->transfers->DownloadFile(QStringLiteral("m.ts.001"), unused, true);
        QVERIFY(!Form1->TransferStream);
        QCOMPARE(readFile(joined), QByteArray(10000, 'a') + QByteArray(5000, 'b'));
        QVERIFY(!QFile::exists(unused));
        // After the final part the client's own fields are back in their resting state, so a later
        // command does not inherit the name of the last part.
        QVERIFY(Form1->Ftp1->DisplayFileFlag);
        QVERIFY(Form1->Ftp1->HostFileName.isEmpty());
        QCOMPARE(ui().FTPInfo->text(), QStringLiteral("Transfer done."));
    }

    void joinedDownloadIsPutInPlaceOnlyWhenComplete() {
        QVERIFY(writeFile(m_server->path(QStringLiteral("m.ts")), QByteArray(3000, 'a')));
        QVERIFY(writeFile(m_server->path(QStringLiteral("m.ts.001")), QByteArray(2000, 'b')));
        connectForm();
        QTemporaryDir local;
        const QString joined = local.filePath(QStringLiteral("joined.ts"));
        QVERIFY(Form1->transfers->DownloadFile(QStringLiteral("m.ts"), joined, false));
        // Both parts are fetched with false, so DownloadFile() never learns that the join has
        // ended. The target does not appear until CompleteJoinedDownload() is called, which allows
        // the caller to drop the join after any part.
        QVERIFY(Form1->transfers->DownloadFile(QStringLiteral("m.ts.001"), joined, false));
        QVERIFY(!QFile::exists(joined));
        QVERIFY(Form1->transfers->CompleteJoinedDownload());
        QCOMPARE(readFile(joined), QByteArray(3000, 'a') + QByteArray(2000, 'b'));
        QVERIFY(!Form1->TransferStream);
        // With no join open there is nothing to complete, and the call returns false instead of
        // touching the finished file.
        QVERIFY(!Form1->transfers->CompleteJoinedDownload());

        // An abandoned join is dropped; the file it would have replaced stays.
        QVERIFY(Form1->transfers->DownloadFile(QStringLiteral("m.ts.001"), joined, false));
        Form1->transfers->ResetTransfer();
        QCOMPARE(filesIn(local.path()), QStringList{QStringLiteral("joined.ts")});
        QCOMPARE(readFile(joined), QByteArray(3000, 'a') + QByteArray(2000, 'b'));
    }

    // The target holds "old"; the download, alone or as the second part of
    // a join, fails: the target keeps its content and nothing is left beside it.
    void aFailedDownloadLeavesTheTargetAsItWas_data() {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<bool>("joined");
        QTest::addColumn<QString>("logged");
        QTest::newRow("refused") << QStringLiteral("missing.ts") << false
                                 << QStringLiteral("< 550");
        QTest::newRow("refused part of a join")
            << QStringLiteral("missing.ts") << true << QStringLiteral("< 550");
        QTest::newRow("shorter than announced")
            << QStringLiteral("shrinks.ts") << false
            << QStringLiteral("Download of shrinks.ts incomplete: 1000 of 50000 bytes arrived");
        QTest::newRow("short part of a join")
            << QStringLiteral("shrinks.ts") << true << QStringLiteral("incomplete: 1000 of 50000");
    }
    // In the rows with a join, first.ts is fetched as an opening part, so the failure meets a
    // stream that already holds good data. Both ways have to end alike: false, the old target, no
    // file beside it and no open stream.
    void aFailedDownloadLeavesTheTargetAsItWas() {
        QFETCH(QString, remote);
        QFETCH(bool, joined);
        QFETCH(QString, logged);
        QVERIFY(writeFile(m_server->path(QStringLiteral("first.ts")), "first"));
        const QString shrinking = m_server->path(QStringLiteral("shrinks.ts"));
        QVERIFY(writeFile(shrinking, QByteArray(50000, 's')));
        // The file shrinks between SIZE and RETR, as a data connection that
        // the server closes early, followed by 226, leaves it.
        QObject::connect(Form1->Ftp1, &TFtpClient::requestDone, Form1,
                         [&](TFtpRequest request, int) {
                             // The signal comes for first.ts as well, so the name is checked. For
                             // shrinks.ts the server has by then announced 50000 bytes, and RETR
                             // delivers the 1000 that are left, which makes the length the one
                             // sign that something is missing.
                             if (request == ftpSizeAsync &&
                                 Form1->Ftp1->HostFileName == QLatin1String("shrinks.ts"))
                                 QFile::resize(shrinking, 1000);
                         });
        connectForm();
        QTemporaryDir local;
        const QString target = local.filePath(QStringLiteral("target.ts"));
        QVERIFY(writeFile(target, "old"));
        if (joined)
            QVERIFY(Form1->transfers->DownloadFile(QStringLiteral("first.ts"), target, false));

        QVERIFY(!Form1->transfers->DownloadFile(remote, target, true));
        QCOMPARE(readFile(target), QByteArray("old"));
        QCOMPARE(filesIn(local.path()), QStringList{QStringLiteral("target.ts")});
        QVERIFY(!Form1->TransferStream);
        QVERIFY(ftpLog().contains(logged));
        QCOMPARE(ui().FTPInfo->text(), QStringLiteral("Transfer failed."));

        // The next download starts anew, whatever was joined before.
        QVERIFY(Form1->transfers->DownloadFile(QStringLiteral("first.ts"), target, true));
        // Exactly "first" and not "firstfirst": in the rows with a join, the opening part of the
        // failed join must not be carried into this download.
        QCOMPARE(readFile(target), QByteArray("first"));
        QCOMPARE(ui().FTPInfo->text(), QStringLiteral("Transfer done."));
    }

    void aDiscThatFillsUpLeavesTheTargetAsItWas() {
        const SmallDisc disc(QStringLiteral("64k"));
        if (!disc.mounted())
            QSKIP("needs root to mount a small tmpfs");
        // 300000 bytes do not fit on a disc of 64 KiB, so writing fails in the middle of the
        // transfer and not when the file is opened.
        QVERIFY(writeFile(m_server->path(QStringLiteral("big.bin")), QByteArray(300000, 'b')));
        const QString target = disc.path(QStringLiteral("big.bin"));
        QVERIFY(writeFile(target, "old"));
        connectForm();
        QVERIFY(!Form1->transfers->DownloadFile(QStringLiteral("big.bin"), target, true));
        QCOMPARE(readFile(target), QByteArray("old"));
        QCOMPARE(filesIn(disc.folder()), QStringList{QStringLiteral("big.bin")});
        // The message names the target the user chose, whatever file the data was being written to
        // when the disc filled up.
        QVERIFY(ftpLog().contains(QStringLiteral("Cannot write file \"%1\"").arg(target)));
        QCOMPARE(ui().FTPInfo->text(), QStringLiteral("Transfer failed."));
    }

    void anEndlessListingIsCutOff() {
        // Takes the place of the server from init(). This has to happen before connectForm(),
        // which reads the connection data from m_server.
        m_server = std::make_unique<FtpTestServer>(
            QStringList{QStringLiteral("--endless-listing"), QStringLiteral("8")});
        QVERIFY(m_server->running());
        connectForm();
        Form1->remoteListing->RefreshFTPList();
        // The entries read before the cut are kept and shown, up to exactly the limit. The log has
        // to name both bounds, the one for bytes and the one for entries.
        QCOMPARE(ui().ListFTP->topLevelItemCount(), ListingEntryLimit);
        QVERIFY(ftpLog().contains(
            QStringLiteral("Listing cut off after %1 bytes").arg(ListingByteLimit)));
        QVERIFY(ftpLog().contains(
            QStringLiteral("Listing cut off after %1 entries").arg(ListingEntryLimit)));
        QCOMPARE(ui().FTPInfo->text(), QStringLiteral("Transfer failed."));
        // The session goes on.
        QVERIFY(Form1->Ftp1->Pwd());
    }

    // A copy of image.info that cannot be made is reported once, not at
    // every later listing.
    void anUnreadableImageInfoIsTriedOnce() {
        QVERIFY(writeFile(m_server->path(QStringLiteral("image.info")), "name=x\n"));
        connectForm();
        QTemporaryDir local;
        // A plain file stands where AppPath expects a folder, so nothing can be created below it
        // and the local copy fails whoever runs the test.
        const QString notAFolder = local.filePath(QStringLiteral("file"));
        QVERIFY(writeFile(notAFolder, "x"));
        const QString appPath = std::exchange(AppPath, notAFolder + QStringLiteral("/tavrel/"));
        Form1->ScanImageInfo = true;
        QVERIFY_THROWS_EXCEPTION(std::exception, Form1->remoteListing->RefreshFTPList());
        QVERIFY(Form1->ImageInfoFile.isEmpty());
        // Must not throw: the failed attempt has used up the search, although no copy was made.
        // ImgUSB stays marked, since the file was found on the server.
        Form1->remoteListing->RefreshFTPList();
        AppPath = appPath;
        QVERIFY(ui().ImgUSB->isChecked());
    }

    void downloadIntoAnUncreatablePathIsLogged() {
        QVERIFY(writeFile(m_server->path(QStringLiteral("f")), "x"));
        connectForm();
        const int logLines = ui().MemoFTP->blockCount();
        Form1->transfers->DownloadFile(QStringLiteral("f"), QStringLiteral("/nonexistent-folder/f"),
                                       true);
        // One new line, the error itself. SIZE or RETR would have been logged too, so the local
        // file is tried before anything is sent.
        QCOMPARE(ui().MemoFTP->blockCount(), logLines + 1);
        QVERIFY(ftpLog().contains(QStringLiteral("/nonexistent-folder/f")));
        QVERIFY(!Form1->TransferStream);
    }

    void nestedActionsDuringAnUploadAreRefused() {
        QDir(m_server->root()).mkpath(QStringLiteral("other"));
        QVERIFY(writeFile(m_server->path(QStringLiteral("remote.bin")), "r"));
        QTemporaryDir local;
        const QString source = local.filePath(QStringLiteral("up.bin"));
        const QByteArray content(3 * 1024 * 1024, 'u');
        QVERIFY(writeFile(source, content));
        connectForm();
        // Fills the list before the upload starts, since the nested double click needs the row
        // "other" and no listing can be fetched while the upload runs.
        Form1->remoteListing->RefreshFTPList();
        const QString folder = ui().FTPCurDir->caption();

        bool nested = false;
        QObject::connect(Form1->Ftp1, &TFtpClient::progress, Form1, [&](qint64 count, bool &) {
            // Waits until 100000 of the 3 MiB are sent, so the upload is surely under way. The
            // flag is set before the nested calls, so that progress reported during them does not
            // start them again.
            if (nested || count < 100000)
                return;
            nested = true;
            row(QStringLiteral("other"))->setSelected(true);
            Form1->remoteListing->ListFTPDblClick(ui().ListFTP);
            Form1->transfers->DownloadFile(QStringLiteral("remote.bin"), local.filePath("down.bin"),
                                           true);
            Form1->transfers->ResetTransfer();
        });
        Form1->TransferFile = QStringLiteral("up.bin");
        Form1->transfers->UploadFile(source, QStringLiteral("up.bin"), false);
        QVERIFY(nested);
        // Two messages for three nested calls: the double click and the download are refused
        // aloud. ResetTransfer() adds none, yet it must not close the running upload, which the
        // comparison of the content proves.
        QCOMPARE(protocol().count(QStringLiteral("FTP component not ready")), 2);
        QCOMPARE(readFile(m_server->path(QStringLiteral("up.bin"))), content);
        QVERIFY(!QFile::exists(local.filePath("down.bin")));
        QCOMPARE(ui().FTPCurDir->caption(), folder);
        QVERIFY(ui().FTPInfo->text().startsWith(QStringLiteral("Transfer done.")));
    }

    // A change of folder asked for by an event while a download holds the
    // session is refused: it sends nothing and leaves the download whole.
    void aFolderChangeFromAnEventDuringADownloadIsRefused() {
        QVERIFY(writeFile(m_server->path(QStringLiteral("m.ts")), QByteArray(20000, 'm')));
        connectForm();
        ModalAnswers answers;
        QTemporaryDir local;
        const QString target = local.filePath(QStringLiteral("m.ts"));
        // Queued before the download starts, the call runs as soon as DownloadFile() waits in its
        // event loop, which is in the middle of the transfer.
        QMetaObject::invokeMethod(
            Form1, [] { Form1->remoteListing->DirBackFTPClick(nullptr); }, Qt::QueuedConnection);
        {
            // The operation holds the session for as long as this object lives. The inner block
            // releases it before the checks, and its name is the one the refusal shows to the
            // user.
            const SessionGuard::Operation download(Form1->FtpGuard, QStringLiteral("a download"));
            QVERIFY(Form1->transfers->DownloadFile(QStringLiteral("m.ts"), target, true));
        }
        QCOMPARE(readFile(target), QByteArray(20000, 'm'));
        QCOMPARE(answers.boxes(), QStringList{QStringLiteral("Hinweis: ") +
                                              sessionBusyText(QStringLiteral("a download"))});
        QVERIFY(!ftpLog().contains(QStringLiteral("> CDUP")));
    }

    void progressLabelCountsOnAcrossThePairOfThePageShowing() {
        QTemporaryDir local;
        const QString source = local.filePath(QStringLiteral("a.bin"));
        QVERIFY(writeFile(source, QByteArray(3000000, 'x')));
        connectForm();
        QStringList labels;
        // Slots run in the order they were connected. This one is connected after the form was
        // built, so it reads the label after the form's own handler has updated it.
        QObject::connect(Form1->Ftp1, &TFtpClient::progress, Form1,
                         [&](qint64, bool &) { labels << ui().FTPInfo->text(); });
        Form1->TransferFile = QStringLiteral("a.bin");
        Form1->transfers->UploadSplitFile(source, QStringLiteral("a.bin"), false);
        QCOMPARE(QFileInfo(m_server->path(QStringLiteral("a.bin"))).size(), 3000000);
        QVERIFY(labels.last().startsWith(QStringLiteral("a.bin : 3")));
        QVERIFY(labels.last().endsWith(QStringLiteral(" MByte")));
        // The bar counts half of the bytes: 3000000 bytes sent make 1500000 for both the maximum
        // and the value.
        QCOMPARE(ui().FTPProgress->maximum(), 1500000);
        QCOMPARE(ui().FTPProgress->value(), 1500000);
        QCOMPARE(ui().FTPInfo->text(), QStringLiteral("Transfer done."));
        QCOMPARE(Form1->PartLimit, 0);
    }
};

// The tests use widgets and so need a QApplication, which this macro creates. The moc output is
// included after it because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(FtpHandlersTest)
#include "FtpHandlersTest.moc"
