#pragma once

// The movie upload of the recordings page: a local movie file goes into
// the box's movie folder, split into parts when large, and gets its entry
// in the box's recordings list, after a backup of the list; then the tree
// is read again and the box's web interface reloads its recordings.

#include <QObject>

#include "MainState.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class Recordings;
class RemoteListing;
class TDCBorderedPanel;
class TFtpClient;
class TNMHTTP;
class Transfers;

struct MovieUploadView {
    QPushButton *MovieUp;
    TDCBorderedPanel *FTPCurDir;
    QLineEdit *MoviePath, *CfgDreamIP;
    QLabel *RecInfo;
    QProgressBar *RecProgress;
    QPlainTextEdit *MemoFTP;
};

class MovieUpload : public QObject {
    Q_OBJECT

public:
    MovieUpload(TMainState &state, TFtpClient &Ftp1, TNMHTTP &HTTP1, Transfers &transfers,
                RemoteListing &listing, Recordings &recordings, const MovieUploadView &view);

    void MovieUpClick(QObject *sender);

private:
    struct Choice {
        QString source;
        QString title;
        QByteArray head;
    };

    bool enterMovieFolder();
    void removeOwnParts();
    bool chooseMovie(Choice &choice);
    bool backUpList();
    bool listBackedUp();
    bool appendEntry(const Choice &choice);
    void reloadBox();
    static QString unlistedText();
    // The largest source whose parts the recordings list's reader follows.
    static qint64 largestMovieSize();

    TMainState &m_state;
    TFtpClient &m_Ftp1;
    TNMHTTP &m_HTTP1;
    Transfers &m_transfers;
    RemoteListing &m_listing;
    Recordings &m_recordings;
    MovieUploadView m_view;
};
