// The FTP session's events: session flag, protocol and FTP log, and the
// listing that follows every change of the remote folder.

#include "FtpLog.h"
#include "MessageBoxes.h"
#include "ProgressPair.h"
#include "Unit1.h"

void TForm1::connectFtpSession() {
    connect(Ftp1, &TFtpClient::sessionConnected, this,
            [this](int errCode) { Ftp1SessionConnected(Ftp1, errCode); });
    connect(Ftp1, &TFtpClient::sessionClosed, this,
            [this](int errCode) { Ftp1SessionClosed(Ftp1, errCode); });
    connect(Ftp1, &TFtpClient::requestDone, this,
            [this](TFtpRequest rqType, int errCode) { Ftp1RequestDone(Ftp1, rqType, errCode); });
    connect(Ftp1, &TFtpClient::display, this, [this](QString &msg) { Ftp1Display(Ftp1, msg); });
    connect(Ftp1, &TFtpClient::error, this, [this](QString &msg) { Ftp1Error(Ftp1, msg); });
    connect(Ftp1, &TFtpClient::bgException, this, [this](const QString &message, bool &canClose) {
        Ftp1BgException(Ftp1, message, canClose);
    });
    connect(Ftp1, &TFtpClient::progress, this,
            [this](qint64 count, bool &abort) { Ftp1Progress(Ftp1, count, abort); });
}

void TForm1::Ftp1SessionConnected(QObject *, int) {
    FtpConnected = true;
    ui->CfgProtokoll->appendPlainText(QStringLiteral("FTP Connected"));
    ui->FTPCurDir->setCaption(QString());
    ui->ImgFlash->setChecked(true);
    ui->ImgUSB->setChecked(false);
    ui->ImgUSB->setText(QStringLiteral("DreamFlash Image"));
}

void TForm1::Ftp1SessionClosed(QObject *, int) {
    FtpConnected = false;
    ui->FTPCurDir->setCaption(QStringLiteral("FTP not connected"));
    ui->CfgProtokoll->appendPlainText(QStringLiteral("FTP Disconnected"));
}

void TForm1::Ftp1RequestDone(QObject *, TFtpRequest rqType, int) {
    const ProgressPair pair = progressPairShowing(*ui);
    RestoreDefaultCursor();
    pair.label->setText(QStringLiteral("Transfer done."));
    if (rqType == ftpCwdAsync || rqType == ftpCDupAsync) {
        Ftp1->Pwd();
        ui->FTPCurDir->setCaption(Ftp1->ReplyDirectory);
        ui->MemoFTP->appendPlainText(QStringLiteral("Moved to: ") + Ftp1->ReplyDirectory);
        RefreshFTPList();
    }
    RestoreDefaultCursor();
}

void TForm1::Ftp1Display(QObject *, QString &msg) {
    ui->MemoFTP->appendPlainText(maskedFtpLogLine(msg));
}

void TForm1::Ftp1Error(QObject *, QString &msg) {
    ui->CfgProtokoll->appendPlainText(msg);
}

void TForm1::Ftp1BgException(QObject *, const QString &message, bool &) {
    ui->CfgProtokoll->appendPlainText(message);
}
