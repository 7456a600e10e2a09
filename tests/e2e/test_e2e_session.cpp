// The box's one FTP session shared by every page of the real main window,
// against the simulated box (tests/box): a second action while one runs is
// refused and sends nothing, the first one ends as it would alone, and what
// a failed operation leaves behind (its request, a failed listing, the parts
// of a broken upload) does not decide for the next one. Runs inside the PC
// namespace of the box; needs root.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "BoxSession.h"
#include "Entry.h"
#include "LsFileExplorer.h"
#include "MAEditEx.h"
#include "ModalAnswers.h"
#include "Overwrite.h"
#include "SessionGuard.h"
#include "TestHelpers.h"
#include "Unit1.h"
#include "UploadTS.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

namespace {

using namespace boxsession;

// Ends with a slash, so that mid(movies.size()) turns a full path into the bare file name. It has
// to stand before tatort, which is built from it when the program starts.
const QString movies = QStringLiteral("/hdd/movie/");
// The first of three parts of one recording; the other two have .001 and .002 appended to this
// name.
const QString tatort = movies + QStringLiteral("20260102 2015 - Das Erste - Tatort.ts");

// The commands the box received, in order, from its own log.
QStringList boxCommands() {
    QStringList commands;
    const QString marker = QStringLiteral("command: ");
    for (const QString &line : boxLog(QStringLiteral("ftp")).split(QLatin1Char('\n'))) {
        // Whatever the log puts in front of the marker is dropped, so a line ending in "command:
        // CWD /tmp" gives "CWD /tmp". Lines without the marker are passed over.
        const qsizetype at = line.indexOf(marker);
        if (at >= 0)
            commands << line.mid(at + marker.size());
    }
    return commands;
}

void toFolder(const QString &folder) {
    ftpChangeFolder(*Form1->Ftp1, folder);
    QCOMPARE(ui().FTPCurDir->caption(), folder);
}

// Runs action once, at the first progress of a transfer that has moved
// bytes: while the operation under way waits for the box.
class DuringTransfer {
public:
    // Has to be created before the click that starts the transfer. It works because that click
    // does not return until the operation ends, so the action runs nested inside it.
    explicit DuringTransfer(std::function<void()> action) {
        m_connection = QObject::connect(Form1->Ftp1, &TFtpClient::progress, Form1,
                                        [this, action](qint64 count, bool &) {
                                            // Progress can be reported with a count of 0, when no
                                            // byte has moved yet.
                                            if (m_done || count == 0)
                                                return;
                                            // Set before the action, which may itself let events
                                            // through and bring in the next progress signal.
                                            m_done = true;
                                            // Taken before the action runs, so that a command it
                                            // causes is included in commandsSince, next to what
                                            // the first operation still sends.
                                            m_commandsBefore = boxCommands().size();
                                            action();
                                        });
    }
    // The connection would otherwise last as long as the window, with a handler that points to an
    // object on the stack of a finished test.
    ~DuringTransfer() { QObject::disconnect(m_connection); }
    // The handler holds this object's address, so a copy would never see its own action run.
    DuringTransfer(const DuringTransfer &) = delete;
    DuringTransfer &operator=(const DuringTransfer &) = delete;

    bool done() const { return m_done; }
    // What the box received from the moment the action ran.
    QStringList commandsSince() const { return boxCommands().mid(m_commandsBefore); }

private:
    QMetaObject::Connection m_connection;
    bool m_done = false;
    // Means something only once done() is true; until then commandsSince would return the whole
    // log.
    qsizetype m_commandsBefore = 0;
};

} // namespace

