// The script runners, the flash-image update and the DreamFlash
// installation of the real main window against the simulated box
// (tests/box): the lines its telnet service logs, the files its FTP service
// stores, and copies the box refuses or cuts short. Runs inside the PC
// namespace of the box; needs root.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Application.h"
#include "BoxSession.h"
#include "DCBorderedPanel.h"
#include "Entry.h"
#include "MAEditEx.h"
#include "ModalAnswers.h"
#include "SessionGuard.h"
#include "TerminalScreen.h"
#include "TestHelpers.h"
#include "TnEmulVT.h"
#include "Unit1.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

namespace {

using namespace boxsession;
// The dashes that close the tools log after a run that finished or failed. A cancelled run and a
// run without telnet end without them, so their expected lines leave it out.
const QString rule(73, QLatin1Char('-'));

// QVERIFY returns from this helper alone: a failed write marks the running test as failed, but the
// caller still goes on to its next line.
void writeAll(const QString &path, const QByteArray &content) {
    QVERIFY(writeFile(path, content));
}

// The shell lines the box's telnet service received, in order.
QStringList shellLines() {
    QStringList lines;
    // The log is read anew and in full on each call, so an index into the result stays valid for
    // later calls as long as the box only appends.
    const QString log = QString::fromUtf8(readFile(boxEnv("TAVREL_BOX_STATEDIR") + "/telnet.log"));
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        // The five characters of the prefix are cut off: "cmd: pwd" becomes "pwd". A bare "cmd: "
        // becomes an empty string and still counts, which is how the tests see a script line
        // without text.
        if (line.startsWith(QLatin1String("cmd: ")))
            lines << line.mid(5);
    }
    return lines;
}

// The box's shell lines and drive scripts of the scripts file; FORMAT HDD is
// missing, MOUNT HDD has two lines without texts.
const QByteArray scriptsFile =
    "[MOUNT USB DISC]\r\nLines=1\r\nLine1=mount /dev/sda /media/usb\r\n"
    "[MOUNT USB PART1]\r\nLines=1\r\nLine1=mount /dev/sda1 /media/usb\r\n"
    "[MOUNT CF]\r\nLines=1\r\nLine1=mount /dev/sdb1 /media/cf\r\n"
    "[MOUNT HDD]\r\nLines=2\r\n"
    "[UNMOUNT USB]\r\nLines=1\r\nLine1=umount /media/usb\r\n"
    "[UNMOUNT CF]\r\nLines=1\r\nLine1=umount /media/cf\r\n"
    "[UNMOUNT HDD]\r\nLines=1\r\nLine1=umount /media/hdd\r\n"
    "[FORMAT USB DISC]\r\nLines=2\r\nLine1=mkfs.ext2 /dev/sda\r\n"
    "Line2=echo usb formatted\r\n"
    "[FORMAT CF]\r\nLines=1\r\nLine1=mkfs.ext2 /dev/sdb1\r\n"
    "[UserScripts]\r\nInfo=2\r\n"
    "[Info]\r\nLine1=echo hello\r\nLine2=pwd\r\n";

} // namespace

