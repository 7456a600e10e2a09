/*
 * Shows the box's recordings as a tree and downloads them. LoadRecordings fetches the list from
 * the movie folder, and fillTree builds a root, the movies below it and the parts below each
 * movie; a node's place in the tree decides what a selection or a download click does with it.
 * Handlers that work with the box hold an Operation, so a second start is refused, while a
 * selection change is only remembered and served afterwards by showDeferredSize. Downloads go part
 * by part through downloadPart, into separate files or joined into one.
 */
#include "Recordings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QTreeWidget>

#include "Application.h"
#include "FtpClient.h"
#include "GetPath.h"
#include "LocalNames.h"
#include "MessageBoxes.h"
#include "Overwrite.h"
#include "RecordingsList.h"
#include "RemoteRows.h"
#include "SiLang.h"
#include "SizeDisplay.h"
#include "Transfers.h"

namespace {

// Pictures of the shared file icons: the root, a movie, a part.
enum TreePicture { RootPicture = 0, PartPicture = 1, MoviePicture = 6 };

// A node keeps its text as the list holds it, in wire text (FtpText.h), and
// shows its display form.
QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &listed, TreePicture picture) {
    auto *node = new QTreeWidgetItem(parent, QStringList{shownName(listed)});
    node->setData(0, RemoteNameRole, listed);
    // The enum value is part of the resource name: MoviePicture, 6, loads fileicon6.png.
    // Renumbering the enum changes the pictures.
    node->setIcon(0, QIcon(QStringLiteral(":/images/fileicon%1.png").arg(int(picture))));
    return node;
}

// The box's path of a part node, with its exact bytes.
QString partPath(const QTreeWidgetItem *node) {
    return node->data(0, RemoteNameRole).toString();
}

// The number a size text begins with: its leading decimal digits.
qint64 leadingNumber(const QString &text) {
    // "12 MB" gives 1, then 1 * 10 + 2 = 12, and stops at the space. A text without a leading
    // digit gives 0.
    qint64 number = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

// The names of the remote list in lower case, for the part lookups of one
// load.
QSet<QString> listedNames(const QTreeWidget *list) {
    QSet<QString> names;
    // Stored in lower case, so a lookup has to lower its name as well, as fillTree does.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names.insert(remoteName(list->topLevelItem(i)).toLower());
    return names;
}

bool isRoot(const QTreeWidgetItem *node) {
    // Qt gives a top-level item no parent, even one added through invisibleRootItem.
    return !node->parent();
}

} // namespace

// Takes the page's running mark for its lifetime. If the mark is already taken, the message
// appears and the object tests false, so callers must test it before they talk to the box. Methods
// called inside an operation must not start another one.
Recordings::Operation::Operation(Recordings &page)
    : m_page(page), m_run(page.m_operationRunning, [] {
          ShowInfo(QStringLiteral("The recordings page is still waiting for the box.\n"
                                  "Please try again when it has finished."));
      }) {}

Recordings::Operation::~Operation() {
    // A refused Operation leaves the remembered selection to the one that is still running.
    if (m_run)
        m_page.showDeferredSize();
}

Recordings::Recordings(TMainState &state, TFtpClient &Ftp1, TsiLang &siLang1, Transfers &transfers,
                       const RecordingsView &view)
    : m_state(state), m_Ftp1(Ftp1), m_siLang1(siLang1), m_transfers(transfers), m_view(view) {
    connect(m_view.ReloadRecordings, &QPushButton::clicked, this, [this] {
        TApplication::runGuarded([this] { ReloadRecordingsClick(m_view.ReloadRecordings); });
    });
    connect(m_view.RecLoad, &QPushButton::clicked, this,
            [this] { TApplication::runGuarded([this] { RecLoadClick(m_view.RecLoad); }); });
    connect(m_view.GetRecPath, &QToolButton::clicked, this,
            [this] { TApplication::runGuarded([this] { GetRecPathClick(m_view.GetRecPath); }); });
    connect(m_view.RecList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        TApplication::runGuarded([this, node] { RecListChange(m_view.RecList, node); });
    });
}

