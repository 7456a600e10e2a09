#pragma once

// The recordings page: the box's recordings list read into a tree of movies
// and their parts, the total size of a selection, and the download of a
// part or a whole movie, part by part or joined into one local file.

#include <QObject>
#include <QString>

#include "MainState.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class RemoteListing;
class TFtpClient;
class Transfers;
class TsiLang;

struct RecordingsView {
    QPushButton *ReloadRecordings, *RecLoad, *MovieUp;
    QLineEdit *MoviePath;
    QToolButton *GetRecPath;
    QTreeWidget *RecList;
    QCheckBox *RecVerbinden, *CfgHDD;
    QLabel *RecSize, *RecInfo;
    QProgressBar *RecProgress;
    QTreeWidget *ListFTP;
    QPlainTextEdit *MemoFTP;
};

class Recordings : public QObject {
    Q_OBJECT

public:
    Recordings(TMainState &state, TFtpClient &Ftp1, TsiLang &siLang1, Transfers &transfers,
               RemoteListing &listing, const RecordingsView &view);

    // -1 when no row of the remote list has this name (any letter case),
    // else the number its size text begins with.
    qint64 ListedFileSize(const QString &name) const;
    // A list that cannot be read whole (the folder's listing failed, the
    // list did not arrive or is above RecordingsByteLimit) leaves the tree
    // as it was and is told.
    void LoadRecordings();
    void ReloadRecordingsClick(QObject *sender);
    void RecListChange(QObject *sender, QTreeWidgetItem *node);
    void RecLoadClick(QObject *sender);
    void GetRecPathClick(QObject *sender);

private:
    // A part's download: the local file takes the display form of its name.
    struct Download {
        QString remotePath;
        QString localName;
    };
    static Download downloadOf(const QString &partPath);

    void showRootOnly();
    void readList();
    QString takeLocalCopy(const QString &path, QByteArray &data) const;
    QString listTooLargeText(qint64 size) const;
    void tell(const QString &text);
    void tellNotArrived(const QStringList &names);
    void fillTree(const QStringList &lines);
    void showTotalSize(QTreeWidgetItem *node);
    bool namesStayInFolder(const QList<Download> &downloads);
    void showProgress(bool shown);
    void downloadSinglePart(QTreeWidgetItem *partNode);
    void downloadMovie(QTreeWidgetItem *movie);
    void downloadJoined(const QList<Download> &parts);
    void downloadSeparately(const QList<Download> &parts);
    bool downloadPart(const Download &part, const QString &target, bool closeAfter);
    void showDeferredSize();

    TMainState &m_state;
    TFtpClient &m_Ftp1;
    TsiLang &m_siLang1;
    Transfers &m_transfers;
    RemoteListing &m_listing;
    RecordingsView m_view;
    // A change of selection while an operation ran; its size is shown when
    // the operation has ended.
    bool m_sizeDeferred = false;
};