// All tests share one window, one telnet session and one FTP session, opened in initTestCase. Qt
// Test runs the slots in the order of their declaration, and telnetDown relies on that: it closes
// the session the others need.
class ScriptsE2ETest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;
    QTemporaryDir m_files;
    std::unique_ptr<ModalAnswers> m_answers;
    // How many lines of the box's log are already accounted for. newShellLines moves it on, and it
    // has to be set again after a new login, so that lines logged in between do not count for the
    // next test.
    int m_shellLinesBefore = 0;

    // Has to run before createWindows, because the sessions are expected to come up with no
    // further input. The address of the simulated box takes the place of %1.
    void writeConfig() {
        const QString folder = m_config->filePath(QStringLiteral("tavrel"));
        QVERIFY(QDir().mkpath(folder));
        writeAll(folder + "/tavrel.ini", QStringLiteral("[Network]\nLanType=0\nLogin=root\n"
                                                        "Password=quilnest\nDreamIP=%1\n"
                                                        "[Drives]\nHDD=1\nCF=1\nUSB=1\n")
                                             .arg(boxEnv("TAVREL_BOX_IP"))
                                             .toUtf8());
        writeAll(folder + "/tavrelscript.ini", scriptsFile);
    }

    // The connected flags alone do not show that the shell is ready for input, so this also waits
    // for its prompt on the terminal screen before a test sends lines.
    void expectSessionsUp() {
        QTRY_VERIFY_WITH_TIMEOUT(Form1->TelnetConnected && Form1->FtpConnected, slow);
        QVERIFY(waitForScreen(*ui().Telnet1, QStringLiteral("root@dreambox:"), slow));
    }

    // The shell lines that arrived since the last call, once count have.
    QStringList newShellLines(int count) {
        // On time-out the comparison of the caller shows what is missing.
        static_cast<void>(QTest::qWaitFor(
            [&] { return shellLines().size() >= m_shellLinesBefore + count; }, slow));
        // Anything more would have arrived with them.
        QTest::qWait(300);
        // Read again after both waits, so that surplus lines are part of the result and make the
        // caller's comparison fail. With a count of 0 the first wait ends at once, and the 300 ms
        // are the whole time in which an unwanted line can show up.
        const QStringList all = shellLines();
        // With 5 lines known and 7 in the log, mid(5) gives the two new ones.
        const QStringList fresh = all.mid(m_shellLinesBefore);
        // The mark moves past surplus lines too, so one test's extra lines are not charged to the
        // next.
        m_shellLinesBefore = int(all.size());
        return fresh;
    }

    // Sets up the telnet page but starts nothing; the caller clicks the run button. Items 0, 1 and
    // 2 are mount, unmount and format, as the expected lines of the test rows show. part1 chooses
    // between the two USB radio buttons and makes no difference to the other drives.
    void telnetAction(int item, bool usb, bool part1, bool cf, bool hdd) {
        ui().OutBar1->SetActiveGroupIndex(2);
        Form1->navigation->OutBar1ButtonClick(nullptr, item, QString());
        ui().TN_USB->setChecked(usb);
        (part1 ? ui().TN_TYP1 : ui().TN_TYP0)->setChecked(true);
        ui().TN_CF->setChecked(cf);
        ui().TN_HDD->setChecked(hdd);
    }

    // Moves the FTP session through the client itself and checks that the window followed. Tests
    // start from a folder the operation does not use, so that the caption afterwards shows whether
    // the session was brought back.
    void changeBoxFolder(const QString &folder) {
        Form1->Ftp1->HostDirName = folder;
        QVERIFY(Form1->Ftp1->Cwd());
        QCOMPARE(ui().FTPCurDir->caption(), folder);
    }

    // The two larger files get new random content on each call. A matching copy on the box
    // therefore comes from the present run and not from an earlier test.
    QString makeDreamFlashFolder() {
        const QString folder = m_files.filePath(QStringLiteral("dreamflash"));
        QDir().mkpath(folder);
        writeAll(folder + "/tools.tar.gz", randomBytes(300000));
        writeAll(folder + "/flash_setup.so", randomBytes(70000));
        writeAll(folder + "/flash_setup.cfg", "setup=1\n");
        return folder;
    }

    // Deletes straight in the box's file tree, without an FTP command that could disturb the
    // session or its log. A file that is not there is no error, since the result of remove is
    // ignored.
    void removeBoxFiles() {
        for (const char *path :
             {"/tmp/root.cramfs", "/tmp/tools.tar.gz", "/var/tuxbox/plugins/flash_setup.so",
              "/var/tuxbox/plugins/flash_setup.cfg"})
            QFile::remove(boxPath(QString::fromLatin1(path)));
    }