Recordings::Download Recordings::downloadOf(const QString &partPath) {
    // Keeps the exact path for requests to the box and the display form of the file name for the
    // local file.
    return {partPath, shownName(movieFileName(partPath))};
}

void Recordings::showDeferredSize() {
    if (!m_sizeDeferred)
        return;
    // Several selection changes during one operation set the same flag and lead to one size query.
    // The current item is read when the query runs, so the last selection counts.
    m_sizeDeferred = false;
    // Later, from the event loop, when the operation's mark is gone: its own
    // caller is still unwinding here.
    QMetaObject::invokeMethod(
        this,
        [this] {
            TApplication::runGuarded(
                [this] { RecListChange(m_view.RecList, m_view.RecList->currentItem()); });
        },
        Qt::QueuedConnection);
}

// Returns -1 for a name that is not listed and 0 or more for one that is, so callers test the sign
// to see whether a file exists. The comparison ignores case and reads the rows on screen without
// asking the box.
qint64 Recordings::ListedFileSize(const QString &name) const {
    const QString wanted = name.toLower();
    for (int i = 0; i < m_view.ListFTP->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_view.ListFTP->topLevelItem(i);
        if (remoteName(row).toLower() == wanted)
            return leadingNumber(row->text(1));
    }
    return -1;
}

// Takes no Operation itself; ReloadRecordingsClick and MovieUpload::MovieUpClick hold one around
// the call. The root node is added before the hard disk check, so the tree has its root even when
// nothing is loaded.
void Recordings::LoadRecordings() {
    const WaitCursor hourglass;
    m_view.RecList->clear();
    addNode(m_view.RecList->invisibleRootItem(), m_siLang1.GetText(QStringLiteral("RecMovies")),
            RootPicture);
    if (!m_view.CfgHDD->isChecked())
        return;
    // Emptied before the box is asked, so a folder without a list leaves no lines of an earlier
    // load.
    if (m_state.RecordingsLines)
        m_state.RecordingsLines->clear();
    else
        m_state.RecordingsLines = std::make_unique<QStringList>();

    m_Ftp1.Pwd();
    // The user's remote folder, entered again at the end.
    const QString returnFolder = m_Ftp1.ReplyDirectory;
    m_Ftp1.HostDirName = movieFolder();
    m_Ftp1.Cwd();
    // Asks again because only the reported folder shows whether the change worked. If it did not,
    // the tree keeps just its root and MovieUp is not enabled here.
    m_Ftp1.Pwd();
    if (m_Ftp1.ReplyDirectory == movieFolder()) {
        // This check and the part lookups in fillTree read the rows of ListFTP, so that list has
        // to show the movie folder by now.
        if (ListedFileSize(recordingsListName()) >= 0) {
            const QString local = AppPath + recordingsListName();
            m_transfers.DownloadFile(recordingsListName(), local, true);
            QFile copy(local);
            if (copy.open(QIODevice::ReadOnly))
                *m_state.RecordingsLines = splitRecordingsLines(copy.readAll());
            copy.close();
            QFile::remove(local);
            // The end of an FTP request restores the default cursor in
            // FtpSession::Ftp1RequestDone, so the hourglass is set again for the filling.
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            fillTree(*m_state.RecordingsLines);
        }
        m_view.MovieUp->setEnabled(true);
    }
    m_Ftp1.HostDirName = returnFolder;
    m_Ftp1.Cwd();
}

void Recordings::fillTree(const QStringList &lines) {
    QTreeWidgetItem *root = m_view.RecList->topLevelItem(0);
    // One listing of the movie folder serves every part lookup.
    const QSet<QString> listed = listedNames(m_view.ListFTP);
    const auto isListed = [&listed](const QString &name) {
        return listed.contains(name.toLower());
    };
    for (const RecordingEntry &entry : readRecordings(lines)) {
        QTreeWidgetItem *movie = addNode(root, entry.title, MoviePicture);
        // A movie node gets at least this one child. showTotalSize and RecLoadClick rely on it:
        // below the root, a node without children is a part.
        addNode(movie, entry.moviePath, PartPicture);
        for (const QString &part : continuationParts(entry.moviePath, isListed))
            addNode(movie, part, PartPicture);
        // Keeps the window alive during a long list. A selection change delivered here is deferred
        // by RecListChange while an Operation is held.
        QApplication::processEvents();
    }
    if (root->childCount() > 0)
        root->setExpanded(true);
}

