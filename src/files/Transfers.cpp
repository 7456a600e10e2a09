/*
 * Moves files between the PC and the box through one shared FTP client and keeps the progress bar
 * and label current. DownloadFile and the two upload routines first take the guard from
 * transferRun, then fill m_state and the client's request, run it and clear up through
 * resetTransferState. While a request runs, the client's progress signal leads to Ftp1Progress,
 * which reads the size, offset and part limit from m_state. Downloads collect in
 * m_state.TransferStream, which can stay open over several calls until putDownloadInPlace commits
 * it.
 */
#include "Transfers.h"

#include "FtpClient.h"
#include "FtpText.h"
#include "MessageBoxes.h"
#include "SiLang.h"
#include "SizeDisplay.h"
#include "SplitParts.h"
#include "Splitting.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

namespace {

void prepareBar(QProgressBar *bar, quint64 total) {
    bar->setValue(0);
    bar->setMaximum(progressBarValue(total, total));
}

// Used by both upload paths; DownloadFile sets the mode and the flag itself and leaves Passive as
// it is.
void prepareBinaryTransfer(TFtpClient &ftp) {
    ftp.DisplayFileMode = ftpBinary;
    ftp.DisplayFileFlag = false;
    ftp.Passive = false;
}

// A disc that takes only part of a write reports no error of its own.
QString writeErrorText(const ReplacingFile &file, const QString &why) {
    return QStringLiteral("Cannot write file \"%1\". %2").arg(file.target(), why);
}

QString writeErrorText(const ReplacingFile &file) {
    return writeErrorText(file, file.error() != QFileDevice::NoError
                                    ? file.errorString()
                                    : QStringLiteral("Only part of the data could be written."));
}

} // namespace

Transfers::Transfers(TMainState &state, TFtpClient &Ftp1, TsiLang &siLang1,
                     const TransfersView &view)
    : m_state(state), m_Ftp1(Ftp1), m_siLang1(siLang1), m_view(view) {
    // abort is a reference through which Ftp1Progress answers the client, so the lambda has to run
    // while the signal is being emitted; a queued connection could not carry the answer back.
    connect(&m_Ftp1, &TFtpClient::progress, this,
            [this](qint64 count, bool &abort) { Ftp1Progress(&m_Ftp1, count, abort); });
    // An operation leaves nothing behind: no joined file open, no name or
    // stream set on the client for whatever runs next.
    m_state.FtpGuard.addEndHook([this] { ResetTransfer(); });
}

// Notes the box name even when the upload then fails, as long as the transfer had started. It
// reads HostFileName, so it must run before resetTransferState clears the request.
bool Transfers::send(bool append) {
    const bool sent = append ? m_Ftp1.Append() : m_Ftp1.Put();
    if (m_Ftp1.lastTransferStarted())
        m_startedUploads.append(m_Ftp1.HostFileName);
    return sent;
}

// The caller must keep the returned guard in a named local until it returns, and must leave at
// once when the guard tests false.
RunGuard Transfers::transferRun() {
    return RunGuard(m_transferRunning, [this] {
        m_view.CfgProtokoll->appendPlainText(QStringLiteral("FTP component not ready"));
    });
}

// The client's request goes first because it may still point at TransferStream, which the next
// line destroys. Destroying an uncommitted stream gives up the download, a joined one included.
void Transfers::resetTransferState() {
    m_Ftp1.resetRequest();
    m_state.TransferStream.reset();
    m_state.TransferOffset = 0;
    m_state.PartLimit = 0;
}

bool Transfers::openSource(QFile &file) {
    if (file.open(QIODevice::ReadOnly))
        return true;
    ShowInfo(m_siLang1.GetText(QStringLiteral("CantOpen")));
    return false;
}

