#include "MovieUpload.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "Application.h"
#include "DCBorderedPanel.h"
#include "FtpClient.h"
#include "FtpText.h"
#include "MessageBoxes.h"
#include "NMHTTP.h"
#include "OwnFiles.h"
#include "Recordings.h"
#include "RecordingsList.h"
#include "RemoteListing.h"
#include "SplitParts.h"
#include "Transfers.h"
#include "UploadTS.h"
#include "WebRequests.h"

namespace {

QString backupPath() {
    return AppPath + QStringLiteral("recordings.bak");
}

QString entryPath() {
    return AppPath + QStringLiteral("recordings.add");
}

// The box path of a file in the movie folder: writes go there whatever the
// session's folder.
QString moviePath(const QString &name) {
    return movieFolder() + QLatin1Char('/') + name;
}

// False when the file cannot be opened or takes fewer bytes than given; a partly written file then
// stays behind. Empty data counts as success (0 of 0 bytes) and leaves an empty file, which
// backUpList uses for a box without a list.
bool writeFile(const QString &path, const QByteArray &data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Hides a label when the scope ends, however it ends.
class HideOnExit {
public:
    explicit HideOnExit(QWidget *widget) : m_widget(widget) {}
    ~HideOnExit() { m_widget->hide(); }
    // Not copyable: the end of a copy would hide the widget while the first scope still uses it.
    HideOnExit(const HideOnExit &) = delete;
    HideOnExit &operator=(const HideOnExit &) = delete;

private:
    QWidget *m_widget;
};

} // namespace

MovieUpload::MovieUpload(TMainState &state, TFtpClient &Ftp1, TNMHTTP &HTTP1, Transfers &transfers,
                         RemoteListing &listing, Recordings &recordings,
                         const MovieUploadView &view)
    : m_state(state), m_Ftp1(Ftp1), m_HTTP1(HTTP1), m_transfers(transfers), m_listing(listing),
      m_recordings(recordings), m_view(view) {
    // Qt does not support exceptions that leave a slot, so the click runs inside runGuarded.
    connect(m_view.MovieUp, &QPushButton::clicked, this,
            [this] { TApplication::runGuarded([this] { MovieUpClick(m_view.MovieUp); }); });
}

void MovieUpload::MovieUpClick(QObject *) {
    const SessionGuard::Operation operation(m_state.FtpGuard, QStringLiteral("the movie upload"));
    if (!operation || !enterMovieFolder())
        return;
    Choice choice;
    if (!chooseMovie(choice))
        return;
    const QString remoteName = movieRemoteName(choice.title);
    m_view.RecProgress->setValue(0);
    m_view.RecProgress->show();
    m_view.RecInfo->show();
    m_state.TransferFile = remoteName;
    bool arrived = false;
    try {
        arrived = m_transfers.UploadSplitFile(choice.source, moviePath(remoteName), true);
    } catch (const std::exception &) {
        m_view.MemoFTP->appendPlainText(QStringLiteral("Upload canceled!"));
    }
    m_view.RecProgress->hide();
    const HideOnExit hideInfo(m_view.RecInfo);
    if (!arrived) {
        removeOwnParts();
        return;
    }
    m_listing.RefreshFTPList();
    if (!backUpList() || !appendEntry(choice))
        return;
    m_recordings.LoadRecordings();
    reloadBox();
}

// A movie that is not whole on the box is no recording; what this upload
// left would only block its title for the next try. Files of that name that
// were there before are not this upload's and stay.
void MovieUpload::removeOwnParts() {
    const QStringList left = deleteOwnFiles(m_Ftp1, m_transfers.startedUploads());
    m_listing.RefreshFTPList();
    QString text = QStringLiteral("The movie did not arrive whole on the box; no recordings entry "
                                  "was written.");
    if (!left.isEmpty())
        text += QStringLiteral("\nThese parts of it could not be deleted and are still on the "
                               "box: %1")
                    .arg(ftpDisplayText(left.join(QStringLiteral(", "))));
    m_view.MemoFTP->appendPlainText(text);
    ShowInfo(text);
}

bool MovieUpload::enterMovieFolder() {
    if (m_view.FTPCurDir->caption() != movieFolder()) {
        ftpChangeFolder(m_Ftp1, movieFolder());
        m_listing.RefreshFTPList();
    }
    m_Ftp1.Pwd();
    return m_Ftp1.ReplyDirectory == movieFolder();
}

bool MovieUpload::chooseMovie(Choice &choice) {
    if (!UploadTSDirSet) {
        UploadTSDlg->OpenDialogTS->setDirectory(m_view.MoviePath->text());
        UploadTSDirSet = true;
    }
    for (;;) {
        if (UploadTSDlg->ShowModal() != 1)
            return false;
        choice.source = UploadTSDlg->Datei->text();
        choice.title = UploadTSDlg->Titel->text();
        // Whether the title is taken comes from the folder's listing.
        if (!m_listing.known()) {
            ShowInfo(unlistedText());
            return false;
        }
        if (m_recordings.ListedFileSize(movieRemoteName(choice.title)) >= 0) {
            ShowInfo(QStringLiteral("Movie file already exist on /hdd/movie!\n"
                                    "Please select another title."));
            continue;
        }
        QFile source(choice.source);
        if (!source.open(QIODevice::ReadOnly)) {
            ShowInfo(QStringLiteral("Can't open source file!\nPlease select another file."));
            continue;
        }
        // Parts past those that the recordings list's reader follows would
        // be on the box, but missing from every download of the movie.
        const qint64 parts = splitPartCount(source.size());
        if (parts > 1 + MaxContinuationParts) {
            ShowInfo(QStringLiteral("The movie would be stored in %1 parts, but recordings are "
                                    "read in %2 parts at most (%3 bytes).\n"
                                    "Please select another file.")
                         .arg(parts)
                         .arg(1 + MaxContinuationParts)
                         .arg(largestMovieSize()));
            continue;
        }
        choice.head = source.read(256);
        return true;
    }
}

// The box's list is changed only with a copy of it kept here. A box without
// a list has nothing to lose: the append creates it.
bool MovieUpload::backUpList() {
    m_view.RecInfo->setText(QStringLiteral("Backup recordings.epl ..."));
    QApplication::processEvents();
    if (listBackedUp())
        return true;
    const QString text = QStringLiteral("Backup of recordings.epl failed! The recordings list on "
                                        "the box was not changed: the movie has no entry.");
    m_view.MemoFTP->appendPlainText(text);
    ShowInfo(text);
    return false;
}

bool MovieUpload::listBackedUp() {
    // Only a listing tells that the box has no list yet.
    if (!m_listing.known())
        return false;
    if (m_recordings.ListedFileSize(recordingsListName()) < 0)
        return writeFile(backupPath(), QByteArray());
    return m_transfers.DownloadFile(moviePath(recordingsListName()), backupPath(), true);
}

bool MovieUpload::appendEntry(const Choice &choice) {
    m_view.RecInfo->setText(QStringLiteral("Build recordings.epl entry ..."));
    QApplication::processEvents();
    const QByteArray entry =
        recordingsEntry(serviceNumber(choice.head), movieRemoteName(choice.title), choice.title);
    if (!writeFile(entryPath(), entry)) {
        ShowInfo(QStringLiteral("Cannot write %1: the movie has no entry.").arg(entryPath()));
        QFile::remove(entryPath());
        return false;
    }
    bool appended = false;
    try {
        appended = m_transfers.UploadFile(entryPath(), moviePath(recordingsListName()), true);
    } catch (const std::exception &) {
        m_view.MemoFTP->appendPlainText(QStringLiteral("Upload canceled!"));
    }
    QFile::remove(entryPath());
    if (appended)
        return true;
    // The box may hold part of the entry now; the backup is the list as it was.
    const QString text = QStringLiteral("The box did not take the movie's entry into "
                                        "recordings.epl! Its list as it was before is kept in %1.")
                             .arg(backupPath());
    m_view.MemoFTP->appendPlainText(text);
    ShowInfo(text);
    return false;
}

QString MovieUpload::unlistedText() {
    return QStringLiteral("The folder %1 could not be listed, so it is not known which titles "
                          "are taken. Nothing was uploaded.")
        .arg(movieFolder());
}

qint64 MovieUpload::largestMovieSize() {
    return qint64(MaxContinuationParts) * FullPartSize + DefaultPartLimit - 1;
}

void MovieUpload::reloadBox() {
    m_HTTP1.Get(webRequestUrl(m_view.CfgDreamIP->text(), WebRequest::ReloadRecordings));
    // The outcome is read from the shared HttpOk flag. A failure here undoes nothing: movie and
    // entry are already on the box.
    if (!m_state.HttpOk)
        ShowInfo(QStringLiteral("Reload recordings failed! Please restart Your box."));
}
