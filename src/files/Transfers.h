#pragma once

// The transfer routines that move every file between the PC and the box,
// and the progress display with the cutting of split uploads.

#include <QObject>
#include <QString>
#include <QStringList>

#include "MainState.h"
#include "ProgressLabel.h"
#include "ProgressPair.h"
#include "RunGuard.h"

class QFile;
class QPlainTextEdit;
class QProgressBar;
class TFtpClient;
class TsiLang;

struct TransfersView : ProgressWidgets {
    QPlainTextEdit *MemoFTP;
    QPlainTextEdit *CfgProtokoll;
};

class Transfers : public QObject {
    Q_OBJECT

public:
    Transfers(TMainState &state, TFtpClient &Ftp1, TsiLang &siLang1, const TransfersView &view);

    void ResetTransfer();
    // Each routine returns true only when the whole file arrived; callers
    // that go on with more files or parts (batches, joined downloads, the
    // recordings entry) stop or report on false. A download is written
    // beside its target and replaces it only when whole (with closeAfter
    // false, at the last part or CompleteJoinedDownload); a failure, a
    // download shorter than the size the server announced included, leaves
    // the target as it was and ends a joined download. ResetTransfer drops
    // a joined download that is still open.
    bool DownloadFile(const QString &remoteName, const QString &localPath, bool closeAfter);
    bool UploadFile(const QString &localPath, const QString &remoteName, bool append);
    bool UploadSplitFile(const QString &localPath, const QString &remoteName, bool noQuestion);
    // Ends a joined download (parts fetched without the close flag) whose
    // every part arrived: the joined file is put in place. False when there
    // is none or it cannot be written; the reason is in the FTP log.
    bool CompleteJoinedDownload();
    // The box names whose STOR or APPE the box accepted in the last upload
    // routine, in order: what a broken upload left there is this run's own.
    const QStringList &startedUploads() const { return m_startedUploads; }
    void Ftp1Progress(QObject *sender, qint64 count, bool &abort);

private:
    // Holds the running mark for one transfer routine; a routine started
    // while another runs is refused with the text the FTP client gives a
    // busy request.
    RunGuard transferRun();
    void resetTransferState();
    bool putDownloadInPlace();
    void failDownload(const QString &why);
    bool openSource(QFile &file);
    bool send(bool append);
    bool uploadWhole(QProgressBar *bar, const QString &localPath, const QString &remoteName,
                     bool append);

    TMainState &m_state;
    TFtpClient &m_Ftp1;
    TsiLang &m_siLang1;
    TransfersView m_view;
    // Events processed during a transfer can start another one. It is refused:
    // it would reset the running transfer's state, replace its stream or close
    // its file.
    bool m_transferRunning = false;
    ProgressLabelUpdates m_progressLabelUpdates;
    QStringList m_startedUploads;
};