bool Transfers::uploadWhole(QProgressBar *bar, const QString &localPath, const QString &remoteName,
                            bool append) {
    resetTransferState();
    QFile source(localPath);
    if (!openSource(source))
        return false;
    m_state.TransferSize = quint64(source.size());
    // The file was opened here only to prove it readable and to learn its size; the client gets
    // the path, not this object.
    source.close();
    prepareBar(bar, m_state.TransferSize);
    // Handlers run here may call ResetTransfer or start another routine; m_transferRunning turns
    // both away, so the size just set survives.
    QApplication::processEvents();
    prepareBinaryTransfer(m_Ftp1);
    m_Ftp1.LocalFileName = localPath;
    m_Ftp1.HostFileName = remoteName;
    const bool sent = send(append);
    resetTransferState();
    return sent;
}

void Transfers::ResetTransfer() {
    // The end hook can fire while a transfer is still running, whose stream and sizes must stay.
    if (m_transferRunning)
        return;
    resetTransferState();
}

bool Transfers::DownloadFile(const QString &remoteName, const QString &localPath, bool closeAfter) {
    const RunGuard guard = transferRun();
    if (!guard)
        return false;
    // A joined download keeps its file between parts, not the client's
    // request: each part sets its own.
    const FtpRequestScope request(m_Ftp1);
    QProgressBar *bar = progressPairShowing(m_view).bar;
    m_state.TransferOffset = 0;
    m_state.PartLimit = 0;
    m_Ftp1.DisplayFileMode = ftpBinary;
    m_Ftp1.DisplayFileFlag = false;

    // A stream left open by the previous call takes the next file behind
    // what it holds; the local path is then not used. The file is written
    // beside its target, which stays as it is until the whole file arrived.
    if (!m_state.TransferStream) {
        auto file = std::make_unique<ReplacingFile>(localPath);
        if (!file->open(QIODevice::WriteOnly)) {
            m_view.MemoFTP->appendPlainText(QStringLiteral("Cannot create file \"%1\". %2")
                                                .arg(localPath, file->errorString()));
            resetTransferState();
            return false;
        }
        m_state.TransferStream = std::move(file);
    }
    // Where this part begins in the joined file: if earlier parts left 1000 bytes and the position
    // ends at 1500, this part brought 500.
    const qint64 start = m_state.TransferStream->pos();
    m_Ftp1.LocalStream = m_state.TransferStream.get();
    m_Ftp1.LocalFileName.clear();
    m_Ftp1.HostFileName = remoteName;
    // Without a usable size the total is 0 and the check for a short download below is skipped.
    const bool sizeKnown = m_Ftp1.Size() && m_Ftp1.ReplySize >= 0;
    m_state.TransferSize = sizeKnown ? quint64(m_Ftp1.ReplySize) : 0;
    prepareBar(bar, m_state.TransferSize);
    QApplication::processEvents();
    if (!m_Ftp1.Get()) {
        // The joined file, if any, ends here too: a later part starts anew.
        if (m_Ftp1.lastFailureWasLocal())
            failDownload(writeErrorText(*m_state.TransferStream));
        else
            resetTransferState();
        return false;
    }
    const quint64 arrived = quint64(m_state.TransferStream->pos() - start);
    // A data connection closed early ends the file for the server as well,
    // which then reports success; only the announced size tells.
    if (sizeKnown && arrived < m_state.TransferSize) {
        failDownload(QStringLiteral("Download of %1 incomplete: %2 of %3 bytes arrived")
                         .arg(ftpDisplayText(remoteName))
                         .arg(arrived)
                         .arg(m_state.TransferSize));
        return false;
    }
    return closeAfter ? putDownloadInPlace() : true;
}

// While a routine runs, the stream belongs to it and may lack data, so it is not committed then.
bool Transfers::CompleteJoinedDownload() {
    if (m_transferRunning || !m_state.TransferStream)
        return false;
    return putDownloadInPlace();
}

