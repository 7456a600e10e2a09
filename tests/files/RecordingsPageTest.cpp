// The recordings page and the movie upload on the real main window against
// a local FTP server and a local web server: the tree read from the list
// and the listing, the size queries, the downloads with their questions and
// failures, the local names, the one-operation guard, and the upload with
// its backup, entry and reload request.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "DCBorderedPanel.h"
#include "Entry.h"
#include "FtpTestServer.h"
#include "GetPath.h"
#include "HttpTestServer.h"
#include "MainState.h"
#include "ModalAnswers.h"
#include "Overwrite.h"
#include "RecordingsList.h"
#include "SizeDisplay.h"
#include "SplitParts.h"
#include "TestHelpers.h"
#include "Unit1.h"
#include "UploadTS.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

namespace {

// The folder as the box names it, in the list and in commands. boxPath() gives the same folder as
// a path on the local disc, below the server's root.
const QString movies = QStringLiteral("/hdd/movie/");

QStringList tree() {
    return treeLines(ui().RecList);
}

QTreeWidgetItem *node(const QString &text) {
    return treeNode(ui().RecList, text);
}

// QIcon has no comparison, so both icons are drawn at 16 pixels and the images compared.
bool samePicture(const QIcon &icon, int picture) {
    const QIcon expected(QStringLiteral(":/images/fileicon%1.png").arg(picture));
    return icon.pixmap(16).toImage() == expected.pixmap(16).toImage();
}

// One entry of recordings.epl: four lines, with the path at the end of the first and again alone
// on the last. The text is encoded as UTF-8, so the test with Latin-1 names has to write its entry
// by hand.
QByteArray entry(const QString &title, const QString &path) {
    return ("#SERVICE: 1:0:1:6dca:44d:1:c00000:0:0:0:" + path + "\n#DESCRIPTION: " + title +
            "\n#TYPE 16385\n" + path + "\n")
        .toUtf8();
}

// Test data in which a lost, doubled or shifted block is noticed. Steps of 7 alone would repeat
// after 256 bytes; i / 253 moves the pattern on. With the seed 'a' (97) byte 0 is 97, and byte 256
// is 97 + 1792 + 1, which is 98 in one byte. The seed keeps the parts of a movie apart.
QByteArray bytes(int size, char seed) {
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(seed + i * 7 + i / 253);
    return data;
}

int count(const QString &text, const QString &part) {
    return int(text.count(part));
}

} // namespace

class RecordingsPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;
    // Stands for the user's movie folder: init() enters it as MoviePath, and the files to upload
    // are put here too.
    std::unique_ptr<QTemporaryDir> m_local;
    std::unique_ptr<FtpTestServer> m_server;
    std::unique_ptr<ModalAnswers> m_answers;
    std::unique_ptr<HttpTestServer> m_web;

    QString boxPath(const QString &name) const {
        return m_server->path(QStringLiteral("hdd/movie/") + name);
    }
    QString local(const QString &name) const { return m_local->filePath(name); }

    // Film in three parts, Solo in one that is not there.
    void writeMovies() {
        QVERIFY(writeFile(boxPath(QStringLiteral("recordings.epl")),
                          "#NAME x\n" + entry(QStringLiteral("Film"), movies + "film.ts") +
                              entry(QStringLiteral("Solo"), movies + "solo.ts")));
        // The three parts have different lengths, 30000, 20000 and 1234 bytes, so a size or a file
        // shows which part it came from. Together they make 51234.
        QVERIFY(writeFile(boxPath(QStringLiteral("film.ts")), bytes(30000, 'a')));
        QVERIFY(writeFile(boxPath(QStringLiteral("film.ts.001")), bytes(20000, 'b')));
        QVERIFY(writeFile(boxPath(QStringLiteral("film.ts.002")), bytes(1234, 'c')));
    }

    // What a joined download has to yield: the parts in the order of their numbers.
    QByteArray film() const { return bytes(30000, 'a') + bytes(20000, 'b') + bytes(1234, 'c'); }

    // Making the item current also starts the page's own handler, which asks the box for sizes. A
    // test that records SIZE commands has to clear its list after selecting.
    void select(const QString &text) {
        QTreeWidgetItem *item = node(text);
        QVERIFY2(item, qPrintable(text));
        ui().RecList->setCurrentItem(item);
    }

    // The overwrite question about the file, answered with one of its buttons.
    void answerOverwrite(const QString &name, QPushButton *TOverwriteDlg::*button) {
        // The answer is only registered here and runs when the dialog opens, after this helper has
        // returned. Name and button are therefore captured by value. The member pointer is
        // resolved at that time too, since it is applied to the dialog that is then open.
        m_answers->then(QStringLiteral("TOverwriteDlg"), [name, button](QWidget *) {
            QCOMPARE(OverwriteDlg->Datei->text(), name);
            QCOMPARE(OverwriteDlg->Label2->text(),
                     QStringLiteral("existiert bereits!  Überschreiben?"));
            (OverwriteDlg->*button)->click();
        });
    }

    // The upload dialog filled with a file and a title; OK by a queued click.
    void answerUpload(const QString &file, const QString &title) {
        m_answers->then(QStringLiteral("TUploadTSDlg"), [file, title](QWidget *) {
            UploadTSDlg->Datei->setText(file);
            UploadTSDlg->Titel->setText(title);
            // The click is handled when the event loop is reached again, so this function has
            // returned before OK is acted on and perhaps opens a further box.
            QTimer::singleShot(0, UploadTSDlg->OKBtn, &QPushButton::click);
        });
    }