// The tests share one window and one FTP session, and files stay on the box from one test to the
// next. Each test therefore goes to its own starting folder or page, and some depend on their
// place in the order.
class SessionE2ETest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;
    // The local folder of the commander, passed to the window as LastPath. The sources of the
    // flash update, the movie upload and DreamFlash are kept apart in m_files.
    std::unique_ptr<QTemporaryDir> m_pane;
    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<ModalAnswers> m_answers;

    QString pane(const QString &name) const { return QDir(m_pane->path()).filePath(name); }
    QString file(const QString &name) const { return QDir(m_files->path()).filePath(name); }

    // Queued before the upload button is clicked, as the dialog blocks that click. The values are
    // captured by copy, because the handler runs later. OK is clicked through a timer, so the
    // dialog closes only after the handler has returned.
    void answerUpload(const QString &source, const QString &title) {
        m_answers->then(QStringLiteral("TUploadTSDlg"), [source, title](QWidget *) {
            UploadTSDlg->Datei->setText(source);
            UploadTSDlg->Titel->setText(title);
            QTimer::singleShot(0, UploadTSDlg->OKBtn, &QPushButton::click);
        });
    }

    // Serves both as the operation under test and as the second action that is refused during
    // another one.
    void startFlashUpdate() {
        ui().ImgFile->setText(file(QStringLiteral("update.img")));
        ui().RunUpdate->click();
    }

    void uploadMovie(const QString &title) {
        ui().PageControlFTP->setCurrentWidget(ui().TabRecordings);
        answerUpload(file(QStringLiteral("movie.ts")), title);
        ui().MovieUp->click();
    }

    void uploadFromCommander(const QStringList &names) {
        ui().PageControlFTP->setCurrentWidget(ui().TabCommander);
        selectLocal(names);
        ui().FTPUpload->click();
    }

    // Checks that the second action was told off and sent nothing. running is the operation that
    // held the session, not the refused one.
    void expectRefusal(const DuringTransfer &during, const QString &running,
                       const QStringList &notSent) {
        // Comes first: if no transfer reported progress, the action never ran and the checks after
        // it would say nothing about a refusal.
        QVERIFY(during.done());
        QCOMPARE(m_answers->takeBoxes(),
                 QStringList{QStringLiteral("Hinweis: ") + sessionBusyText(running)});
        // This list also holds what the first operation sent after the action, so notSent may name
        // only texts that the first one does not use itself. The search is for parts of the text:
        // "root.cramfs" is found in a STOR with a full path as well.
        const QString sent = during.commandsSince().join(QLatin1Char('\n'));
        for (const QString &command : notSent)
            QVERIFY2(!sent.contains(command), qPrintable(command + QStringLiteral(" in ") + sent));
    }

