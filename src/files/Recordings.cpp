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
#include "RemoteListing.h"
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

Recordings::Recordings(TMainState &state, TFtpClient &Ftp1, TsiLang &siLang1, Transfers &transfers,
                       RemoteListing &listing, const RecordingsView &view)
    : m_state(state), m_Ftp1(Ftp1), m_siLang1(siLang1), m_transfers(transfers), m_listing(listing),
      m_view(view) {
    m_state.FtpGuard.addEndHook([this] { showDeferredSize(); });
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

void Recordings::LoadRecordings() {
    const WaitCursor hourglass;
    if (!m_view.CfgHDD->isChecked()) {
        showRootOnly();
        return;
    }
    if (!m_state.RecordingsLines)
        m_state.RecordingsLines = std::make_unique<QStringList>();

    m_Ftp1.Pwd();
    const QString returnFolder = m_Ftp1.ReplyDirectory;
    ftpChangeFolder(m_Ftp1, movieFolder());
    m_Ftp1.Pwd();
    if (m_Ftp1.ReplyDirectory == movieFolder()) {
        readList();
        m_view.MovieUp->setEnabled(true);
    } else {
        showRootOnly();
    }
    ftpChangeFolder(m_Ftp1, returnFolder);
}

void Recordings::showRootOnly() {
    m_view.RecList->clear();
    addNode(m_view.RecList->invisibleRootItem(), m_siLang1.GetText(QStringLiteral("RecMovies")),
            RootPicture);
    if (m_state.RecordingsLines)
        m_state.RecordingsLines->clear();
}

// The list as the box has it, or the tree as it was with the reason told: a
// listing or a list that did not arrive is no list without movies.
void Recordings::readList() {
    const QString name = recordingsListName();
    if (!m_listing.known()) {
        tell(QStringLiteral("The folder %1 could not be listed, so the recordings list was not "
                            "read.")
                 .arg(movieFolder()));
        return;
    }
    if (ListedFileSize(name) < 0) {
        showRootOnly();
        return;
    }
    const qint64 size = ftpFileSize(m_Ftp1, name);
    if (size > RecordingsByteLimit) {
        tell(listTooLargeText(size));
        return;
    }
    const QString localPath = AppPath + name;
    if (!m_transfers.DownloadFile(name, localPath, true)) {
        tell(QStringLiteral("The recordings list did not arrive whole from the box; the tree was "
                            "not read anew."));
        return;
    }
    QByteArray data;
    const QString problem = takeLocalCopy(localPath, data);
    if (!problem.isEmpty()) {
        tell(problem);
        return;
    }
    showRootOnly();
    *m_state.RecordingsLines = splitRecordingsLines(data);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    fillTree(*m_state.RecordingsLines);
}

// The downloaded list's bytes, or why they cannot be used; the copy is
// removed either way.
QString Recordings::takeLocalCopy(const QString &path, QByteArray &data) const {
    QFile local(path);
    const bool opened = local.open(QIODevice::ReadOnly);
    const QString problem =
        !opened ? QStringLiteral("Cannot read the recordings list: %1").arg(local.errorString())
        // The box's list may have grown since its size was asked.
        : local.size() > RecordingsByteLimit ? listTooLargeText(local.size())
                                             : QString();
    if (problem.isEmpty())
        data = local.readAll();
    local.close();
    QFile::remove(path);
    return problem;
}

QString Recordings::listTooLargeText(qint64 size) const {
    return QStringLiteral("The recordings list holds %1 bytes, more than the %2 bytes that are "
                          "read; the tree was not read anew.")
        .arg(size)
        .arg(RecordingsByteLimit);
}

void Recordings::tell(const QString &text) {
    m_view.MemoFTP->appendPlainText(text);
    ShowInfo(text);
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
    const SessionGuard::Operation operation(m_state.FtpGuard,
                                            QStringLiteral("reading the recordings list"));
    if (operation)
        LoadRecordings();
}

void Recordings::RecListChange(QObject *, QTreeWidgetItem *node) {
    if (!node)
        return;
    // A selection that changes while the box is busy is no action of its
    // own: its size follows when the session is free.
    if (m_state.FtpGuard.busy()) {
        m_sizeDeferred = true;
        return;
    }
    const SessionGuard::Operation operation(m_state.FtpGuard,
                                            QStringLiteral("the size of a recording"));
    showTotalSize(node);
}

void Recordings::showTotalSize(QTreeWidgetItem *node) {
    // The root holds titles, not parts: it has no size of its own.
    if (isRoot(node)) {
        m_view.RecSize->clear();
        return;
    }
    m_Ftp1.Pwd();
    if (m_Ftp1.ReplyDirectory != movieFolder())
        ftpChangeFolder(m_Ftp1, movieFolder());
    // 64 bits: a recording of several parts passes 4 GiB.
    qint64 sum = 0;
    if (node->childCount() == 0)
        sum = qMax<qint64>(0, ftpFileSize(m_Ftp1, movieFileName(partPath(node))));
    for (int i = 0; i < node->childCount(); ++i) {
        const FtpRequestScope request(m_Ftp1);
        m_Ftp1.HostFileName = movieFileName(partPath(node->child(i)));
        m_Ftp1.LocalFileName = QStringLiteral("dummy");
        m_Ftp1.Size();
        sum += qMax<qint64>(0, m_Ftp1.ReplySize);
    }
    m_view.RecSize->setText(formatSize(sum, SizeSteps::UpToGiga));
}

void Recordings::RecLoadClick(QObject *) {
    const SessionGuard::Operation operation(m_state.FtpGuard,
                                            QStringLiteral("the recordings download"));
    if (!operation)
        return;
    const QList<QTreeWidgetItem *> selected = m_view.RecList->selectedItems();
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
    if (QFile::exists(target) && !questions.confirm(part.localName)) {
        showProgress(false);
        return;
    }
    m_state.TransferFile = part.localName;
    showProgress(true);
    // A single part is a whole file of its own, joined or not.
    const bool arrived = downloadPart(part, target, true);
    showProgress(false);
    m_transfers.ResetTransfer();
    if (!arrived)
        tellNotArrived({part.localName});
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
    OverwriteQuestions questions(false);
    QStringList failed;
    for (const Download &part : parts) {
        const QString target = localPathInFolder(m_view.MoviePath->text(), part.localName);
        showProgress(true);
        if (QFile::exists(target) && !questions.confirm(part.localName)) {
            showProgress(false);
            continue;
        }
        m_state.TransferFile = part.localName;
        showProgress(true);
        if (!downloadPart(part, target, true))
            failed.append(part.localName);
        showProgress(false);
    }
    m_transfers.ResetTransfer();
    if (!failed.isEmpty())
        tellNotArrived(failed);
}

// One box for a download's every file that did not arrive: each is left as
// it was before.
void Recordings::tellNotArrived(const QStringList &names) {
    tell(QStringLiteral("Download failed: %1 did not arrive whole from the box and was not "
                        "written to %2.")
             .arg(names.join(QStringLiteral(", ")), m_view.MoviePath->text()));
}

void Recordings::downloadJoined(const QList<Download> &parts) {
    const QString name = parts.first().localName;
    const QString target = localPathInFolder(m_view.MoviePath->text(), name);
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
    if (!m_transfers.CompleteJoinedDownload())
        tell(QStringLiteral("Joined download failed: the joined file could not be put in place "
                            "as %1 (see the FTP log).")
                 .arg(target));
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
