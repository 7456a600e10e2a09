#pragma once

// The remote pane of the commander: listing, order, folder changes and the
// image.info hook of the first listing after a reconnect.

#include <QIcon>
#include <QObject>
#include <QString>
#include <array>

#include "MainState.h"

class ImageInfo;
class QCheckBox;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFtpClient;

struct RemoteListingView {
    QTreeWidget *ListFTP;
    QToolButton *DirBackFTP;
    QCheckBox *ImgFlash, *ImgUSB;
    QPlainTextEdit *MemoFTP;
};

class RemoteListing : public QObject {
    Q_OBJECT

public:
    RemoteListing(TMainState &state, TFtpClient &Ftp1, ImageInfo &imageInfo,
                  const RemoteListingView &view);

    // A listing beyond the bounds of ListingBounds.h shows its first part
    // and says in the FTP log that the rest is left out. False when the box
    // gave no listing: the rows are then gone and known() is false, so that
    // nothing is taken for absent because the list is empty.
    bool RefreshFTPList();
    // Whether the rows are the current folder's, from its last listing.
    bool known() const { return m_known; }
    // A listing line in wire text (FtpText.h) becomes a row.
    void Ftp1DisplayFile(QObject *sender, const QString &line);
    int ListFTPCompare(QTreeWidgetItem *item1, QTreeWidgetItem *item2) const;
    void ListFTPDblClick(QObject *sender);
    void DirBackFTPClick(QObject *sender);

private:
    TMainState &m_state;
    TFtpClient &m_Ftp1;
    ImageInfo &m_imageInfo;
    RemoteListingView m_view;
    // Folder, link and file pictures, decoded once rather than for every row.
    std::array<QIcon, 3> m_kindIcons;
    bool m_known = false;
};
