/*
 * Turns the FTP client's signals into the session flag, the two logs, the folder caption and the
 * progress label. The constructor ties each signal to a handler, which writes through the shared
 * state and the view's widgets. When an asynchronous change of folder ends with the session still
 * connected, the handler asks the box for its folder and then has the remote list read again.
 */
#include "FtpSession.h"

#include <QCheckBox>
#include <QPlainTextEdit>

#include "DCBorderedPanel.h"
#include "FtpLog.h"
#include "FtpText.h"
#include "MessageBoxes.h"
#include "ProgressLabel.h"
#include "RemoteListing.h"

FtpSession::FtpSession(TMainState &state, TFtpClient &Ftp1, RemoteListing &listing,
                       const FtpSessionView &view)
    : m_state(state), m_Ftp1(Ftp1), m_listing(listing), m_view(view) {
    // Captured by value as the handlers' sender argument; with this as context object, the
    // connections end when the session object is destroyed.
    TFtpClient *const ftp = &m_Ftp1;
    connect(ftp, &TFtpClient::sessionConnected, this,
            [this, ftp](int errCode) { Ftp1SessionConnected(ftp, errCode); });
    connect(ftp, &TFtpClient::sessionClosed, this,
            [this, ftp](int errCode) { Ftp1SessionClosed(ftp, errCode); });
    connect(ftp, &TFtpClient::requestDone, this, [this, ftp](TFtpRequest rqType, int errCode) {
        Ftp1RequestDone(ftp, rqType, errCode);
    });
    connect(ftp, &TFtpClient::display, this, [this, ftp](QString &msg) { Ftp1Display(ftp, msg); });
    connect(ftp, &TFtpClient::error, this, [this, ftp](QString &msg) { Ftp1Error(ftp, msg); });
    connect(ftp, &TFtpClient::bgException, this,
            [this, ftp](const QString &message, bool &canClose) {
                Ftp1BgException(ftp, message, canClose);
            });
}

void FtpSession::Ftp1SessionConnected(QObject *, int) {
    m_state.FtpConnected = true;
    m_view.CfgProtokoll->appendPlainText(QStringLiteral("FTP Connected"));
    // Removes "FTP not connected" or an earlier folder; Ftp1RequestDone fills the caption again
    // once Pwd succeeds after a change of folder.
    m_view.FTPCurDir->setCaption(QString());
    m_view.ImgFlash->setChecked(true);
    m_view.ImgUSB->setChecked(false);
    m_view.ImgUSB->setText(QStringLiteral("DreamFlash Image"));
}

void FtpSession::Ftp1SessionClosed(QObject *, int) {
    m_state.FtpConnected = false;
    m_view.FTPCurDir->setCaption(QStringLiteral("FTP not connected"));
    m_view.CfgProtokoll->appendPlainText(QStringLiteral("FTP Disconnected"));
}

void FtpSession::Ftp1RequestDone(QObject *, TFtpRequest rqType, int errCode) {
    const ProgressPair pair = progressPairShowing(m_view);
    RestoreDefaultCursor();
    // Only zero counts as success: errCode 0 passes true, while 5 passes false.
    pair.label->setText(requestEndText(errCode == 0));
    // A change of folder that the box refused still shows where the session
    // is. One that never reached the box (the session is gone) shows nothing,
    // and no folder is named that the box did not name.
    if ((rqType == ftpCwdAsync || rqType == ftpCDupAsync) && m_Ftp1.connected()) {
        if (m_Ftp1.Pwd()) {
            const QString folder = ftpDisplayText(m_Ftp1.ReplyDirectory);
            m_view.FTPCurDir->setCaption(folder);
            m_view.MemoFTP->appendPlainText(QStringLiteral("Moved to: ") + folder);
        }
        // Runs even when Pwd failed; the caption then keeps its previous text.
        m_listing.RefreshFTPList();
    }
    RestoreDefaultCursor();
}

void FtpSession::Ftp1Display(QObject *, QString &msg) {
    // Decoding comes before masking, so the masked form is what reaches the log.
    m_view.MemoFTP->appendPlainText(maskedFtpLogLine(ftpDisplayText(msg)));
}

void FtpSession::Ftp1Error(QObject *, QString &msg) {
    m_view.CfgProtokoll->appendPlainText(msg);
}

// The canClose reference is left untouched, so the emitter's value stands.
void FtpSession::Ftp1BgException(QObject *, const QString &message, bool &) {
    m_view.CfgProtokoll->appendPlainText(message);
}
