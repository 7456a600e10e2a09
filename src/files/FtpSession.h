#pragma once

// The FTP session's events: session flag, protocol and FTP log, and the
// listing that follows every change of the remote folder.

#include <QObject>
#include <QString>

#include "FtpClient.h"
#include "MainState.h"
#include "ProgressPair.h"

class QCheckBox;
class QPlainTextEdit;
class RemoteListing;
class TDCBorderedPanel;

struct FtpSessionView : ProgressWidgets {
    QPlainTextEdit *CfgProtokoll, *MemoFTP;
    TDCBorderedPanel *FTPCurDir;
    QCheckBox *ImgFlash, *ImgUSB;
};

class FtpSession : public QObject {
    Q_OBJECT

public:
    FtpSession(TMainState &state, TFtpClient &Ftp1, RemoteListing &listing,
               const FtpSessionView &view);

    void Ftp1SessionConnected(QObject *sender, int errCode);
    void Ftp1SessionClosed(QObject *sender, int errCode);
    void Ftp1RequestDone(QObject *sender, TFtpRequest rqType, int errCode);
    void Ftp1Display(QObject *sender, QString &msg);
    void Ftp1Error(QObject *sender, QString &msg);
    void Ftp1BgException(QObject *sender, const QString &message, bool &canClose);

private:
    TMainState &m_state;
    TFtpClient &m_Ftp1;
    RemoteListing &m_listing;
    FtpSessionView m_view;
};