private Q_SLOTS:
    // The configuration folder is set and the answers are ready before the windows are built, so a
    // box raised from then on does not wait for a user. Each test starts connected, with an empty
    // hdd/movie on the box and the root folder listed.
    void init() {
        m_config = std::make_unique<QTemporaryDir>();
        m_local = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        m_server = std::make_unique<FtpTestServer>();
        QVERIFY(m_server->running());
        QVERIFY(QDir(m_server->root()).mkpath(QStringLiteral("hdd/movie")));
        m_answers = std::make_unique<ModalAnswers>();
        m_web = std::make_unique<HttpTestServer>();
        QVERIFY(m_web->start());
        createWindows();
        TFtpClient *ftp = Form1->Ftp1;
        m_server->prepareClient(*ftp);
        QVERIFY(ftp->Connect());
        Form1->remoteListing->RefreshFTPList();
        // Without this mark LoadRecordings() sends nothing to the box and shows an empty tree.
        ui().CfgHDD->setChecked(true);
        ui().MoviePath->setText(m_local->path());
        // isVisible() is false for a widget on a page that is not in front, so the checks that
        // RecInfo and RecProgress are hidden would say nothing on another page.
        ui().PageControlFTP->setCurrentWidget(ui().TabRecordings);
    }

    // The windows are destroyed while both servers still run and ModalAnswers can still answer a
    // box raised on the way down.
    void cleanup() {
        if (Form1)
            destroyWindows();
        m_answers.reset();
        m_web.reset();
        m_server.reset();
        // This flag outlives the windows. If it stayed set, the upload dialog of the next test
        // would take its folder as already chosen, in a temporary folder that is gone.
        UploadTSDirSet = false;
    }

    void treeFromTheListAndTheListing() {
        // The first entry has blanks around the title and after the path, which have to be
        // trimmed. In the second the "#" before DESCRIPTION is missing, so the entry is left out
        // and the reading goes on with Solo.
        QVERIFY(writeFile(boxPath(QStringLiteral("recordings.epl")),
                          "#NAME x\n" + entry(QStringLiteral(" Film\t"), movies + "film.ts ") +
                              "#SERVICE: bad\nDESCRIPTION: skipped\n#T\nx\n" +
                              entry(QStringLiteral("Solo"), movies + "solo.ts")));
        // FILM.TS.001 has to be found in spite of its capitals. Part 004 must not show up: 003 is
        // missing, and the count of parts ends at the first gap.
        for (const char *name : {"film.ts", "FILM.TS.001", "film.ts.002", "film.ts.004"})
            QVERIFY(writeFile(boxPath(QString::fromLatin1(name)), "x"));
        Form1->recordings->LoadRecordings();

        const QString film = movies + QStringLiteral("film.ts");
        // The parts carry the spelling of the list and not that of the files, so FILM.TS.001
        // appears as film.ts.001. The first part of Solo is shown although the box has no such
        // file.
        QCOMPARE(tree(),
                 (QStringList{"Aufgenommene Filme", "  Film", "    " + film, "    " + film + ".001",
                              "    " + film + ".002", "  Solo", "    " + movies + "solo.ts"}));
        QTreeWidgetItem *root = ui().RecList->topLevelItem(0);
        QVERIFY(root->isExpanded());
        QVERIFY(!node(QStringLiteral("Film"))->isExpanded());
        // The pictures differ by level: 0 for the root, 6 for a movie and 1 for its part.
        QVERIFY(samePicture(root->icon(0), 0));
        QVERIFY(samePicture(node(QStringLiteral("Film"))->icon(0), 6));
        QVERIFY(samePicture(node(film + ".001")->icon(0), 1));

        // The session is back where it was, the working copy is gone.
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/"));
        // The listing on the FTP page was renewed as well: it shows the root with its folder hdd,
        // not the movie folder the load went through.
        QVERIFY(!ui().ListFTP->findItems(QStringLiteral("hdd"), Qt::MatchExactly).isEmpty());
        QVERIFY(ui().MovieUp->isEnabled());
        QVERIFY(!QFile::exists(AppPath + QStringLiteral("recordings.epl")));
        // The heading and three entries of four lines each make 13, so the lines of the skipped
        // entry are kept. The list in memory stays a full copy of the one on the box.
        QCOMPARE(Form1->RecordingsLines->size(), 13);
        QVERIFY(!QGuiApplication::overrideCursor());

        // A second load replaces the tree.
        Form1->recordings->LoadRecordings();
        // Seven lines again: one root, two movies and four parts. Without clearing, the nodes of
        // the first load would be counted too.
        QCOMPARE(tree().size(), 7);
    }

    void loadWithoutDiscFolderOrList() {
        // No hard disc: the root only, not a word to the box.
        ui().CfgHDD->setChecked(false);
        // The log must not grow during the load, which proves that the missing disc is noticed
        // before any command is sent.
        const int logLines = ui().MemoFTP->blockCount();
        Form1->recordings->LoadRecordings();
        QCOMPARE(tree(), QStringList{QStringLiteral("Aufgenommene Filme")});
        QCOMPARE(ui().MemoFTP->blockCount(), logLines);
        QVERIFY(!ui().MovieUp->isEnabled());
        QVERIFY(!QGuiApplication::overrideCursor());

        // No movie folder: the root only, the button stays disabled.
        ui().CfgHDD->setChecked(true);
        QVERIFY(QDir(m_server->path(QStringLiteral("hdd/movie"))).removeRecursively());
        Form1->recordings->LoadRecordings();
        QCOMPARE(tree().size(), 1);
        QVERIFY(!ui().MovieUp->isEnabled());
        // The change into the movie folder was refused, and the session still ends in the folder
        // it started from.
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/"));

        // A folder without a list: the root only, the upload can start.
        QVERIFY(QDir(m_server->root()).mkpath(QStringLiteral("hdd/movie")));
        Form1->recordings->LoadRecordings();
        QCOMPARE(tree().size(), 1);
        // The difference from the case before is the folder: a movie can be stored there, and the
        // missing list can be made by the first entry.
        QVERIFY(ui().MovieUp->isEnabled());
    }

    void totalSizeFromOneQueryPerPart() {
        writeMovies();
        Form1->recordings->LoadRecordings();
        QStringList queries;
        // Records each SIZE command as it is logged. The prefix "> SIZE " has 7 characters, so
        // mid(7) is the file name. LocalFileName is added because it differs between the two kinds
        // of query: "dummy" for the parts of a whole movie and empty for a single part.
        connect(Form1->Ftp1, &TFtpClient::display, this, [&queries](const QString &line) {
            if (line.startsWith(QLatin1String("> SIZE ")))
                queries << line.mid(7) + QLatin1Char('|') + Form1->Ftp1->LocalFileName;
        });
        select(QStringLiteral("Film"));
        QCOMPARE(queries, (QStringList{"film.ts|dummy", "film.ts.001|dummy", "film.ts.002|dummy"}));
        QCOMPARE(ui().RecSize->text(), formatSize(51234, SizeSteps::UpToGiga));
        // Unlike a load, a size query leaves the session in the movie folder. The names in the
        // queries are relative to it.
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/hdd/movie"));

        queries.clear();
        select(movies + QStringLiteral("film.ts.001"));
        QCOMPARE(queries, QStringList{QStringLiteral("film.ts.001|")});
        QCOMPARE(ui().RecSize->text(), formatSize(20000, SizeSteps::UpToGiga));

        // A part that is not there counts 0; the root has no size.
        select(QStringLiteral("Solo"));
        QCOMPARE(ui().RecSize->text(), formatSize(0, SizeSteps::UpToGiga));
        queries.clear();
        select(QStringLiteral("Aufgenommene Filme"));
        // The root is no recording, so selecting it must send nothing and clear the size shown
        // before.
        QVERIFY(queries.isEmpty());
        QVERIFY(ui().RecSize->text().isEmpty());
    }

    void sizesAbove4GiBAreSummedRight() {
        QVERIFY(writeFile(boxPath(QStringLiteral("recordings.epl")),
                          "h\n" + entry(QStringLiteral("Big"), movies + "big.ts")));
        // One part still fits into 32 unsigned bits, but the sum does not: 5000000002 would wrap
        // to 705032706 and be shown as less than one part.
        const qint64 part = 2500000001;
        for (const char *name : {"big.ts", "big.ts.001"}) {
            QFile file(boxPath(QString::fromLatin1(name)));
            // resize() gives the file its length without writing the data, so the two parts of 2.5
            // GB need hardly any time.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(part));
        }
        Form1->recordings->LoadRecordings();
        select(QStringLiteral("Big"));
        QCOMPARE(ui().RecSize->text(), formatSize(2 * part, SizeSteps::UpToGiga));
        QVERIFY(ui().RecSize->text().endsWith(QStringLiteral(" GByte")));
    }

    void downloadsAPartOrAMovieSinglyOrJoined() {
        writeMovies();
        Form1->recordings->LoadRecordings();
        const QString path = movies + QStringLiteral("film.ts");

        // A part alone goes to a file of its own name, joined or not.
        select(path + ".001");
        Form1->recordings->RecLoadClick(nullptr);
        QCOMPARE(readFile(local(QStringLiteral("film.ts.001"))), bytes(20000, 'b'));
        QVERIFY(!Form1->TransferStream);

        // Joined: one file of the parts in order, no question.
        select(QStringLiteral("Film"));
        Form1->recordings->RecLoadClick(nullptr);
        QCOMPARE(readFile(local(QStringLiteral("film.ts"))), film());
        QVERIFY(!Form1->TransferStream);
        // The progress display belongs to the running download and has to be hidden again once it
        // ends.
        QVERIFY(!ui().RecProgress->isVisible() && !ui().RecInfo->isVisible());
        QVERIFY(m_answers->boxes().isEmpty());

        // Joined over an existing file: No keeps it and fetches nothing.
        QVERIFY(writeFile(local(QStringLiteral("film.ts")), "mine"));
        answerOverwrite(QStringLiteral("film.ts"), &TOverwriteDlg::CancelBtn);
        // The count of RETR commands before the question. It is unchanged after No, so the
        // question comes before the first part is requested.
        const int retrieved = count(ftpLog(), QStringLiteral("> RETR "));
        Form1->recordings->RecLoadClick(nullptr);
        // Shows that the question really came up. If it had not, the unchanged file would prove
        // nothing about the answer.
        QCOMPARE(m_answers->pending(), 0);
        QCOMPARE(readFile(local(QStringLiteral("film.ts"))), QByteArray("mine"));
        QCOMPARE(count(ftpLog(), QStringLiteral("> RETR ")), retrieved);
        answerOverwrite(QStringLiteral("film.ts"), &TOverwriteDlg::OKBtn);
        Form1->recordings->RecLoadClick(nullptr);
        QCOMPARE(readFile(local(QStringLiteral("film.ts"))), film());

        // Separately: each existing part is asked about until All.
        ui().RecVerbinden->setChecked(false);
        // Now film.ts, left by the joined download, is the one name of the three that exists. One
        // answer is therefore enough, and the other two parts are written without a question.
        QVERIFY(QFile::remove(local(QStringLiteral("film.ts.001"))));
        answerOverwrite(QStringLiteral("film.ts"), &TOverwriteDlg::AlleBtn);
        Form1->recordings->RecLoadClick(nullptr);
        QCOMPARE(m_answers->pending(), 0);
        // The file held all 51234 bytes before and must be back to the 30000 of its own part, so
        // it was replaced and not appended to.
        QCOMPARE(readFile(local(QStringLiteral("film.ts"))), bytes(30000, 'a'));
        QCOMPARE(readFile(local(QStringLiteral("film.ts.001"))), bytes(20000, 'b'));
        QCOMPARE(readFile(local(QStringLiteral("film.ts.002"))), bytes(1234, 'c'));
        QVERIFY(m_answers->unexpected().isEmpty());
    }

    // A recording whose name is Latin-1 bytes: its parts are found in the
    // listing, the tree shows it read as Latin-1, and the joined download
    // asks for the box's bytes and takes the shown name.
    void recordingsNamedInLatin1() {
        const QByteArray path = "/hdd/movie/Gr\374\337e.ts";
        const QByteArray folder = QFile::encodeName(m_server->root());
        QVERIFY(writeFileAtBytes(folder + path, "first "));
        QVERIFY(writeFileAtBytes(folder + path + ".001", "second"));
        // The list is written as bytes, with the same Latin-1 name in the path and in the title.
        // Through entry() the name would become UTF-8 and no longer match the files.
        QVERIFY(writeFile(boxPath(QStringLiteral("recordings.epl")),
                          "#NAME x\n#SERVICE: 1:0:1:6dca:44d:1:c00000:0:0:0:" + path +
                              "\n#DESCRIPTION: Gr\374\337e\n#TYPE 16385\n" + path + "\n"));
        Form1->recordings->LoadRecordings();
        QCOMPARE(tree(), (QStringList{"Aufgenommene Filme", "  Grüße", "    /hdd/movie/Grüße.ts",
                                      "    /hdd/movie/Grüße.ts.001"}));
        select(QStringLiteral("Grüße"));
        Form1->recordings->RecLoadClick(nullptr);
        // The local file gets the readable name in the encoding of the local disc, while the parts
        // were requested under their old bytes. The blank at the end of the first part marks the
        // seam.
        QCOMPARE(readFile(local(QStringLiteral("Grüße.ts"))), QByteArray("first second"));
        QVERIFY(m_answers->boxes().isEmpty());
    }

    void joinedDownloadStopsAtAPartThatFails() {
        writeMovies();
        // A part the server cannot send.
        QVERIFY(QFile::remove(boxPath(QStringLiteral("film.ts.001"))));
        // A folder takes the name of the part. The listing still shows film.ts.001, so the tree
        // counts three parts, but RETR on it fails.
        QVERIFY(QDir().mkdir(boxPath(QStringLiteral("film.ts.001"))));
        Form1->recordings->LoadRecordings();
        QCOMPARE(node(QStringLiteral("Film"))->childCount(), 3);
        select(QStringLiteral("Film"));
        Form1->recordings->RecLoadClick(nullptr);

        // The first part had arrived by then. It must not be left under the final name, where it
        // would pass for the whole movie.
        QVERIFY(!QFile::exists(local(QStringLiteral("film.ts"))));
        // After the failure the remaining part is not requested, since a movie with a gap could
        // not be completed.
        QVERIFY(!ftpLog().contains(QStringLiteral("> RETR /hdd/movie/film.ts.002")));
        QVERIFY(ftpLog().contains(QStringLiteral("Joined download stopped")));
        QCOMPARE(m_answers->boxes().size(), 1);
        QVERIFY(!Form1->TransferStream);
    }

    // A part the box cannot send, and a joined file that cannot take its
    // place, are told on the page, naming the file.
    void failedDownloadsAreTold() {
        writeMovies();
        QVERIFY(QFile::remove(boxPath(QStringLiteral("film.ts.001"))));
        QVERIFY(QDir().mkdir(boxPath(QStringLiteral("film.ts.001"))));
        Form1->recordings->LoadRecordings();
        ui().RecVerbinden->setChecked(false);
        select(movies + QStringLiteral("film.ts.001"));
        Form1->recordings->RecLoadClick(nullptr);
        // takeBoxes() also empties the record, so the second half of the test compares its own box
        // alone.
        QCOMPARE(m_answers->takeBoxes(),
                 QStringList{QStringLiteral("Hinweis: Download failed: film.ts.001 did not arrive "
                                            "whole from the box and was not written to %1.")
                                 .arg(m_local->path())});

        QVERIFY(QDir().rmdir(boxPath(QStringLiteral("film.ts.001"))));
        // Writes the three parts again, now that the folder is out of the way, so that this time
        // the box delivers everything and the failure lies on the local side.
        writeMovies();
        // A folder with content stands where the joined file has to go. It cannot be replaced by a
        // file, so the last step fails after the parts have arrived.
        QVERIFY(QDir().mkpath(local(QStringLiteral("film.ts/inside"))));
        // The folder counts as an existing target, so the question about overwriting comes first
        // and has to be confirmed to reach the failure.
        answerOverwrite(QStringLiteral("film.ts"), &TOverwriteDlg::OKBtn);
        ui().RecVerbinden->setChecked(true);
        select(QStringLiteral("Film"));
        Form1->recordings->RecLoadClick(nullptr);
        QCOMPARE(m_answers->takeBoxes(),
                 QStringList{QStringLiteral("Hinweis: Joined download failed: the joined file "
                                            "could not be put in place as %1 (see the FTP log).")
                                 .arg(local(QStringLiteral("film.ts")))});
    }

    // A list above the bound is not fetched; the tree stays as it was.
    void aListAboveTheBoundIsNotRead() {
        writeMovies();
        Form1->recordings->LoadRecordings();
        const QStringList before = treeLines(ui().RecList);
        // One byte above the limit of 16777216, the smallest size that has to be refused.
        QVERIFY(writeFile(boxPath(QStringLiteral("recordings.epl")),
                          QByteArray(RecordingsByteLimit + 1, '#')));
        const int retrieved = count(ftpLog(), QStringLiteral("> RETR "));
        Form1->recordings->LoadRecordings();
        QCOMPARE(treeLines(ui().RecList), before);
        // The size is asked for first, so the long list is never requested. The log and the box
        // both have to name the limit.
        QCOMPARE(count(ftpLog(), QStringLiteral("> RETR ")), retrieved);
        const QStringList boxes = m_answers->takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().contains(QStringLiteral("holds 16777217 bytes, more than the "
                                                      "16777216 bytes that are read")));
        QVERIFY(ftpLog().contains(QStringLiteral("16777216 bytes that are read")));
    }

    void localNamesStayInTheChosenFolder() {
        // Without the check the part would land beside the chosen folder.
        QVERIFY(QDir(m_local->path()).mkdir(QStringLiteral("target")));
        ui().MoviePath->setText(local(QStringLiteral("target")));
        // On the box the path "/hdd/movie/../../escape.ts" leads to this file, so the server could
        // deliver it. The download has to be refused because of the local name, not for lack of a
        // source.
        QVERIFY(writeFile(m_server->path(QStringLiteral("escape.ts")), "outside"));
        QVERIFY(
            writeFile(boxPath(QStringLiteral("recordings.epl")),
                      "h\n" + entry(QStringLiteral("Escape"), movies + "../../escape.ts") +
                          entry(QStringLiteral("Folder"), QStringLiteral("/hdd/mov/sub/x.ts"))));
        Form1->recordings->LoadRecordings();
        // A movie and a single part take different ways through the download, so both are tried
        // with the bad name. The second movie has a path outside /hdd/movie/ that still holds a
        // folder.
        for (const QString &text :
             {QStringLiteral("Escape"), movies + "../../escape.ts", QStringLiteral("Folder")}) {
            select(text);
            Form1->recordings->RecLoadClick(nullptr);
        }
        ui().RecVerbinden->setChecked(false);
        select(QStringLiteral("Escape"));
        Form1->recordings->RecLoadClick(nullptr);
        // Movies are requested by their absolute path, the list by its name alone. The slash in
        // the pattern therefore leaves out the RETR of the load.
        QVERIFY(!ftpLog().contains(QStringLiteral("> RETR /")));
        QCOMPARE(QDir(m_local->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("target")});
        // Three refusals with joining on and one with it off.
        QCOMPARE(m_answers->boxes().size(), 4);
        QVERIFY(m_answers->boxes().first().contains(QStringLiteral("Download refused")));
    }

    void emptyTargetFolderAndTheFolderDialog() {
        writeMovies();
        Form1->recordings->LoadRecordings();
        select(QStringLiteral("Film"));
        ui().MoviePath->clear();
        Form1->recordings->RecLoadClick(nullptr);
        QCOMPARE(m_answers->boxes(),
                 QStringList{QStringLiteral("Hinweis: Kein Verzeichnis ausgewählt!")});
        QVERIFY(!ftpLog().contains(QStringLiteral("> RETR /")));

        // Confirmed without a choice, the folder dialog returns its preset.
        ui().MoviePath->setText(m_local->path());
        m_answers->then(QStringLiteral("TGetPathDlg"), [](QWidget *) { GetPathDlg->accept(); });
        Form1->recordings->GetRecPathClick(nullptr);
        QCOMPARE(ui().MoviePath->text(), m_local->path());
        m_answers->then(QStringLiteral("TGetPathDlg"), [](QWidget *) {
            // A new folder is chosen and the dialog then cancelled: the choice must not reach
            // MoviePath.
            GetPathDlg->SetSelectedPath(QStringLiteral("/tmp"));
            GetPathDlg->reject();
        });
        Form1->recordings->GetRecPathClick(nullptr);
        QCOMPARE(ui().MoviePath->text(), m_local->path());
    }

    void oneOperationOfThePageAtATime() {
        writeMovies();
        // 64 MiB take long enough for the queued calls below to run while the download is still
        // waiting.
        QVERIFY(writeFile(boxPath(QStringLiteral("film.ts")), bytes(64 << 20, 'a')));
        Form1->recordings->LoadRecordings();
        select(movies + QStringLiteral("film.ts"));
        QStringList queries;
        connect(Form1->Ftp1, &TFtpClient::display, this, [&queries](const QString &line) {
            if (line.startsWith(QLatin1String("> SIZE ")))
                queries << line.mid(7);
        });
        // While the download waits for the box: the page's buttons again,
        // and a change of selection.
        bool tried = false;
        connect(Form1->Ftp1, &TFtpClient::progress, this, [&tried](qint64 count, bool &) {
            // A first report with a count of 0 is passed over, so data has really begun to flow.
            // The flag keeps later reports from queueing the calls again.
            if (tried || count == 0)
                return;
            tried = true;
            // Queued, so that the calls come from the event loop in which the download waits, as
            // real clicks do, and not from inside the client's signal.
            QTimer::singleShot(0, [] {
                Form1->recordings->ReloadRecordingsClick(nullptr);
                Form1->recordings->RecLoadClick(nullptr);
                Form1->movieUpload->MovieUpClick(nullptr);
                ui().RecList->setCurrentItem(node(QStringLiteral("Film")));
            });
        });
        // Selecting the part has already asked for its size; that query must not be counted below.
        queries.clear();
        Form1->recordings->RecLoadClick(nullptr);
        QVERIFY(tried);
        // Reload, download and upload each show a box that names the running operation. The change
        // of selection shows none, as its size query is put off and not refused.
        QCOMPARE(m_answers->boxes().size(), 3);
        QVERIFY(m_answers->boxes().first().contains(QStringLiteral("still busy with the recordings "
                                                                   "download")));
        // One RETR for the list at the load and one for the movie, so neither the second download
        // nor the reload got through.
        QCOMPARE(count(ftpLog(), QStringLiteral("> RETR ")), 2);
        QCOMPARE(readFile(local(QStringLiteral("film.ts"))).size(), 64 << 20);
        // The size of the new selection follows once the download has ended.
        QTRY_COMPARE(queries.size(), 4);
        // The four queries are one by the download and three for the parts of Film. The size is
        // that of the new selection: 67108864 for the enlarged film.ts plus 20000 and 1234 for the
        // others.
        QCOMPARE(ui().RecSize->text(), formatSize((64 << 20) + 21234, SizeSteps::UpToGiga));
    }

    void movieUploadAppendsItsEntryAfterABackup() {
        writeMovies();
        const QByteArray before = readFile(boxPath(QStringLiteral("recordings.epl")));
        m_web->setReply(QStringLiteral("/cgi-bin/reloadRecordings"), "200 OK", "reloaded");
        ui().CfgDreamIP->setText(m_web->address());
        Form1->recordings->LoadRecordings();
        QByteArray movie = bytes(5000, 'm');
        // Bytes 15 and 16 of the movie, counted from 0, end up in the entry: 12 and 34 give the
        // "1234" in the fourth field of the #SERVICE line checked below.
        movie[15] = '\x12';
        movie[16] = '\x34';
        QVERIFY(writeFile(local(QStringLiteral("Neu.ts")), movie));

        // The file chosen in the dialog proposes its title.
        m_answers->then(QStringLiteral("TUploadTSDlg"), [](QWidget *) {
            // click() returns after the file dialog has closed, so the second answer below is used
            // up within this line. By the time OK is queued, the file and its title are in place.
            UploadTSDlg->GetPath->click();
            QTimer::singleShot(0, UploadTSDlg->OKBtn, &QPushButton::click);
        });
        m_answers->then(QStringLiteral("OpenDialogTS"), [this](QWidget *) {
            // Typed into the name field, as a user may.
            UploadTSDlg->OpenDialogTS->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                ->setText(local(QStringLiteral("Neu.ts")));
            // accept() is protected in QFileDialog and is therefore called by its name as a slot.
            // Queued, it runs after this function has returned.
            QMetaObject::invokeMethod(UploadTSDlg->OpenDialogTS, "accept", Qt::QueuedConnection);
        });
        Form1->movieUpload->MovieUpClick(nullptr);
        QCOMPARE(m_answers->pending(), 0);
        QCOMPARE(UploadTSDlg->Titel->text(), QStringLiteral("Neu"));
        QCOMPARE(UploadTSDlg->OpenDialogTS->directory().absolutePath(), m_local->path());

        QCOMPARE(readFile(boxPath(QStringLiteral("Neu.ts"))), movie);
        // The entry is appended, so the old list has to stand unchanged before it. The new lines
        // end in a carriage return and a line feed, although the old ones end in a line feed
        // alone.
        QCOMPARE(readFile(boxPath(QStringLiteral("recordings.epl"))),
                 before + "#SERVICE: 1:0:1:1234:0:0:c00000:0:0:0:/hdd/movie/Neu.ts\r\n"
                          "#DESCRIPTION: Neu\r\n#TYPE 16385\r\n/hdd/movie/Neu.ts\r\n");
        // The backup holds the list as it was before the entry and is kept after a success; the
        // file made for the append is removed.
        QCOMPARE(readFile(AppPath + QStringLiteral("recordings.bak")), before);
        QVERIFY(!QFile::exists(AppPath + QStringLiteral("recordings.add")));
        QVERIFY(node(QStringLiteral("Neu")));
        // One request for one upload, and it comes after the entry is in the list that the box is
        // asked to read.
        QCOMPARE(m_web->paths(), QStringList{QStringLiteral("/cgi-bin/reloadRecordings")});
        QVERIFY(ui().ToolsMemo->toPlainText().endsWith(QStringLiteral("reloaded\nSuccess.")));
        QVERIFY(m_answers->boxes().isEmpty());
        QVERIFY(!ui().RecInfo->isVisible() && !ui().RecProgress->isVisible());
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/hdd/movie"));
    }

    void titlesThatAreTakenOrBreakTheEntryAreRefused() {
        writeMovies();
        Form1->recordings->LoadRecordings();
        QVERIFY(writeFile(local(QStringLiteral("x.ts")), "x"));
        // film.ts exists on the box, so "FILM" is taken as well: the comparison ignores case.
        answerUpload(local(QStringLiteral("x.ts")), QStringLiteral("FILM"));
        // An entry is made of lines, so a break in the title would push the path out of its place
        // and spoil the entry.
        answerUpload(local(QStringLiteral("x.ts")), QStringLiteral("Zwei\nZeilen"));
        answerUpload(local(QStringLiteral("missing.ts")), QStringLiteral("Neu"));
        // One part more than the recordings are read in (a sparse file).
        QFile huge(local(QStringLiteral("huge.ts")));
        // resize() sets the length without filling the disc. The size is just past what may be
        // read back: 34 parts where 33 are allowed, as the message below says.
        QVERIFY(huge.open(QIODevice::WriteOnly) &&
                huge.resize(32 * FullPartSize + DefaultPartLimit));
        huge.close();
        answerUpload(huge.fileName(), QStringLiteral("Riesig"));
        // After a refusal the dialog is asked again, so one click on the upload uses up all five
        // answers. Cancelling is what ends it: four refusals, four boxes.
        m_answers->then(QStringLiteral("TUploadTSDlg"), [](QWidget *) { UploadTSDlg->reject(); });
        Form1->movieUpload->MovieUpClick(nullptr);
        QCOMPARE(m_answers->pending(), 0);
        QCOMPARE(m_answers->boxes().size(), 4);
        QVERIFY(m_answers->boxes().at(3).contains(
            QStringLiteral("stored in 34 parts, but recordings are read in 33 parts at most")));
        QCOMPARE(m_answers->boxes().at(0),
                 QStringLiteral("Hinweis: Movie file already exist on /hdd/movie!\n"
                                "Please select another title."));
        QVERIFY(m_answers->boxes().at(1).contains(QStringLiteral("line breaks")));
        QCOMPARE(m_answers->boxes().at(2),
                 QStringLiteral("Hinweis: Can't open source file!\nPlease select another file."));
        // The titles, the source and the number of parts are checked before anything is stored on
        // the box.
        QVERIFY(!ftpLog().contains(QStringLiteral("> STOR")));
    }

    void noEntryWithoutABackup() {
        // The list cannot be fetched: nothing is appended.
        QVERIFY(QDir().mkdir(boxPath(QStringLiteral("recordings.epl"))));
        QVERIFY(writeFile(local(QStringLiteral("a.ts")), "movie"));
        Form1->recordings->LoadRecordings();
        answerUpload(local(QStringLiteral("a.ts")), QStringLiteral("A"));
        Form1->movieUpload->MovieUpClick(nullptr);
        // The movie is stored under its title, A.ts, before the backup is tried. A failed backup
        // stops the entry but leaves the stored movie in place.
        QCOMPARE(readFile(boxPath(QStringLiteral("A.ts"))), QByteArray("movie"));
        QVERIFY(!ftpLog().contains(QStringLiteral("> APPE")));
        // The list that cannot be read is told at the load, and again at the backup.
        QCOMPARE(m_answers->boxes().size(), 2);
        QVERIFY(m_answers->boxes().first().contains(
            QStringLiteral("The recordings list did not arrive whole")));
        QVERIFY(
            m_answers->boxes().last().contains(QStringLiteral("Backup of recordings.epl failed!")));
        // The list was not changed, so the box is not asked to read it again.
        QVERIFY(m_web->paths().isEmpty());

        // A box without a list gets one from the append.
        QVERIFY(QDir().rmdir(boxPath(QStringLiteral("recordings.epl"))));
        // The last listing still holds the folder named recordings.epl. It has to be renewed, or
        // the list would be looked for in vain.
        Form1->remoteListing->RefreshFTPList();
        // Another title is needed, since A.ts is on the box by now and would be refused as taken.
        answerUpload(local(QStringLiteral("a.ts")), QStringLiteral("B"));
        ui().MovieUp->click();
        // APPE creates a file that does not exist, so the new list begins with the entry itself
        // and has no heading line.
        QVERIFY(readFile(boxPath(QStringLiteral("recordings.epl"))).startsWith("#SERVICE: "));
        QCOMPARE(readFile(AppPath + QStringLiteral("recordings.bak")), QByteArray());
        // The reload request without a box address fails with an error box.
        QVERIFY(m_answers->boxes().last().contains(QStringLiteral("No host address given")));
    }

    void anEntryTheBoxRefusesIsReportedAndNothingReloaded() {
        // A box that takes new files but no append to one.
        QVERIFY(Form1->Ftp1->Quit());
        // The new server has a root of its own, so the movie folder has to be made again and the
        // client given the new connection data before it connects.
        m_server = std::make_unique<FtpTestServer>(QStringList{QStringLiteral("--refuse-append")});
        QVERIFY(QDir(m_server->root()).mkpath(QStringLiteral("hdd/movie")));
        m_server->prepareClient(*Form1->Ftp1);
        QVERIFY(Form1->Ftp1->Connect());
        writeMovies();
        const QByteArray before = readFile(boxPath(QStringLiteral("recordings.epl")));
        ui().CfgDreamIP->setText(m_web->address());
        Form1->recordings->LoadRecordings();
        QVERIFY(writeFile(local(QStringLiteral("a.ts")), "movie"));
        answerUpload(local(QStringLiteral("a.ts")), QStringLiteral("A"));
        Form1->movieUpload->MovieUpClick(nullptr);
        QCOMPARE(readFile(boxPath(QStringLiteral("A.ts"))), QByteArray("movie"));
        QVERIFY(ftpLog().contains(QStringLiteral("> APPE")));
        // Compared with the backup in the next line: both are the list from before the upload, so
        // the refused append has changed nothing.
        QCOMPARE(readFile(boxPath(QStringLiteral("recordings.epl"))), before);
        QCOMPARE(readFile(AppPath + QStringLiteral("recordings.bak")), before);
        QCOMPARE(m_answers->boxes().size(), 1);
        QVERIFY(
            m_answers->boxes().first().contains(QStringLiteral("did not take the movie's entry")));
        // The box names the file in which the user finds the saved list.
        QVERIFY(m_answers->boxes().first().contains(AppPath + QStringLiteral("recordings.bak")));
        QVERIFY(m_web->paths().isEmpty());
        // The tree follows the list on the box and not the upload: the movie is stored there, but
        // without an entry it is not shown.
        QVERIFY(!node(QStringLiteral("A")));
    }

    void reloadFailureAfterAnUploadIsReported() {
        writeMovies();
        m_web->setReply(QStringLiteral("/cgi-bin/reloadRecordings"), "404 Not Found", "no");
        ui().CfgDreamIP->setText(m_web->address());
        Form1->recordings->LoadRecordings();
        QVERIFY(writeFile(local(QStringLiteral("a.ts")), "movie"));
        answerUpload(local(QStringLiteral("a.ts")), QStringLiteral("A"));
        Form1->movieUpload->MovieUpClick(nullptr);
        // The entry is written before the reload is requested, so a box that answers 404 still has
        // the movie in its list. That is why a restart, which the message asks for, is enough.
        QVERIFY(
            readFile(boxPath(QStringLiteral("recordings.epl"))).endsWith("/hdd/movie/A.ts\r\n"));
        QCOMPARE(m_answers->boxes(),
                 QStringList{QStringLiteral(
                     "Hinweis: Reload recordings failed! Please restart Your box.")});
        QVERIFY(ui().ToolsMemo->toPlainText().endsWith(QStringLiteral("Error!")));
    }
};

QTEST_MAIN(RecordingsPageTest)
#include "RecordingsPageTest.moc"
