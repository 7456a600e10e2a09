// The recordings page of the real main window against the simulated box
// (tests/box): the tree as the box lists it, sizes, a part and a whole
// movie downloaded and joined byte for byte, a part that the box cuts off,
// a movie uploaded with its entry, and the reload buttons against a web
// interface that answers, refuses or is down. Runs inside the PC namespace
// of the box; needs root. With the box's long recording (three full-size
// parts) the test of that name joins it and watches the memory.

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "BoxSession.h"
#include "Entry.h"
#include "ModalAnswers.h"
#include "SizeDisplay.h"
#include "TestHelpers.h"
#include "Unit1.h"
#include "UploadTS.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

namespace {

using namespace boxsession;
// Ends with a slash, so cutting off this many characters from a recording's path leaves its bare
// file name, which is also the name of the local copy.
const QString movies = QStringLiteral("/hdd/movie/");
const QString tagesschau = movies + QStringLiteral("20260101 2015 - Das Erste - Tagesschau.ts");
const QString tatort = movies + QStringLiteral("20260102 2015 - Das Erste - Tatort.ts");
const QString sportschau = movies + QStringLiteral("20260103 1800 - Das Erste - Sportschau.ts");
// On the box only when it was started with its long recording; the tests that need this movie look
// for the file first and skip themselves without it.
const QString spielfilm = movies + QStringLiteral("20260104 2015 - arte - Spielfilm.ts");

// Flattens the recordings tree into one line per node, with two spaces of indent per level, so a
// test can compare the whole tree at once.
QStringList tree() {
    return treeLines(ui().RecList);
}

// Gives null when no node has this text. Some checks rely on that to show that a movie did not get
// into the tree.
QTreeWidgetItem *node(const QString &text) {
    return treeNode(ui().RecList, text);
}

} // namespace

// The tests share one main window and one box, and Qt Test runs them in the order they are
// declared. The comparison of the full tree has to stay ahead of the uploads, because Krimi
// remains in the list once it is uploaded.
class RecordingsE2ETest : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run, as the window's settings are in it, while m_local is replaced
    // before each test.
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<QTemporaryDir> m_local;
    std::unique_ptr<ModalAnswers> m_answers;

    QString local(const QString &name) const { return m_local->filePath(name); }

    // Has to run before the windows are created, so that the settings with the box's address are
    // already on disk when the program starts its sessions.
    void writeSettings() {
        const QString folder = m_config->path() + QStringLiteral("/tavrel");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/tavrel.ini"),
                          QStringLiteral("[Network]\nLanType=0\nLogin=root\nPassword=quilnest\n"
                                         "DreamIP=%1\n[Drives]\nHDD=1\n")
                              .arg(boxEnv("TAVREL_BOX_IP"))
                              .toUtf8()));
    }

    void select(const QString &text) {
        QTreeWidgetItem *item = node(text);
        QVERIFY2(item, qPrintable(text));
        ui().RecList->setCurrentItem(item);
    }

    // The tests read the local files as soon as this returns, so they count on the click coming
    // back only after the transfer has ended, whether well or badly.
    void download(const QString &text, bool joined) {
        ui().RecVerbinden->setChecked(joined);
        select(text);
        ui().RecLoad->click();
    }

    // Call this before the click on MovieUp: the dialog is modal, so the answer must already be
    // queued when it opens. The texts are captured by value because the answer runs after this
    // method has returned. The click on OK is put off with a zero timer, so that it comes from the
    // dialog's own event loop.
    void answerUpload(const QString &file, const QString &title) {
        m_answers->then(QStringLiteral("TUploadTSDlg"), [file, title](QWidget *) {
            UploadTSDlg->Datei->setText(file);
            UploadTSDlg->Titel->setText(title);
            QTimer::singleShot(0, UploadTSDlg->OKBtn, &QPushButton::click);
        });
    }

