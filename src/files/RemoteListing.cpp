#include "RemoteListing.h"

#include "FtpClient.h"
#include "ImageInfo.h"
#include "RemoteEntry.h"
#include "SizeDisplay.h"

#include <QBuffer>
#include <QCheckBox>
#include <QIcon>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

namespace {

RemoteKind rowKind(const QTreeWidgetItem *item) {
    return RemoteKind(item->data(0, RemoteKindRole).toInt());
}

} // namespace

RemoteListing::RemoteListing(TMainState &state, TFtpClient &Ftp1, ImageInfo &imageInfo,
                             const RemoteListingView &view)
    : m_state(state), m_Ftp1(Ftp1), m_imageInfo(imageInfo),
      m_view(view), m_kindIcons{QIcon(QStringLiteral(":/images/fileicon0.png")),
                                QIcon(QStringLiteral(":/images/fileicon2.png")),
                                QIcon(QStringLiteral(":/images/fileicon4.png"))} {
    connect(m_view.ListFTP, &QTreeWidget::itemDoubleClicked, this,
            [this] { ListFTPDblClick(m_view.ListFTP); });
    connect(m_view.DirBackFTP, &QAbstractButton::clicked, this,
            [this] { DirBackFTPClick(m_view.DirBackFTP); });
    connect(&m_Ftp1, &TFtpClient::displayFile, this,
            [this](const QString &line) { Ftp1DisplayFile(&m_Ftp1, line); });
}

void RemoteListing::RefreshFTPList() {
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    m_view.ListFTP->clear();
    m_Ftp1.LocalFileName.clear();
    m_Ftp1.LocalStream = &stream;
    m_Ftp1.DisplayFileMode = ftpLineByLine;
    m_Ftp1.DisplayFileFlag = false;
    m_Ftp1.Dir();

    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = QString::fromUtf8(stream.data()).split(lineBreak);
    for (const QString &line : lines)
        Ftp1DisplayFile(nullptr, line);
    m_Ftp1.LocalStream = nullptr;
    m_Ftp1.DisplayFileMode = ftpLineByLine;
    m_Ftp1.DisplayFileFlag = true;

    QList<QTreeWidgetItem *> rows;
    while (m_view.ListFTP->topLevelItemCount() > 0)
        rows << m_view.ListFTP->takeTopLevelItem(0);
    std::stable_sort(rows.begin(), rows.end(), [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        return ListFTPCompare(a, b) < 0;
    });
    m_view.ListFTP->addTopLevelItems(rows);

    m_state.ScanImageInfo = false;
    if (m_state.ImageInfoFile.isEmpty())
        return;
    m_imageInfo.ReadImageInfo(m_state.ImageInfoFile);
    m_state.ImageInfoFile.clear();
}

void RemoteListing::Ftp1DisplayFile(QObject *, const QString &line) {
    const RemoteEntry entry = parseListingLine(line);
    // Summary lines such as "total 12" reach no name column.
    if (entry.name.isEmpty())
        return;
    auto *item = new QTreeWidgetItem(m_view.ListFTP);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setText(0, entry.name);
    item->setText(1, entry.kind == RemoteKind::File ? formatByteCount(entry.size)
                                                    : QStringLiteral("DIR"));
    item->setText(2, QString::number(entry.permissions));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(0, RemoteKindRole, int(entry.kind));
    item->setIcon(0, m_kindIcons[size_t(entry.kind) / 2]);

    if (!m_state.ScanImageInfo || !isImageInfoName(entry.name))
        return;
    m_state.ScanImageInfo = false;
    m_view.ImgFlash->setChecked(false);
    m_view.ImgUSB->setChecked(true);
    m_state.ImageInfoFile = entry.name;
}

int RemoteListing::ListFTPCompare(QTreeWidgetItem *item1, QTreeWidgetItem *item2) const {
    return compareRemoteEntries(rowKind(item1), item1->text(0), rowKind(item2), item2->text(0));
}

void RemoteListing::ListFTPDblClick(QObject *) {
    QTreeWidgetItem *selected = nullptr;
    for (int i = 0; i < m_view.ListFTP->topLevelItemCount() && !selected; ++i) {
        if (m_view.ListFTP->topLevelItem(i)->isSelected())
            selected = m_view.ListFTP->topLevelItem(i);
    }
    if (!selected || rowKind(selected) == RemoteKind::File)
        return;
    m_Ftp1.HostDirName = selected->text(0);
    m_Ftp1.Cwd();
}

void RemoteListing::DirBackFTPClick(QObject *) {
    m_Ftp1.CDup();
}