// Needs an open TransferStream. The reference into it is dead once resetTransferState or
// failDownload has run, so nothing may use it after them.
bool Transfers::putDownloadInPlace() {
    ReplacingFile &file = *m_state.TransferStream;
    if (!file.commit()) {
        failDownload(writeErrorText(file, file.errorString()));
        return false;
    }
    resetTransferState();
    return true;
}

// why must be a finished text, built from the stream's error before the call, since the stream is
// destroyed here.
void Transfers::failDownload(const QString &why) {
    m_view.MemoFTP->appendPlainText(why);
    progressPairShowing(m_view).label->setText(requestEndText(false));
    resetTransferState();
}

bool Transfers::UploadFile(const QString &localPath, const QString &remoteName, bool append) {
    const RunGuard guard = transferRun();
    if (!guard)
        return false;
    // Cleared only once the guard is held, so that a refused call does not wipe the list of the
    // upload still running.
    m_startedUploads.clear();
    return uploadWhole(progressPairShowing(m_view).bar, localPath, remoteName, append);
}

bool Transfers::UploadSplitFile(const QString &localPath, const QString &remoteName,
                                bool noQuestion) {
    const RunGuard guard = transferRun();
    if (!guard)
        return false;
    m_startedUploads.clear();
    QProgressBar *bar = progressPairShowing(m_view).bar;
    resetTransferState();
    QFile source(localPath);
    if (!openSource(source))
        return false;
    const qint64 size = source.size();
    if (!needsSplitting(size)) {
        // uploadWhole opens the path again with its own QFile.
        source.close();
        return uploadWhole(bar, localPath, remoteName, false);
    }
    if (!noQuestion) {
        // Any answer but 1 ends the upload before anything was sent; the caller sees the same
        // false as for a failed transfer.
        if (SplittingDlg->ShowModal() != 1)
            return false;
        if (SplittingDlg->NoSplit->isChecked()) {
            source.close();
            return uploadWhole(bar, localPath, remoteName, false);
        }
    }

    // The total is that of the whole file, not of a part, so the bar runs once from start to end
    // over all parts.
    m_state.TransferSize = quint64(size);
    prepareBar(bar, m_state.TransferSize);
    const bool allSent =
        sendInParts(remoteName, DefaultPartLimit,
                    {m_state.PartLimit, m_state.PartAborted, m_state.TransferOffset},
                    [this, &source](const QString &partName) {
                        // The label names the part, not the folder it goes to.
                        m_state.TransferFile = partName.section(QLatin1Char('/'), -1);
                        QApplication::processEvents();
                        prepareBinaryTransfer(m_Ftp1);
                        m_Ftp1.LocalFileName.clear();
                        // All parts read from this one open file, which therefore has to outlive
                        // sendInParts.
                        m_Ftp1.LocalStream = &source;
                        m_Ftp1.HostFileName = partName;
                        return send(false);
                    });
    // Takes the pointer to source out of the client before the file is closed and leaves scope.
    resetTransferState();
    source.close();
    m_state.PartLimit = 0;
    m_state.TransferOffset = 0;
    return allSent;
}

// count covers only the current part, so TransferOffset is added: with 2000 bytes in earlier parts
// and a count of 500, 2500 are shown as done. abort is only ever set here, never cleared.
void Transfers::Ftp1Progress(QObject *, qint64 count, bool &abort) {
    if (cutPartAt(count, m_state.PartLimit, m_state.PartAborted))
        abort = true;
    const ProgressPair pair = progressPairShowing(m_view);
    const quint64 done = m_state.TransferOffset + quint64(count);
    // Goes through the same conversion as the maximum in prepareBar, so position and maximum share
    // one scale.
    const int position = progressBarValue(done, m_state.TransferSize);
    if (m_progressLabelUpdates.barDue(pair.bar->value(), position, pair.bar->maximum()))
        pair.bar->setValue(position);
    QString text;
    if (m_progressLabelUpdates.due(pair.label->text(), m_state.TransferFile, done,
                                   m_state.TransferSize, text))
        pair.label->setText(text);
}
