// The transfer routines that move every file between the PC and the box,
// and the progress display with the cutting of split uploads.

#include "MessageBoxes.h"
#include "ProgressLabel.h"
#include "ProgressPair.h"
#include "SiLang.h"
#include "SizeDisplay.h"
#include "SplitParts.h"
#include "Splitting.h"
#include "Unit1.h"

#include <QApplication>
#include <QFile>

namespace {

// Events processed during a transfer can start another one. It is refused:
// it would reset the running transfer's state, replace its stream or close
// its file.
bool transferRunning = false;

// Marks a transfer as running for the life of the guard. A refused guard does not own the mark, so
// its end leaves the running transfer's mark in place; without m_owner a refused inner call would
// clear it, and a third call could start beside the first.
class TransferGuard {
public:
    explicit TransferGuard(TForm1 &form) {
        if (!transferRunning) {
            transferRunning = true;
            m_owner = true;
            return;
        }
        QString message = QStringLiteral("FTP component not ready");
        form.Ftp1Error(nullptr, message);
    }
    ~TransferGuard() {
        if (m_owner)
            transferRunning = false;
    }
    explicit operator bool() const { return m_owner; }

private:
    bool m_owner = false;
};

ProgressLabelUpdates progressLabelUpdates;

// Puts the client back to line-by-line display and closes a download file still open. LocalStream
// is cleared before TransferStream is destroyed, so the client is not left pointing at a deleted
// file. TransferSize and TransferFile keep their values.
void resetTransferState(TForm1 &form) {
    TFtpClient &ftp = *form.Ftp1;
    ftp.DisplayFileMode = ftpLineByLine;
    ftp.DisplayFileFlag = true;
    ftp.HostFileName.clear();
    ftp.LocalFileName.clear();
    ftp.LocalStream = nullptr;
    form.TransferStream.reset();
    form.TransferOffset = 0;
    form.PartLimit = 0;
}

// The bar counts in int while sizes have 64 bits, so the maximum here and the positions in
// Ftp1Progress both go through progressBarValue and share one scale.
void prepareBar(QProgressBar *bar, quint64 total) {
    bar->setValue(0);
    bar->setMaximum(progressBarValue(total, total));
}

void prepareBinaryTransfer(TFtpClient &ftp) {
    ftp.DisplayFileMode = ftpBinary;
    ftp.DisplayFileFlag = false;
    ftp.Passive = false;
}

bool openSource(TForm1 &form, QFile &file) {
    if (file.open(QIODevice::ReadOnly))
        return true;
    ShowInfo(form.siLang1->GetText(QStringLiteral("CantOpen")));
    return false;
}

// Opens the source only to learn its size and that it can be read; the client is then given the
// path, with LocalStream left null by the reset. The caller must hold the TransferGuard, as
// nothing here checks for a running transfer.
void uploadWhole(TForm1 &form, QProgressBar *bar, const QString &localPath,
                 const QString &remoteName, bool append) {
    resetTransferState(form);
    QFile source(localPath);
    if (!openSource(form, source))
        return;
    form.TransferSize = quint64(source.size());
    source.close();
    prepareBar(bar, form.TransferSize);
    TFtpClient &ftp = *form.Ftp1;
    QApplication::processEvents();
    // Set after the events: a listing they started resets the client's names.
    prepareBinaryTransfer(ftp);
    ftp.LocalFileName = localPath;
    ftp.HostFileName = remoteName;
    if (append)
        ftp.Append();
    else
        ftp.Put();
    resetTransferState(form);
}

} // namespace

// Ends a joined download whose stream was left open. During a transfer it does nothing, since the
// reset would take the stream away from it.
void TForm1::ResetTransfer() {
    if (transferRunning)
        return;
    resetTransferState(*this);
}

