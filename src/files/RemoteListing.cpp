#include "RemoteListing.h"

#include "Application.h"
#include "FtpClient.h"
#include "FtpText.h"
#include "ImageInfo.h"
#include "ListingBounds.h"
#include "RemoteEntry.h"
#include "RemoteRows.h"
#include "SizeDisplay.h"

#include <QCheckBox>
#include <QIcon>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

namespace {

const QString changeOfFolder = QStringLiteral("the change of folder");

} // namespace

RemoteListing::RemoteListing(TMainState &state, TFtpClient &Ftp1, ImageInfo &imageInfo,
                             const RemoteListingView &view)
    : m_state(state), m_Ftp1(Ftp1), m_imageInfo(imageInfo),
      m_view(view), m_kindIcons{QIcon(QStringLiteral(":/images/fileicon0.png")),
                                QIcon(QStringLiteral(":/images/fileicon2.png")),
                                QIcon(QStringLiteral(":/images/fileicon4.png"))} {
    connect(m_view.ListFTP, &QTreeWidget::itemDoubleClicked, this,
            guarded([this] { ListFTPDblClick(m_view.ListFTP); }));
    connect(m_view.DirBackFTP, &QAbstractButton::clicked, this,
            guarded([this] { DirBackFTPClick(m_view.DirBackFTP); }));
    // The client's own signals are caught by the client, which hands an
    // exception to its background-exception event.
    connect(&m_Ftp1, &TFtpClient::displayFile, this,
            [this](const QString &line) { Ftp1DisplayFile(&m_Ftp1, line); });
}

bool RemoteListing::RefreshFTPList() {
    BoundedBuffer stream(ListingByteLimit);
    stream.open(QIODevice::ReadWrite);
    m_view.ListFTP->clear();
    // The current folder: no name that an earlier request set goes with it.
    m_Ftp1.resetRequest();
    const FtpRequestScope request(m_Ftp1);
    m_Ftp1.LocalStream = &stream;
    m_Ftp1.DisplayFileFlag = false;
    // A listing cut at the byte bound ends in a failure of this side; its
    // first part is shown.
    m_known = m_Ftp1.Dir() || stream.limitReached();
    if (!m_known) {
        m_view.MemoFTP->appendPlainText(
            QStringLiteral("Listing failed: which files the folder holds is not known"));
        m_state.ScanImageInfo = false;
        return false;
    }
    if (stream.limitReached())
        m_view.MemoFTP->appendPlainText(
            QStringLiteral("Listing cut off after %1 bytes; the rest is not shown")
                .arg(ListingByteLimit));

    forEachListingLine(stream.data(), [this](const QByteArray &line) {
        Ftp1DisplayFile(nullptr, ftpTextFromWire(line));
        if (m_view.ListFTP->topLevelItemCount() <= ListingEntryLimit)
            return true;
        delete m_view.ListFTP->takeTopLevelItem(ListingEntryLimit);
        m_view.MemoFTP->appendPlainText(
            QStringLiteral("Listing cut off after %1 entries; the rest is not shown")
                .arg(ListingEntryLimit));
        return false;
    });

    // Taken out at once: one by one would move the rest of the list each time.
    QList<QTreeWidgetItem *> rows = m_view.ListFTP->invisibleRootItem()->takeChildren();
    std::stable_sort(rows.begin(), rows.end(), [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        return ListFTPCompare(a, b) < 0;
    });
    m_view.ListFTP->addTopLevelItems(rows);

    m_state.ScanImageInfo = false;
    if (m_state.ImageInfoFile.isEmpty())
        return true;
    // Emptied first: a read that fails must not be tried again at every
    // later listing.
    m_imageInfo.ReadImageInfo(std::exchange(m_state.ImageInfoFile, QString()));
    return true;
}

void RemoteListing::Ftp1DisplayFile(QObject *, const QString &line) {
    const RemoteEntry entry = parseListingLine(line);
    // Summary lines such as "total 12" reach no name column.
    if (entry.name.isEmpty())
        return;
    auto *item = new QTreeWidgetItem(m_view.ListFTP);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    setRemoteName(item, entry.name);
    item->setText(1, entry.kind == RemoteKind::File ? formatByteCount(entry.size)
                                                    : QStringLiteral("DIR"));
    item->setText(2, QString::number(entry.permissions));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(0, RemoteKindRole, int(entry.kind));
    item->setData(0, RemoteSpecialBitsRole, entry.specialBits);
    item->setData(0, RemoteSizeRole, entry.size);
    item->setIcon(0, m_kindIcons[size_t(entry.kind) / 2]);

    if (!m_state.ScanImageInfo || !isImageInfoName(entry.name))
        return;
    m_state.ScanImageInfo = false;
    m_view.ImgFlash->setChecked(false);
    m_view.ImgUSB->setChecked(true);
    m_state.ImageInfoFile = entry.name;
}

int RemoteListing::ListFTPCompare(QTreeWidgetItem *item1, QTreeWidgetItem *item2) const {
    return compareRemoteEntries(remoteKind(item1), item1->text(0), remoteKind(item2),
                                item2->text(0));
}

void RemoteListing::ListFTPDblClick(QObject *) {
    const QTreeWidgetItem *selected = firstSelectedRow(m_view.ListFTP);
    if (!selected || isFileRow(selected))
        return;
    const SessionGuard::Operation operation(m_state.FtpGuard, changeOfFolder);
    if (!operation)
        return;
    ftpChangeFolder(m_Ftp1, remoteName(selected));
}

void RemoteListing::DirBackFTPClick(QObject *) {
    const SessionGuard::Operation operation(m_state.FtpGuard, changeOfFolder);
    if (operation)
        m_Ftp1.CDup();
}