void Recordings::ReloadRecordingsClick(QObject *) {
    const Operation operation(*this);
    if (operation)
        LoadRecordings();
}

void Recordings::RecListChange(QObject *, QTreeWidgetItem *node) {
    if (!node)
        return;
    // Tested before an Operation is made, because its refusal would show a message for a mere
    // selection change.
    if (m_operationRunning) {
        m_sizeDeferred = true;
        return;
    }
    const Operation operation(*this);
    showTotalSize(node);
}

void Recordings::showTotalSize(QTreeWidgetItem *node) {
    // The root holds titles, not parts: it has no size of its own.
    if (isRoot(node)) {
        m_view.RecSize->clear();
        return;
    }
    m_Ftp1.Pwd();
    // The sizes are asked for by bare file name, so the box must be in the movie folder. It is not
    // changed back afterwards.
    if (m_Ftp1.ReplyDirectory != movieFolder()) {
        m_Ftp1.HostDirName = movieFolder();
        m_Ftp1.Cwd();
    }
    // 64 bits: a recording of several parts passes 4 GiB.
    qint64 sum = 0;
    if (node->childCount() == 0) {
        m_Ftp1.HostFileName = movieFileName(partPath(node));
        m_Ftp1.Size();
        // A negative reply counts as 0, so it cannot reduce the sum.
        sum = qMax<qint64>(0, m_Ftp1.ReplySize);
        m_Ftp1.HostFileName.clear();
    }
    // Adds up a movie's parts: replies of 1000, -1 and 500 give 1500. For a part node the loop
    // does not run.
    for (int i = 0; i < node->childCount(); ++i) {
        m_Ftp1.HostFileName = movieFileName(partPath(node->child(i)));
        m_Ftp1.LocalFileName = QStringLiteral("dummy");
        m_Ftp1.Size();
        sum += qMax<qint64>(0, m_Ftp1.ReplySize);
        m_Ftp1.HostFileName.clear();
        m_Ftp1.LocalFileName.clear();
    }
    m_view.RecSize->setText(formatSize(sum, SizeSteps::UpToGiga));
}

void Recordings::RecLoadClick(QObject *) {
    const Operation operation(*this);
    if (!operation)
        return;
    const QList<QTreeWidgetItem *> selected = m_view.RecList->selectedItems();
    // The root stands for no file, so there is nothing to download.
    if (selected.isEmpty() || isRoot(selected.first()))
        return;
    QTreeWidgetItem *node = selected.first();
    if (m_view.MoviePath->text().isEmpty()) {
        ShowInfo(m_siLang1.GetText(QStringLiteral("NoPath")));
        return;
    }
    if (node->childCount() > 0)
        downloadMovie(node);
    else
        downloadSinglePart(node);
}

void Recordings::downloadSinglePart(QTreeWidgetItem *partNode) {
    const Download part = downloadOf(partPath(partNode));
    if (!namesStayInFolder({part}))
        return;
    const QString target = localPathInFolder(m_view.MoviePath->text(), part.localName);
    showProgress(true);
    OverwriteQuestions questions(false);
    // The question comes only when the target exists; No leaves the local file untouched.
    if (QFile::exists(target) && !questions.confirm(part.localName)) {
        showProgress(false);
        return;
    }
    m_state.TransferFile = part.localName;
    showProgress(true);
    // A single part is a whole file of its own, joined or not.
    downloadPart(part, target, true);
    showProgress(false);
    m_transfers.ResetTransfer();
}