void TForm1::DownloadFile(const QString &remoteName, const QString &localPath, bool closeAfter) {
    TransferGuard guard(*this);
    if (!guard)
        return;
    QProgressBar *bar = progressPairShowing(*ui).bar;
    // Only these two are reset: a full resetTransferState would close the stream that an earlier
    // part left open.
    TransferOffset = 0;
    PartLimit = 0;
    Ftp1->DisplayFileMode = ftpBinary;
    Ftp1->DisplayFileFlag = false;

    // A stream left open by the previous call takes the next file behind
    // what it holds; the local path is then not used.
    if (!TransferStream) {
        auto file = std::make_unique<QFile>(localPath);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ui->MemoFTP->appendPlainText(QStringLiteral("Cannot create file \"%1\". %2")
                                             .arg(localPath, file->errorString()));
            resetTransferState(*this);
            return;
        }
        TransferStream = std::move(file);
    }
    Ftp1->LocalStream = TransferStream.get();
    Ftp1->LocalFileName.clear();
    Ftp1->HostFileName = remoteName;
    Ftp1->Size();
    // A negative reply counts as 0, since the cast would turn -1 into a huge total.
    TransferSize = quint64(qMax<qint64>(0, Ftp1->ReplySize));
    prepareBar(bar, TransferSize);
    QApplication::processEvents();
    // Again after the events: a listing they started resets the client's
    // stream and names.
    Ftp1->DisplayFileMode = ftpBinary;
    Ftp1->DisplayFileFlag = false;
    Ftp1->LocalStream = TransferStream.get();
    Ftp1->LocalFileName.clear();
    Ftp1->HostFileName = remoteName;
    Ftp1->Get();
    if (closeAfter)
        resetTransferState(*this);
}

void TForm1::UploadFile(const QString &localPath, const QString &remoteName, bool append) {
    TransferGuard guard(*this);
    if (!guard)
        return;
    uploadWhole(*this, progressPairShowing(*ui).bar, localPath, remoteName, append);
}

void TForm1::UploadSplitFile(const QString &localPath, const QString &remoteName, bool noQuestion) {
    TransferGuard guard(*this);
    if (!guard)
        return;
    QProgressBar *bar = progressPairShowing(*ui).bar;
    // This also closes a joined download that was left open.
    resetTransferState(*this);
    QFile source(localPath);
    if (!openSource(*this, source))
        return;
    const qint64 size = source.size();
    if (!needsSplitting(size)) {
        // Closed first, as uploadWhole opens the path itself.
        source.close();
        uploadWhole(*this, bar, localPath, remoteName, false);
        return;
    }
    if (!noQuestion) {
        // The guard is held while the question is open, so a transfer started meanwhile is
        // refused. Anything but OK sends nothing.
        if (SplittingDlg->ShowModal() != 1)
            return;
        if (SplittingDlg->NoSplit->isChecked()) {
            source.close();
            uploadWhole(*this, bar, localPath, remoteName, false);
            return;
        }
    }

    TransferSize = quint64(size);
    prepareBar(bar, TransferSize);
    // The parts are sent from the one open source, which is neither reopened nor rewound here.
    // PartLimit, PartAborted and TransferOffset are the fields Ftp1Progress uses during each Put
    // to cut the part and to place it within the whole file.
    sendInParts(remoteName, DefaultPartLimit, {PartLimit, PartAborted, TransferOffset},
                [this, &source](const QString &partName) {
                    TransferFile = partName;
                    QApplication::processEvents();
                    // Set after the events: a listing they started between two
                    // parts resets the client's stream and names.
                    prepareBinaryTransfer(*Ftp1);
                    Ftp1->LocalFileName.clear();
                    Ftp1->LocalStream = &source;
                    Ftp1->HostFileName = partName;
                    Ftp1->Put();
                });
    // The client must let go of source before it is closed and goes out of scope.
    resetTransferState(*this);
    source.close();
    PartLimit = 0;
    TransferOffset = 0;
}

// abort is only ever set to true here, so a request to abort that is already in it survives.
void TForm1::Ftp1Progress(QObject *, qint64 count, bool &abort) {
    if (cutPartAt(count, PartLimit, PartAborted))
        abort = true;
    const ProgressPair pair = progressPairShowing(*ui);
    // count covers the current part alone: with an offset of 500 from earlier parts and a count of
    // 20, done is 520.
    const quint64 done = TransferOffset + quint64(count);
    const int position = progressBarValue(done, TransferSize);
    if (barStepDue(pair.bar->value(), position, pair.bar->maximum()))
        pair.bar->setValue(position);
    QString text;
    if (progressLabelUpdates.due(pair.label->text(), TransferFile, done, TransferSize, text))
        pair.label->setText(text);
}