private Q_SLOTS:
    // A skip here skips the tests of the class too. cleanupTestCase still runs then, which is why
    // it looks at Form1 before destroying the windows.
    void initTestCase() {
        if (boxEnv("TAVREL_BOX_IP").isEmpty())
            QSKIP("needs the simulated box (run as root through tests/box/with-box)");
        m_config = std::make_unique<QTemporaryDir>();
        // Set before createWindows, so that the program looks for its settings in the temporary
        // folder and not in the user's own.
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        writeSettings();
        m_answers = std::make_unique<ModalAnswers>();
        createWindows();
        Form1->show();
        QTRY_VERIFY_WITH_TIMEOUT(Form1->FtpConnected && Form1->TelnetConnected, slow);
        // A connected session is not enough: the first directory listing must have arrived before
        // the test moves on to the recordings page and asks for its list.
        QTRY_VERIFY_WITH_TIMEOUT(ui().ListFTP->topLevelItemCount() > 0, slow);
        ui().PageControlFTP->setCurrentWidget(ui().TabRecordings);
        ui().ReloadRecordings->click();
    }

    // Gives each test an empty download folder and no recorded message boxes, so checks for an
    // empty folder or for exactly one box do not depend on the test before.
    void init() {
        m_local = std::make_unique<QTemporaryDir>();
        ui().MoviePath->setText(m_local->path());
        m_answers->clear();
    }

    void cleanupTestCase() {
        if (Form1)
            destroyWindows();
    }

    void treeAsTheBoxListsIt() {
        // A movie is listed under its bare title, without date and station, and its children are
        // the full paths of its parts. Tatort has three: the plain .ts file, then .001 and .002.
        QCOMPARE(tree(),
                 (QStringList{"Aufgenommene Filme", "  Tagesschau", "    " + tagesschau, "  Tatort",
                              "    " + tatort, "    " + tatort + ".001", "    " + tatort + ".002",
                              "  Sportschau", "    " + sportschau}));
        QVERIFY(ui().MovieUp->isEnabled());
        // Reading the recordings must not change the directory that the FTP page shows.
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/"));
    }

    void totalSizes() {
        // A title stands for the sum of its parts: 100000 + 300000 + 123457 = 523457 bytes. The
        // path of a single file, as below, gives that file's own size.
        select(QStringLiteral("Tatort"));
        QCOMPARE(ui().RecSize->text(), formatSize(523457, SizeSteps::UpToGiga));
        select(tagesschau);
        QCOMPARE(ui().RecSize->text(), formatSize(16384, SizeSteps::UpToGiga));
    }

    void partsAndMoviesArriveByteForByte() {
        const QStringList parts{boxPath(tatort), boxPath(tatort + ".001"),
                                boxPath(tatort + ".002")};
        const QString name = tatort.mid(movies.size());
        // Joining is switched on, yet a part chosen by itself arrives unjoined under its own name.
        download(tatort + ".001", true);
        QCOMPARE(readFile(local(name + ".001")), readFile(parts.at(1)));

        download(QStringLiteral("Tatort"), true);
        // The digest runs over the listed files one after the other, so one joined file equals
        // three parts only if they were joined completely and in this order.
        QCOMPARE(fileDigest({local(name)}), fileDigest(parts));

        // The joined movie has the same name as the first part. Without this removal, leftovers
        // could pass for files of the unjoined download that follows.
        QVERIFY(QFile::remove(local(name)) && QFile::remove(local(name + ".001")));
        download(QStringLiteral("Tatort"), false);
        for (const QString &part : parts)
            QCOMPARE(readFile(local(part.mid(part.lastIndexOf(QLatin1Char('/')) + 1))),
                     readFile(part));
        QVERIFY(m_answers->boxes().isEmpty());
    }

    // The first part (100,000 bytes) arrives, the second breaks off: the
    // connection is cut, or it ends early with the box's success reply, short
    // of the size the box announced.
    void partThatBreaksOffKeepsNoJoinedFile_data() {
        // The byte limit counts per file: the first part with 100000 bytes stays below 200000,
        // while the second with 300000 goes over it.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("told");
        QTest::newRow("cut") << QStringLiteral(R"({"retr_fail_after": 200000})")
                             << QStringLiteral("Joined download stopped: ");
        QTest::newRow("short") << QStringLiteral(R"({"retr_cut_after": 200000})")
                               << QStringLiteral("Download of %1.001 incomplete: 200000 of 300000 "
                                                 "bytes arrived")
                                      .arg(tatort);
    }

    void partThatBreaksOffKeepsNoJoinedFile() {
        QFETCH(QString, fault);
        QFETCH(QString, told);
        // The log still holds the lines of earlier tests, among them a RETR of the third part.
        // Only text after this position belongs to this download, or the check for a missing RETR
        // would fail.
        const qsizetype logStart = ui().MemoFTP->toPlainText().size();
        setBoxFaults(fault);
        download(QStringLiteral("Tatort"), true);
        // Lifted straight after the click, before a failing check can leave the test, so that the
        // fault does not reach the next row or test.
        setBoxFaults(QString());
        // Even the first part, which arrived whole, must not stay behind.
        QVERIFY(QDir(m_local->path()).isEmpty());
        const QString log = ui().MemoFTP->toPlainText().mid(logStart);
        QVERIFY(log.contains(told));
        QVERIFY(log.contains(QStringLiteral("Joined download stopped: ") + tatort + ".001"));
        QVERIFY(!log.contains(QStringLiteral("> RETR ") + tatort + ".002"));
        QCOMPARE(m_answers->boxes().size(), 1);
        // After the failure the window must not hold on to the stream of the broken download.
        QVERIFY(!Form1->TransferStream);
    }

    void movieUploadedWithItsEntry() {
        const QByteArray before = readFile(boxPath(movies + "recordings.epl"));
        QByteArray movie(300000, '\x47');
        // The bytes at offsets 15 and 16 come back as the fourth field of the #SERVICE line: 0x6d
        // and 0xca give 6dca.
        movie[15] = '\x6d';
        movie[16] = '\xca';
        QVERIFY(writeFile(local(QStringLiteral("Krimi.ts")), movie));
        ui().ToolsMemo->clear();
        answerUpload(local(QStringLiteral("Krimi.ts")), QStringLiteral("Krimi"));
        ui().MovieUp->click();
        QCOMPARE(m_answers->pending(), 0);

        QCOMPARE(readFile(boxPath(movies + "Krimi.ts")), movie);
        const QByteArray list = readFile(boxPath(movies + "recordings.epl"));
        // The entry is appended: the old list has to stay byte for byte, and the new lines end in
        // CR LF.
        QCOMPARE(list, before + "#SERVICE: 1:0:1:6dca:0:0:c00000:0:0:0:/hdd/movie/Krimi.ts\r\n"
                                "#DESCRIPTION: Krimi\r\n#TYPE 16385\r\n/hdd/movie/Krimi.ts\r\n");
        // The list as it was before the upload is kept locally as a backup.
        QCOMPARE(readFile(AppPath + QStringLiteral("recordings.bak")), before);
        // Split into lines first, so that contains compares a whole line and not just a piece of a
        // longer request.
        QVERIFY(boxLog(QStringLiteral("http"))
                    .split('\n')
                    .contains(QStringLiteral("/cgi-bin/reloadRecordings")));
        // The test clicks no reload here, so the upload itself has to refresh the tree.
        QVERIFY(node(QStringLiteral("Krimi")));
        QCOMPARE(toolsLines(), (QStringList{"ok", "", "Success."}));
        QVERIFY(m_answers->boxes().isEmpty());
    }

    void takenTitleAndBrokenUploadWriteNoEntry() {
        const QByteArray before = readFile(boxPath(movies + "recordings.epl"));
        QFile file(local(QStringLiteral("movie.ts")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(100000, 'x')));
        file.close();
        // A title that is taken in another letter case, then Cancel.
        answerUpload(file.fileName(), QStringLiteral("20260101 2015 - das erste - TAGESSCHAU"));
        // Answers are used in order. The first title is refused with a message and the dialog
        // comes up again, where this second answer cancels it.
        m_answers->then(QStringLiteral("TUploadTSDlg"), [](QWidget *) { UploadTSDlg->reject(); });
        ui().MovieUp->click();
        QCOMPARE(m_answers->boxes(),
                 QStringList{QStringLiteral("Hinweis: Movie file already exist on /hdd/movie!\n"
                                            "Please select another title.")});

        // A movie that the box cuts off gets no entry.
        m_answers->clear();
        // Counted before and after, as earlier uploads may have left such lines in the log. The
        // unchanged list alone would not show whether an append was tried.
        const qsizetype appends = ui().MemoFTP->toPlainText().count(QStringLiteral("> APPE"));
        // The box takes 20000 of the movie's 100000 bytes.
        setBoxFaults(QStringLiteral(R"({"stor_cut_after": 20000})"));
        answerUpload(file.fileName(), QStringLiteral("Abgebrochen"));
        ui().MovieUp->click();
        setBoxFaults(QString());
        QCOMPARE(readFile(boxPath(movies + "recordings.epl")), before);
        QCOMPARE(ui().MemoFTP->toPlainText().count(QStringLiteral("> APPE")), appends);
        QCOMPARE(m_answers->boxes().size(), 1);
        QVERIFY(m_answers->boxes().first().contains(QStringLiteral("no recordings entry")));
        QVERIFY(!node(QStringLiteral("Abgebrochen")));
        // What the cut copy left is gone, so the title can be tried again.
        QVERIFY(!QFile::exists(boxPath(movies + "Abgebrochen.ts")));
        // Only the part that this upload sent goes: it sent no second part.
        QVERIFY(ui().MemoFTP->toPlainText().contains(
            QStringLiteral("> DELE /hdd/movie/Abgebrochen.ts\n")));
        // The text above ends in a line break and so matches the plain name only; this one ends in
        // a dot and would match any numbered part, such as .001.
        QVERIFY(!ui().MemoFTP->toPlainText().contains(
            QStringLiteral("> DELE /hdd/movie/Abgebrochen.ts.")));
    }

    void reloadButtonsAgainstTheWebInterface() {
        ui().ToolsMemo->clear();
        const QString closing(108, QLatin1Char('-'));
        // This button sends two requests, settings first and then user bouquets, with one closing
        // line after both.
        ui().BitBtn1->click();
        QCOMPARE(toolsLines(),
                 (QStringList{"Send reload settings...", "ok", "", "Success.",
                              "Send reload user bouquets...", "ok", "", "Success.", closing}));

        ui().ToolsMemo->clear();
        boxCommand(QStringLiteral("http"), {QStringLiteral("status"), QStringLiteral("403")});
        ui().BitBtn1->click();
        ui().BitBtn2->click();
        // After the refused settings request the bouquets are not tried, but the closing line
        // still appears.
        QCOMPARE(toolsLines(), (QStringList{"Send reload settings...", "Error!", closing,
                                            "Send reload recordings...", "Error!", closing}));

        ui().ToolsMemo->clear();
        boxCommand(QStringLiteral("http"), {QStringLiteral("down")});
        ui().BitBtn2->click();
        // Two commands, since the earlier 403 status has to be undone as well as the stop.
        boxCommand(QStringLiteral("http"), {QStringLiteral("up")});
        boxCommand(QStringLiteral("http"), {QStringLiteral("ok")});
        // With no connection the memo gets neither "Error!" nor the closing line; the failure is
        // told in a message box instead.
        QCOMPARE(toolsLines(), QStringList{QStringLiteral("Send reload recordings...")});
        QCOMPARE(m_answers->boxes().size(), 1);
        QVERIFY(m_answers->boxes().first().contains(QStringLiteral("Cannot connect to ") +
                                                    boxEnv("TAVREL_BOX_IP") + ":80"));

        // A web interface that takes the request and never answers.
        boxCommand(QStringLiteral("http"), {QStringLiteral("silent")});
        // Shortened for this one click, so that the test waits about a second, then set to 15000
        // again because later requests use the same object.
        Form1->HTTP1->setTimeoutMs(1000);
        ui().BitBtn2->click();
        Form1->HTTP1->setTimeoutMs(15000);
        boxCommand(QStringLiteral("http"), {QStringLiteral("ok")});
        QCOMPARE(m_answers->boxes().size(), 2);
        QVERIFY(m_answers->boxes().last().contains(QStringLiteral("No reply from ")));
    }

    void longRecordingJoinedInFlatMemory() {
        if (!QFile::exists(boxPath(spielfilm)))
            QSKIP("the box was started without --long-recording");
        ui().ReloadRecordings->click();
        QCOMPARE(node(QStringLiteral("Spielfilm"))->childCount(), 3);
        // VmHWM is the peak of resident memory, so the difference shows how far the download
        // pushed it above the earlier peak. It is taken before the digests are computed, which
        // keeps their memory out of the figure.
        const qint64 peakBefore = processStatusKiB("VmHWM:");
        download(QStringLiteral("Spielfilm"), true);
        const qint64 growth = processStatusKiB("VmHWM:") - peakBefore;
        const QString joined = local(spielfilm.mid(movies.size()));
        // Three parts make 3221424300 bytes, more than a 32-bit int can hold, hence qint64.
        QCOMPARE(QFileInfo(joined).size(), 3 * qint64(1073808100));
        QCOMPARE(fileDigest({joined}), fileDigest({boxPath(spielfilm), boxPath(spielfilm + ".001"),
                                                   boxPath(spielfilm + ".002")}));
        // The limit is 64 MiB, a small fraction of the roughly 3 GB movie, so a download that
        // buffers even one whole part fails here.
        QVERIFY2(growth < 64 * 1024, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(growth)));
    }

    // A movie above the part size goes up in parts without the question, and
    // its entry names the first part.
    void longMovieUploadedInParts() {
        if (!QFile::exists(boxPath(spielfilm)))
            QSKIP("the box was started without --long-recording");
        // One full part and 5000 bytes, so the upload must split into exactly two files.
        const qint64 size = 1073808100 + 5000;
        QFile movie(local(QStringLiteral("Gross.ts")));
        QVERIFY(movie.open(QIODevice::WriteOnly));
        QByteArray head(4096, '\x47');
        head[15] = '\x12';
        head[16] = '\x34';
        // Only the head is really written; resize extends the file to its full length, which saves
        // writing a gigabyte of data.
        QVERIFY(movie.write(head) == head.size() && movie.resize(size));
        // Marks the last three bytes, which fall into the second part, so the digest notices a
        // lost or damaged tail.
        QVERIFY(movie.seek(size - 3) && movie.write("end") == 3);
        movie.close();
        const QByteArray before = readFile(boxPath(movies + "recordings.epl"));
        answerUpload(movie.fileName(), QStringLiteral("Gross"));
        ui().MovieUp->click();
        QCOMPARE(m_answers->pending(), 0);
        // No dialog besides the queued one may have come up, such as a question about splitting
        // the movie.
        QVERIFY(m_answers->unexpected().isEmpty());
        QVERIFY(m_answers->boxes().isEmpty());
        const QString first = boxPath(movies + "Gross.ts");
        QCOMPARE(QFileInfo(first).size(), qint64(1073808100));
        QCOMPARE(QFileInfo(first + ".001").size(), qint64(5000));
        QVERIFY(!QFile::exists(first + ".002"));
        QCOMPARE(fileDigest({first, first + ".001"}), fileDigest({movie.fileName()}));
        QCOMPARE(readFile(boxPath(movies + "recordings.epl")),
                 before + "#SERVICE: 1:0:1:1234:0:0:c00000:0:0:0:/hdd/movie/Gross.ts\r\n"
                          "#DESCRIPTION: Gross\r\n#TYPE 16385\r\n/hdd/movie/Gross.ts\r\n");
        QCOMPARE(node(QStringLiteral("Gross"))->childCount(), 2);
        // Frees more than a gigabyte on the box and also confirms that both parts were there.
        QVERIFY(QFile::remove(first) && QFile::remove(first + ".001"));
    }
};

// Creates the QApplication before the test object, as the windows need one.
QTEST_MAIN(RecordingsE2ETest)
#include "test_e2e_recordings.moc"