void Recordings::downloadMovie(QTreeWidgetItem *movie) {
    QList<Download> parts;
    for (int i = 0; i < movie->childCount(); ++i)
        parts.append(downloadOf(partPath(movie->child(i))));
    if (!m_view.RecVerbinden->isChecked()) {
        // All names are checked before the first download, so one refused name stops the whole
        // movie and not just its part.
        if (namesStayInFolder(parts))
            downloadSeparately(parts);
        return;
    }
    // Joined, only the first part's name becomes a local file.
    if (namesStayInFolder({parts.first()}))
        downloadJoined(parts);
}

void Recordings::downloadSeparately(const QList<Download> &parts) {
    // One object for the whole movie, so All covers the remaining parts: given at the second of
    // four existing files, it spares the questions for the third and fourth.
    OverwriteQuestions questions(false);
    for (const Download &part : parts) {
        const QString target = localPathInFolder(m_view.MoviePath->text(), part.localName);
        showProgress(true);
        if (QFile::exists(target) && !questions.confirm(part.localName)) {
            showProgress(false);
            // No passes over this part only. A part that fails or is canceled below does not stop
            // the later ones either.
            continue;
        }
        m_state.TransferFile = part.localName;
        showProgress(true);
        downloadPart(part, target, true);
        showProgress(false);
    }
    m_transfers.ResetTransfer();
}

void Recordings::downloadJoined(const QList<Download> &parts) {
    const QString name = parts.first().localName;
    const QString target = localPathInFolder(m_view.MoviePath->text(), name);
    // Taken before the first part is written, since the target exists after that in any case; the
    // cleanup of a stopped join needs to know whether it was there earlier.
    const bool existed = QFile::exists(target);
    showProgress(true);
    OverwriteQuestions questions(false);
    if (existed && !questions.confirm(name)) {
        showProgress(false);
        return;
    }
    for (const Download &part : parts) {
        m_state.TransferFile = part.localName;
        showProgress(true);
        // All parts go to the same target in list order. closeAfter is false so that the next part
        // continues the file; CompleteJoinedDownload ends it after the last one.
        if (downloadPart(part, target, false))
            continue;
        // The next part would start the joined file anew: stop here, and
        // keep nothing that looks like the whole recording.
        showProgress(false);
        m_transfers.ResetTransfer();
        if (!existed)
            QFile::remove(target);
        const QString text =
            QStringLiteral("Joined download stopped: %1 did not arrive whole, so no joined file "
                           "was kept as %2.")
                .arg(shownName(part.remotePath), target);
        m_view.MemoFTP->appendPlainText(text);
        ShowInfo(text);
        return;
    }
    showProgress(false);
    m_transfers.CompleteJoinedDownload();
}

// True only when DownloadFile reports success. An exception is logged and becomes false, so
// callers treat a canceled part like a failed one.
bool Recordings::downloadPart(const Download &part, const QString &target, bool closeAfter) {
    try {
        return m_transfers.DownloadFile(part.remotePath, target, closeAfter);
    } catch (const std::exception &) {
        m_view.MemoFTP->appendPlainText(QStringLiteral("Download canceled!"));
    }
    return false;
}

// Stops at the first name that isPlainLocalName rejects, reports that part and returns false.
// Callers ask before they build a target path from the name.
bool Recordings::namesStayInFolder(const QList<Download> &downloads) {
    for (const Download &download : downloads) {
        if (isPlainLocalName(download.localName))
            continue;
        const QString text = QStringLiteral("Download refused: the part %1 gives no file name of "
                                            "its own in the target folder.")
                                 .arg(shownName(download.remotePath));
        m_view.MemoFTP->appendPlainText(text);
        ShowInfo(text);
        return false;
    }
    return true;
}

void Recordings::showProgress(bool shown) {
    m_view.RecProgress->setVisible(shown);
    m_view.RecInfo->setVisible(shown);
}

void Recordings::GetRecPathClick(QObject *) {
    GetPathDlg->SetSelectedPath(m_view.MoviePath->text());
    // Any other result leaves the path as it was.
    if (GetPathDlg->ShowModal() == 1)
        m_view.MoviePath->setText(GetPathDlg->SelectedPath());
}