private Q_SLOTS:
    void initTestCase() {
        const QString boxIp = boxEnv("TAVREL_BOX_IP");
        if (boxIp.isEmpty())
            QSKIP("needs root and the simulated box (run through tests/box/with-box)");
        m_config = std::make_unique<QTemporaryDir>();
        m_pane = std::make_unique<QTemporaryDir>();
        m_files = std::make_unique<QTemporaryDir>();
        writeBoxSettings(*m_config,
                         QStringLiteral("LastPath=%1\n[Drives]\nHDD=1\n").arg(m_pane->path()));
        QVERIFY(writeFile(file(QStringLiteral("update.img")), randomBytes(2 * 1024 * 1024)));
        // The upload reads the service id from the movie. Fixed values in bytes 15 and 16 of
        // otherwise random content give the 1234 in the entry that flashUpdateDuringAMovieUpload
        // expects.
        QByteArray movie = randomBytes(3 * 1024 * 1024);
        movie[15] = '\x12';
        movie[16] = '\x34';
        QVERIFY(writeFile(file(QStringLiteral("movie.ts")), movie));
        for (const char *name : {"tools.tar.gz", "flash_setup.so", "flash_setup.cfg"})
            QVERIFY(writeFile(file(QLatin1String(name)), randomBytes(1024 * 1024)));
        m_answers = std::make_unique<ModalAnswers>();
        createWindows();
        Form1->show();
        // Waits for rows in the remote list too, so the first listing has arrived before a test
        // uses the session.
        QTRY_VERIFY_WITH_TIMEOUT(Form1->FtpConnected && Form1->TelnetConnected &&
                                     ui().ListFTP->topLevelItemCount() > 0,
                                 slow);
        ui().PageControlFTP->setCurrentWidget(ui().TabRecordings);
        ui().ReloadRecordings->click();
        // click() on a disabled button does nothing, so the upload tests would run without an
        // upload if loading the recordings had not enabled it.
        QVERIFY(ui().MovieUp->isEnabled());
    }

    // Answers a failed test did not use must not reply to a dialog of the next one.
    void init() { m_answers->clear(); }

    void cleanupTestCase() {
        if (Form1)
            destroyWindows();
    }

    void flashUpdateDuringAMovieUpload() {
        // Read before the upload, because the expected list is the old content with one entry
        // added at its end.
        const QByteArray list = readFile(boxPath(movies + "recordings.epl"));
        DuringTransfer during([this] { startFlashUpdate(); });
        uploadMovie(QStringLiteral("Paar"));
        expectRefusal(during, QStringLiteral("the movie upload"),
                      {QStringLiteral("CWD /tmp"), QStringLiteral("root.cramfs")});
        QCOMPARE(readFile(boxPath(movies + "Paar.ts")), readFile(file(QStringLiteral("movie.ts"))));
        QCOMPARE(readFile(boxPath(movies + "recordings.epl")),
                 list + "#SERVICE: 1:0:1:1234:0:0:c00000:0:0:0:/hdd/movie/Paar.ts\r\n"
                        "#DESCRIPTION: Paar\r\n#TYPE 16385\r\n/hdd/movie/Paar.ts\r\n");
        QVERIFY(!QFile::exists(boxPath("/tmp/recordings.epl")));
        // Holds only while no earlier test has stored an image; the next one puts one there.
        QVERIFY(!QFile::exists(boxPath("/tmp/root.cramfs")));
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/hdd/movie"));
    }

    void flashUpdateDuringACommanderDownload() {
        toFolder(QStringLiteral("/hdd/movie"));
        // An image already on the box shows more than an empty place would: the refused update
        // must neither replace nor delete it.
        const QByteArray olderImage = randomBytes(4096);
        QVERIFY(writeFile(boxPath("/tmp/root.cramfs"), olderImage));
        // Two files, so the download has to go on with the second after the refusal that came
        // during the first.
        const QStringList names{tatort.mid(movies.size()) + ".001",
                                tatort.mid(movies.size()) + ".002"};
        ui().PageControlFTP->setCurrentWidget(ui().TabCommander);
        selectRows(names);
        DuringTransfer during([this] { startFlashUpdate(); });
        ui().FTPDownload->click();
        expectRefusal(during, QStringLiteral("the commander's download"),
                      {QStringLiteral("CWD /tmp"), QStringLiteral("root.cramfs")});
        for (const QString &name : names)
            QCOMPARE(readFile(pane(name)), readFile(boxPath(movies + name)));
        QCOMPARE(readFile(boxPath("/tmp/root.cramfs")), olderImage);
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/hdd/movie"));
    }

    void flashUpdateDuringARecordingsDownload() {
        QTemporaryDir target;
        ui().PageControlFTP->setCurrentWidget(ui().TabRecordings);
        ui().MoviePath->setText(target.path());
        // With this box ticked the parts of the recording end up in one local file. It must equal
        // the first part, then .001, then .002, in that order.
        ui().RecVerbinden->setChecked(true);
        ui().RecList->setCurrentItem(treeNode(ui().RecList, QStringLiteral("Tatort")));
        DuringTransfer during([this] { startFlashUpdate(); });
        ui().RecLoad->click();
        expectRefusal(during, QStringLiteral("the recordings download"),
                      {QStringLiteral("CWD /tmp"), QStringLiteral("root.cramfs")});
        QCOMPARE(readFile(QDir(target.path()).filePath(tatort.mid(movies.size()))),
                 readFile(boxPath(tatort)) + readFile(boxPath(tatort + ".001")) +
                     readFile(boxPath(tatort + ".002")));
    }

    void movieUploadDuringACommanderUpload() {
        toFolder(QStringLiteral("/tmp"));
        const QStringList names{QStringLiteral("eins.bin"), QStringLiteral("zwei.bin")};
        for (const QString &name : names)
            QVERIFY(writeFile(pane(name), randomBytes(1024 * 1024)));
        // No answer is queued for the upload dialog, so the refusal has to come before it opens.
        // The page is switched back because the commander's upload is still running and its page
        // was in front.
        DuringTransfer during([this] {
            ui().PageControlFTP->setCurrentWidget(ui().TabRecordings);
            ui().MovieUp->click();
            ui().PageControlFTP->setCurrentWidget(ui().TabCommander);
        });
        uploadFromCommander(names);
        // The commander is working in /tmp, so a change to /hdd/movie or any use of the recordings
        // list could come only from the refused movie upload.
        expectRefusal(during, QStringLiteral("the commander's upload"),
                      {QStringLiteral("CWD /hdd/movie"), QStringLiteral("recordings.epl")});
        QCOMPARE(m_answers->pending(), 0);
        for (const QString &name : names)
            QCOMPARE(readFile(boxPath(QStringLiteral("/tmp/") + name)), readFile(pane(name)));
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/tmp"));
    }

    void commanderUploadDuringADreamFlashCopy() {
        toFolder(QStringLiteral("/hdd"));
        QVERIFY(writeFile(pane(QStringLiteral("drei.bin")), randomBytes(4096)));
        ui().DFPath->setText(m_files->path());
        ui().DFOPT0->setChecked(true);
        // The refused upload uses the same helper as a normal one, so the file is really selected
        // and only the busy session keeps it back.
        DuringTransfer during([this] { uploadFromCommander({QStringLiteral("drei.bin")}); });
        ui().RunInstDF->click();
        expectRefusal(during, QStringLiteral("the DreamFlash installation"),
                      {QStringLiteral("drei.bin")});
        QCOMPARE(readFile(boxPath("/tmp/tools.tar.gz")), readFile(file("tools.tar.gz")));
        for (const char *name : {"flash_setup.so", "flash_setup.cfg"})
            QCOMPARE(readFile(boxPath(QStringLiteral("/var/tuxbox/plugins/") + name)),
                     readFile(file(QLatin1String(name))));
        QVERIFY(!QFile::exists(boxPath("/hdd/drei.bin")));
        // The installation stores to /tmp and to the plugin folder, yet the window still shows the
        // folder from before.
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/hdd"));
    }

    // After each kind of failed operation the next listing shows the
    // folder's rows, and the next upload of a file that is on the box asks.
    void aFailedOperationLeavesNoRequestBehind_data() {
        // The numbers in the operation column are the cases of the switch in the test; 4 falls to
        // its default.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("operation");
        QTest::newRow("flash copy") << QStringLiteral(R"({"stor_cut_after": 1000})") << 0;
        QTest::newRow("movie upload") << QStringLiteral(R"({"stor_cut_after": 1000})") << 1;
        // RNFR is the first of the two commands of an FTP rename, so the box refuses before a new
        // name is sent.
        QTest::newRow("rename") << QStringLiteral(R"({"refuse": {"RNFR": "550 No."}})") << 2;
        QTest::newRow("delete") << QStringLiteral(R"({"refuse": {"DELE": "550 No."}})") << 3;
        QTest::newRow("view") << QStringLiteral(R"({"retr_fail_after": 10})") << 4;
    }

    void aFailedOperationLeavesNoRequestBehind() {
        QFETCH(QString, fault);
        QFETCH(int, operation);
        toFolder(QStringLiteral("/tmp"));
        QVERIFY(writeFile(boxPath("/tmp/row.txt"), randomBytes(100000)));
        // The file was written straight into the box's tree, so the window does not know it until
        // the folder is listed again, and the row could not be selected.
        Form1->remoteListing->RefreshFTPList();
        ui().PageControlFTP->setCurrentWidget(ui().TabCommander);
        selectRows({QStringLiteral("row.txt")});
        setBoxFaults(fault);
        switch (operation) {
        case 0:
            startFlashUpdate();
            break;
        case 1:
            uploadMovie(QStringLiteral("Kaputt"));
            break;
        case 2: {
            QString newName = QStringLiteral("renamed.txt");
            Form1->commander->ListFTPEdited(nullptr, treeNode(ui().ListFTP, "row.txt"), newName);
            break;
        }
        case 3:
            // Confirms the question before deleting, so that the command reaches the box and is
            // refused there.
            m_answers->click(QStringLiteral("OKBtn"));
            ui().Delete1->trigger();
            break;
        default:
            ui().FTPView1->trigger();
        }
        setBoxFaults(QString());
        // True after all five operations: the refused rename and the refused delete must not have
        // touched the file.
        QVERIFY(QFile::exists(boxPath("/tmp/row.txt")));

        toFolder(QStringLiteral("/hdd/movie"));
        // The expected number comes from the folder itself, because other tests add files to it.
        QCOMPARE(ui().ListFTP->topLevelItemCount(),
                 int(QDir(boxPath("/hdd/movie"))
                         .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                         .size()));
        const QByteArray list = readFile(boxPath(movies + "recordings.epl"));
        // The name exists on the box with other content, so an upload that did not ask would
        // change the list compared below.
        QVERIFY(writeFile(pane(QStringLiteral("recordings.epl")), "not the box's list"));
        // Drops what the failed operation reported, so that the one answer queued next is for the
        // overwrite question.
        m_answers->clear();
        m_answers->click(QStringLiteral("CancelBtn"));
        uploadFromCommander({QStringLiteral("recordings.epl")});
        // The answer was used, which shows that the question was really asked; the unchanged list
        // alone would not.
        QCOMPARE(m_answers->pending(), 0);
        QCOMPARE(readFile(boxPath(movies + "recordings.epl")), list);
        QFile::remove(pane(QStringLiteral("recordings.epl")));
    }

    // The box refuses the listing after the first file of a batch: the
    // batch stops before the next file, which the box has already.
    void aListingRefusedInABatchStopsIt() {
        QVERIFY(QDir().mkpath(boxPath("/tmp/batch")));
        QVERIFY(writeFile(boxPath("/tmp/batch/b.txt"), "old on box"));
        toFolder(QStringLiteral("/tmp/batch"));
        QVERIFY(writeFile(pane(QStringLiteral("a.txt")), "new a"));
        QVERIFY(writeFile(pane(QStringLiteral("b.txt")), "new b"));
        bool refused = false;
        // Lets the first file through and refuses listings from the moment its upload is done. The
        // flag limits this to the first finished upload, so the fault is set once.
        const auto refuseListings =
            connect(Form1->Ftp1, &TFtpClient::requestDone, this, [&refused](TFtpRequest kind) {
                if (kind != ftpPutAsync || refused)
                    return;
                refused = true;
                setBoxFaults(QStringLiteral(R"({"refuse": {"LIST": "425 No data connection."}})"));
            });
        uploadFromCommander({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
        disconnect(refuseListings);
        setBoxFaults(QString());
        QVERIFY(refused);
        QCOMPARE(readFile(boxPath("/tmp/batch/a.txt")), QByteArray("new a"));
        QCOMPARE(readFile(boxPath("/tmp/batch/b.txt")), QByteArray("old on box"));
        // A comparison with whole commands, as contains() on a list looks for an equal entry. The
        // content check above could not tell a STOR that was sent and then failed.
        QVERIFY(!boxCommands().contains(QStringLiteral("STOR b.txt")));
        const QStringList boxes = m_answers->takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().contains(QStringLiteral("could not be listed after a.txt")));
    }

    // A broken upload deletes the part it sent, and no file of its title
    // that was on the box before.
    void aBrokenUploadLeavesOlderPartsAlone() {
        const QByteArray first = randomBytes(5000);
        const QByteArray second = randomBytes(7000);
        // These have the names that further parts of a recording called Opfer would have, and they
        // were there before the upload. A clean-up that went by title would take them along.
        QVERIFY(writeFile(boxPath(movies + "Opfer.ts.001"), first));
        QVERIFY(writeFile(boxPath(movies + "Opfer.ts.002"), second));
        toFolder(QStringLiteral("/hdd/movie"));
        setBoxFaults(QStringLiteral(R"({"stor_cut_after": 20000})"));
        // Marks the place in the log, so that deletions by earlier tests are not counted.
        const qsizetype before = boxCommands().size();
        uploadMovie(QStringLiteral("Opfer"));
        setBoxFaults(QString());
        QVERIFY(m_answers->takeBoxes().join(QString()).contains(QStringLiteral("no recordings")));
        QVERIFY(!QFile::exists(boxPath(movies + "Opfer.ts")));
        QCOMPARE(readFile(boxPath(movies + "Opfer.ts.001")), first);
        QCOMPARE(readFile(boxPath(movies + "Opfer.ts.002")), second);
        QStringList deletes;
        for (const QString &command : boxCommands().mid(before)) {
            if (command.startsWith(QLatin1String("DELE ")))
                deletes << command;
        }
        // Exactly one deletion, of the file this upload had begun. A DELE for an older part would
        // show here even if the box had refused it.
        QCOMPARE(deletes, QStringList{QStringLiteral("DELE /hdd/movie/Opfer.ts")});
        QFile::remove(boxPath(movies + "Opfer.ts.001"));
        QFile::remove(boxPath(movies + "Opfer.ts.002"));
    }
};

// Runs the slots in the order they are declared, which the check for a missing image in the first
// test relies on.
QTEST_MAIN(SessionE2ETest)
#include "test_e2e_session.moc"
