#pragma once

// The FTP commander's operations between the local pane and the box's current
// folder: the upload and download batches, the remote list's context menu and
// the remote rename, delete, change of permissions and new folder.

#include <QObject>
#include <QString>
#include <functional>

#include "MainState.h"
#include "ProgressPair.h"

class OverwriteQuestions;
class QAction;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class RemoteListing;
class TFtpClient;
class TLsDirTreeCombo28;
class TLsFilelistView28;
class Transfers;
class TsiLang;

struct CommanderView : ProgressWidgets {
    QTreeWidget *ListFTP;
    QToolButton *FTPUpload, *FTPDownload;
    TLsFilelistView28 *LocalFTP;
    TLsDirTreeCombo28 *FTPLocalTree;
    QPlainTextEdit *MemoFTP, *CfgProtokoll;
    QAction *FTPView1, *FTPEdit1, *Rename1, *Delete1, *Attributes1, *NewFolder1;
};

class Commander : public QObject {
    Q_OBJECT

public:
    Commander(TMainState &state, TFtpClient &Ftp1, TsiLang &siLang1, Transfers &transfers,
              RemoteListing &listing, const CommanderView &view);

    void FTPUploadClick(QObject *sender);
    void FTPDownloadClick(QObject *sender);
    void PopupFTPPopup(QObject *sender);
    void Rename1Click(QObject *sender);
    // The end of an in-place edit of a row's name, while the row still shows
    // the old one.
    void ListFTPEdited(QObject *sender, QTreeWidgetItem *item, QString &text);
    void Delete1Click(QObject *sender);
    void Attributes1Click(QObject *sender);
    void NewFolder1Click(QObject *sender);

    // Runs one operation on the box's files, named for the refusal of
    // another, unless another operation holds the box's session: the events
    // processed while an operation waits for the box can start a second,
    // which would take the first one's files, rows and folder from under it.
    void exclusive(const QString &name, const std::function<void()> &operation);

    // The context menu of ListFTP.
    QMenu *PopupFTP = nullptr;

private:
    void buildPopup();
    void showProgress(bool shown);
    // False when the listing after the file failed: the batch stops.
    bool uploadItem(const QString &name, OverwriteQuestions &questions);
    const QTreeWidgetItem *listedRow(const QString &name) const;
    void sendFile(const QString &source, const QString &name);
    void downloadRow(int index, OverwriteQuestions &questions);
    bool receiveFile(const QString &name, const QString &target);
    void deselectLocal(const QString &name);
    void deselectRow(int index, const QString &name);
    void renameRow(QTreeWidgetItem *item, const QString &newName);
    void changePermissions();

    TMainState &m_state;
    TFtpClient &m_Ftp1;
    TsiLang &m_siLang1;
    Transfers &m_transfers;
    RemoteListing &m_listing;
    CommanderView m_view;
};
