#pragma once

// The transfer routines that move every file between the PC and the box,
// and the progress display with the cutting of split uploads.

#include <QObject>
#include <QString>

#include "MainState.h"
#include "ProgressLabel.h"
#include "ProgressPair.h"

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
    void DownloadFile(const QString &remoteName, const QString &localPath, bool closeAfter);
    void UploadFile(const QString &localPath, const QString &remoteName, bool append);
    void UploadSplitFile(const QString &localPath, const QString &remoteName, bool noQuestion);
    void Ftp1Progress(QObject *sender, qint64 count, bool &abort);

private:
    class Guard;

    void resetTransferState();
    bool openSource(QFile &file);
    void uploadWhole(QProgressBar *bar, const QString &localPath, const QString &remoteName,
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
};