private Q_SLOTS:
    void initTestCase() {
        // A skip in initTestCase skips all test functions as well. It comes before anything is
        // created, so the members behind pointers are still null then.
        if (boxEnv("TAVREL_BOX_IP").isEmpty())
            QSKIP("needs root and the simulated box (run through tests/box/with-box)");
        m_config = std::make_unique<QTemporaryDir>();
        // Has to be set before the windows are created, so that they find the settings of the
        // temporary folder and not those of the user who runs the test.
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        writeConfig();
        m_answers = std::make_unique<ModalAnswers>();
        createWindows();
        Form1->show();
        expectSessionsUp();
        // Whatever the login itself logged is not part of a script, so counting starts here.
        m_shellLinesBefore = int(shellLines().size());
    }

    // Qt Test calls this after a skipped initTestCase too, when no window exists; hence the check
    // of Form1.
    void cleanupTestCase() {
        setBoxFaults(QString());
        if (Form1)
            destroyWindows();
    }

    // Boxes that a failed test did not take are dropped here, so they do not fail the one that
    // follows.
    void init() { m_answers->takeBoxes(); }

    // Runs after each test and each data row, also when a check returned early. The faults are
    // lifted first, since the comparison may return. A test has to take the boxes it expects
    // itself; one left over fails it here.
    void cleanup() {
        setBoxFaults(QString());
        QCOMPARE(m_answers->takeBoxes(), QStringList());
    }

    // The expected lines follow from scriptsFile, drive by drive in the order USB, CF, HDD,
    // whatever the order of the ticks.
    void standardScriptsForEveryTickedDrive_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("usb");
        QTest::addColumn<bool>("part1");
        QTest::addColumn<bool>("cf");
        QTest::addColumn<bool>("hdd");
        QTest::addColumn<QStringList>("sent");
        // part1 selects [MOUNT USB PART1], hence /dev/sda1. [MOUNT HDD] announces Lines=2 but has
        // neither Line1 nor Line2, so two empty lines go out at the end.
        QTest::newRow("mount usb part1, cf, hdd")
            << 0 << true << true << true << true
            << QStringList({"mount /dev/sda1 /media/usb", "mount /dev/sdb1 /media/cf", "", ""});
        QTest::newRow("unmount usb, hdd")
            << 1 << true << false << false << true
            << QStringList({"umount /media/usb", "umount /media/hdd"});
        // FORMAT HDD is missing from the file: nothing goes out for it.
        QTest::newRow("format usb disc, cf, hdd")
            << 2 << true << false << true << true
            << QStringList({"mkfs.ext2 /dev/sda", "echo usb formatted", "mkfs.ext2 /dev/sdb1"});
    }

    void standardScriptsForEveryTickedDrive() {
        QFETCH(int, item);
        QFETCH(bool, usb);
        QFETCH(bool, part1);
        QFETCH(bool, cf);
        QFETCH(bool, hdd);
        QFETCH(QStringList, sent);
        telnetAction(item, usb, part1, cf, hdd);
        // Only formatting asks first. The answer has to be queued before the click, because
        // click() does not return while the modal question is open.
        if (item == 2)
            m_answers->answerBox(QMessageBox::Yes);
        ui().RunTN->click();
        if (item == 2)
            QCOMPARE(m_answers->takeBoxes(),
                     QStringList({"Frage:: Letzte Chanche! Wirklich formatieren?"}));
        QCOMPARE(newShellLines(int(sent.size())), sent);
        QVERIFY(!Form1->ScriptLines.isEmpty() || item == 2);
    }

    // No to the last question sends nothing; a click during the question
    // does not start a second run.
    void formatAnsweredNo() {
        // USB and CF both have format lines in the scripts file, so it is the No that keeps the
        // shell quiet and not a missing section.
        telnetAction(2, true, false, true, false);
        bool clickedDuringQuestion = false;
        // The timer is set before the click and fires in the event loop of the question. The
        // second click therefore arrives while the first run is still waiting for its answer.
        QTimer::singleShot(0, Form1, [&] {
            clickedDuringQuestion = QApplication::activeModalWidget() != nullptr;
            ui().RunTN->click();
        });
        m_answers->answerBox(QMessageBox::No);
        ui().RunTN->click();
        QVERIFY(clickedDuringQuestion);
        // Exactly one question: the click during it did not raise another. The pause that follows
        // gives a delayed second run time to show itself.
        QCOMPARE(m_answers->takeBoxes(),
                 QStringList({"Frage:: Letzte Chanche! Wirklich formatieren?"}));
        QTest::qWait(500);
        QCOMPARE(m_answers->takeBoxes(), QStringList());
        QCOMPARE(newShellLines(0), QStringList());
    }

    void userScript() {
        ui().OutBar1->SetActiveGroupIndex(2);
        Form1->navigation->OutBar1ButtonClick(nullptr, 3, QString());
        // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user,
        // so the signal is emitted by hand. Index 0 is the script [Info], the only one listed
        // under [UserScripts].
        ui().TNScriptListe->setCurrentIndex(0);
        Q_EMIT ui().TNScriptListe->activated(0);
        QVERIFY(ui().RunTN2->isEnabled());
        ui().RunTN2->click();
        QCOMPARE(newShellLines(2), QStringList({"echo hello", "pwd"}));
        // The log proved that the lines reached the box; this proves that the output came back to
        // the terminal.
        QTRY_VERIFY(ui().Telnet1->screenLines().contains(QStringLiteral("hello")));
    }

    void flashImageArrivesWhole() {
        // The 17 bytes beyond 3 MiB make a size of 3145745, which is no multiple of a usual block
        // size, so a lost last block would show in the comparison.
        const QByteArray image = randomBytes(3 * 1024 * 1024 + 17);
        const QString path = m_files.filePath(QStringLiteral("update.img"));
        writeAll(path, image);
        ui().ImgFile->setText(path);
        changeBoxFolder(QStringLiteral("/hdd"));
        ui().ToolsMemo->clear();
        // A click while the image is on its way starts no second run.
        bool clickedInside = false;
        // The flag is set before the click, because the handler may be entered again while the
        // click is being dealt with. The click comes from inside the running transfer, which is
        // when the session is taken.
        const auto inside = connect(Form1->Ftp1, &TFtpClient::progress, this, [&] {
            if (clickedInside)
                return;
            clickedInside = true;
            ui().RunUpdate->click();
        });
        // Returns once the copy is over, so the handler can be disconnected right after it. That
        // has to happen before a check returns, as the handler refers to a local variable.
        ui().RunUpdate->click();
        disconnect(inside);
        QVERIFY(clickedInside);
        // One notice, naming the operation that is running. Taking it here also keeps cleanup from
        // finding it.
        QCOMPARE(m_answers->takeBoxes(),
                 QStringList{QStringLiteral("Hinweis: ") +
                             sessionBusyText(QStringLiteral("the flash-image update"))});
        QCOMPARE(readFile(boxPath("/tmp/root.cramfs")), image);
        QCOMPARE(toolsLines(),
                 QStringList({"Imageupdate:", "Übertragung abgeschlossen.", "",
                              "An der Dreambox in die Konfiguration wechseln.",
                              "Unter Experten Update und dann Manuelles Update auswählen.",
                              "Die Dreambox führt dann das Update selbstständig aus.", "",
                              "ACHTUNG: Es wird immer das Image im Flash ersetzt!!!!",
                              "Sollten Sie DreamFlash einsetzen, müssen Sie es anschließend",
                              "neu installieren.", rule}));
        // The session was in /hdd before the update and has to be there again, although the image
        // went to /tmp.
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/hdd"));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // told holds the lines the log shows between the failure and the closing advice.
    // olderImageStays is true where the box refuses before the copy starts, so nothing has
    // overwritten the image already there.
    void failedImageCopyIsReported_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("olderImageStays");
        const QString deleted =
            QStringLiteral("Die unvollständige /tmp/root.cramfs wurde auf der Dreambox gelöscht.");
        const QString broke =
            QStringLiteral("Die Verbindung zur Dreambox brach während der Übertragung ab.");
        // The transfer ends after 200000 of 1048576 bytes, but the session stays up and can delete
        // the incomplete copy itself.
        QTest::newRow("cut mid-way")
            << QStringLiteral("{\"stor_cut_after\": 200000}") << QStringList{deleted} << false;
        QTest::newRow("refused") << QStringLiteral("{\"readonly\": [\"/tmp\"]}") << QStringList()
                                 << true;
        QTest::newRow("folder refused")
            << QStringLiteral("{\"refuse\": {\"CWD\": \"550 No such directory.\"}}")
            << QStringList() << true;
        // The session itself breaks: a new login deletes the copy.
        QTest::newRow("session dropped") << QStringLiteral("{\"stor_drop_after\": 200000}")
                                         << QStringList{broke, deleted} << false;
        // No new login either: the log says what is on the box.
        QTest::newRow("session dropped, no login")
            << QStringLiteral("{\"stor_drop_after\": 200000, \"refuse\": {\"PASS\": \"530 "
                              "Login incorrect.\"}}")
            << QStringList{broke, QStringLiteral("ACHTUNG: Auf der Dreambox liegt eine "
                                                 "unvollständige /tmp/root.cramfs (%1 von "
                                                 "1048576 Bytes gesendet). Sie darf nicht "
                                                 "geflasht werden!")}
            << false;
    }

    void failedImageCopyIsReported() {
        QFETCH(QString, fault);
        QFETCH(QStringList, told);
        QFETCH(bool, olderImageStays);
        // The older image is put in place after the clean-up, with a size and content of its own,
        // so the checks can tell it from a part of the new one.
        removeBoxFiles();
        const QByteArray older = randomBytes(4096);
        writeAll(boxPath("/tmp/root.cramfs"), older);
        writeAll(m_files.filePath(QStringLiteral("update.img")), randomBytes(1024 * 1024));
        ui().ImgFile->setText(m_files.filePath(QStringLiteral("update.img")));
        ui().ToolsMemo->clear();
        // The FTP log is searched by position below, so text from an earlier row must not be in
        // it.
        ui().MemoFTP->clear();
        setBoxFaults(fault);
        ui().RunUpdate->click();
        // The faults cover the click alone. A refused PASS left in force would also defeat the
        // reconnect at the end of this test.
        setBoxFaults(QString());
        // The number of bytes depends on when the connection broke, so it is asked of the client.
        // This comes before the reconnect below, which starts new FTP work.
        const qint64 sent = Form1->Ftp1->transferredBytes();
        for (QString &line : told) {
            // Only the row without a new login has the placeholder; arg() on a text without one
            // would print a warning.
            if (line.contains(QLatin1String("%1")))
                line = line.arg(sent);
        }
        QCOMPARE(toolsLines(), QStringList({"Imageupdate:",
                                            "Übertragung fehlgeschlagen! (siehe FTP-Protokoll)"}) +
                                   told +
                                   QStringList({"",
                                                "Nicht abgeschlossen! Nicht alle Dateien sind "
                                                "vollständig auf der Dreambox angekommen.",
                                                rule}));
        // An image that was there before the copy started stays; what a
        // started copy left is deleted unless the log says it is there.
        const bool keptAsTold = told.size() == 2 && told.last().startsWith("ACHTUNG");
        if (olderImageStays)
            QCOMPARE(readFile(boxPath("/tmp/root.cramfs")), older);
        else
            QCOMPARE(QFile::exists(boxPath("/tmp/root.cramfs")), keptAsTold);
        // No folder change is shown that did not happen.
        const QString log = ui().MemoFTP->toPlainText();
        // Without a closed connection indexOf gives -1 and there is nothing to check. Otherwise
        // the log is searched from that point on, since folder changes before the break did
        // happen.
        const qsizetype closed = log.indexOf(QStringLiteral("Control connection closed"));
        QVERIFY(closed < 0 || !log.mid(closed).contains(QStringLiteral("Moved to")));
        // The rows that drop the session leave it down for the tests after them. The new login may
        // add lines to the telnet log, so the count starts afresh.
        if (!Form1->FtpConnected) {
            ui().CfgReconnect->click();
            expectSessionsUp();
            m_shellLinesBefore = int(shellLines().size());
        }
    }

    void dreamFlashFormatAndMount() {
        removeBoxFiles();
        const QString folder = makeDreamFlashFolder();
        ui().DFPath->setText(folder);
        ui().DFOPT1->setChecked(true);
        ui().IDF3->setChecked(true);
        changeBoxFolder(QStringLiteral("/hdd/movie"));
        ui().ToolsMemo->clear();
        // What goes out, in order: the shell lines before any file.
        QStringList events;
        // Only the order is noted here, as "line" without the text; the box's own log gives the
        // texts further down.
        const auto sends = connect(ui().Telnet1, &TTnEmulVT::sendingUserData, this,
                                   [&] { events << QStringLiteral("line"); });
        // The client shows a sent command as "> STOR /tmp/tools.tar.gz"; mid(2) drops the marker
        // in front.
        const auto commands = connect(Form1->Ftp1, &TFtpClient::display, this, [&](QString &msg) {
            if (msg.startsWith(QLatin1String("> STOR ")))
                events << msg.mid(2);
        });
        m_answers->answerBox(QMessageBox::Yes);
        ui().RunInstDF->click();
        // Both handlers write to the local list, so they go before the first comparison that could
        // leave the function.
        disconnect(sends);
        disconnect(commands);
        QCOMPARE(m_answers->takeBoxes().size(), 1);
        // The three lines are unmount, format and mount. They have to be out before the first file
        // is stored.
        QCOMPARE(events, QStringList({"line", "line", "line", "STOR /tmp/tools.tar.gz",
                                      "STOR /var/tuxbox/plugins/flash_setup.so",
                                      "STOR /var/tuxbox/plugins/flash_setup.cfg"}));
        QCOMPARE(newShellLines(3), QStringList({"umount /media/cf", "mkfs.ext2 /dev/sdb1",
                                                "mount /dev/sdb1 /media/cf"}));
        QCOMPARE(readFile(boxPath("/tmp/tools.tar.gz")), readFile(folder + "/tools.tar.gz"));
        QCOMPARE(readFile(boxPath("/var/tuxbox/plugins/flash_setup.so")),
                 readFile(folder + "/flash_setup.so"));
        QCOMPARE(readFile(boxPath("/var/tuxbox/plugins/flash_setup.cfg")),
                 readFile(folder + "/flash_setup.cfg"));
        QCOMPARE(toolsLines(),
                 QStringList({"Install DreamFlash:", "Formatiere Datenträger...",
                              "Mounte Datenträger...", "Copy tools.tar.gz to /tmp ...OK.",
                              "Copy flash_setup.so to /var/tuxbox/plugins ...OK.",
                              "Copy flash_setup.cfg to /var/tuxbox/plugins ...OK.", "",
                              "An der Dreambox das Addon-Menü öffnen (gelbe oder blaue Taste)",
                              "und DreamFlash-Setup auswählen.", rule}));
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/hdd/movie"));
    }

    void dreamFlashMountOnlyAndCancel() {
        removeBoxFiles();
        ui().DFPath->setText(makeDreamFlashFolder());
        ui().IDF4->setChecked(true);
        ui().DFOPT2->setChecked(true);
        ui().ToolsMemo->clear();
        ui().RunInstDF->click();
        // Mounting the hard disk sends the two empty lines of [MOUNT HDD]. No answer was queued,
        // because mounting alone asks nothing; cleanup would find a box if it did.
        QCOMPARE(newShellLines(2), QStringList({"", ""}));
        QCOMPARE(toolsLines().mid(0, 2),
                 QStringList({"Install DreamFlash:", "Mounte Datenträger..."}));
        // This file is the last of the three to be copied, so the run got to its end.
        QVERIFY(QFile::exists(boxPath("/var/tuxbox/plugins/flash_setup.cfg")));

        // No to the format question: nothing sent, nothing copied.
        removeBoxFiles();
        ui().DFOPT1->setChecked(true);
        ui().ToolsMemo->clear();
        m_answers->answerBox(QMessageBox::No);
        ui().RunInstDF->click();
        // Takes the format question away, which cleanup would otherwise report.
        m_answers->takeBoxes();
        QCOMPARE(toolsLines(), QStringList({"Install DreamFlash:", "Abgebrochen."}));
        QCOMPARE(newShellLines(0), QStringList());
        QVERIFY(!QFile::exists(boxPath("/tmp/tools.tar.gz")));
    }

    void dreamFlashFailedCopiesAreReported() {
        removeBoxFiles();
        ui().DFPath->setText(makeDreamFlashFolder());
        ui().DFOPT0->setChecked(true);
        ui().ToolsMemo->clear();
        // Only the plugin folder refuses, so the first copy succeeds. The two failure lines show
        // that the second file is tried although the one before it failed.
        setBoxFaults(QStringLiteral("{\"readonly\": [\"/var/tuxbox/plugins\"]}"));
        ui().RunInstDF->click();
        QCOMPARE(toolsLines(),
                 QStringList({"Install DreamFlash:", "Copy tools.tar.gz to /tmp ...OK.",
                              "Copy flash_setup.so to /var/tuxbox/plugins ...fehlgeschlagen!",
                              "Copy flash_setup.cfg to /var/tuxbox/plugins ...fehlgeschlagen!", "",
                              "Nicht abgeschlossen! Nicht alle Dateien sind vollständig auf der "
                              "Dreambox angekommen.",
                              rule}));
        // With this option the files are copied without touching a drive, so no shell line goes
        // out.
        QCOMPARE(newShellLines(0), QStringList());
    }

    // Last: the session goes down.
    void telnetDown() {
        ui().Telnet1->Disconnect();
        QTRY_VERIFY(!Form1->TelnetConnected);
        telnetAction(0, true, false, true, true);
        // Calls the handler directly, so the check does not depend on the state of the button.
        // This page writes the message to its memo, while the user scripts below show a box.
        Form1->scriptRunners->RunTNClick(nullptr);
        QCOMPARE(ui().MemoTN->toPlainText(), QStringLiteral("Telnet not connected!"));
        Form1->navigation->OutBar1ButtonClick(nullptr, 3, QString());
        ui().TNScriptListe->setCurrentIndex(0);
        Q_EMIT ui().TNScriptListe->activated(0);
        ui().RunTN2->click();
        QCOMPARE(m_answers->takeBoxes(), QStringList({"Hinweis: Telnet not connected!"}));
        ui().ToolsMemo->clear();
        ui().RunInstDF->click();
        // The run stops before the first copy, although the FTP session was not the one closed,
        // and the closing dashes are missing.
        QCOMPARE(toolsLines(),
                 QStringList({"Install DreamFlash:", "Telnet nicht verbunden! In der "
                                                     "Konfiguration Reconnect ausführen!"}));
        QCOMPARE(newShellLines(0), QStringList());
    }
};

// QTEST_MAIN would create a plain QApplication; the window is to run under TApplication. It is
// declared before the test object, so it also outlives the object's members.
int main(int argc, char **argv) {
    TApplication application(argc, argv);
    ScriptsE2ETest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_e2e_scripts.moc"
