// The remote pane of the commander: listing, order, folder changes and the
// image.info hook of the first listing after a reconnect.

#include "RemoteEntry.h"
#include "SizeDisplay.h"
#include "Unit1.h"
#include "ui_Unit1.h"

#include <QBuffer>
#include <QIcon>
#include <QRegularExpression>
#include <QTreeWidget>
#include <algorithm>

namespace {

RemoteKind rowKind(const QTreeWidgetItem *item) {
    return RemoteKind(item->data(0, RemoteKindRole).toInt());
}

} // namespace

void TForm1::connectRemoteListing() {
    connect(ui->ListFTP, &QTreeWidget::itemDoubleClicked, this,
            [this] { ListFTPDblClick(ui->ListFTP); });
    connect(ui->DirBackFTP, &QAbstractButton::clicked, this,
            [this] { DirBackFTPClick(ui->DirBackFTP); });
    connect(Ftp1, &TFtpClient::displayFile, this,
            [this](const QString &line) { Ftp1DisplayFile(Ftp1, line); });
}

void TForm1::RefreshFTPList() {
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ui->ListFTP->clear();
    Ftp1->LocalFileName.clear();
    Ftp1->LocalStream = &stream;
    Ftp1->DisplayFileMode = ftpLineByLine;
    Ftp1->DisplayFileFlag = false;
    Ftp1->Dir();

    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = QString::fromUtf8(stream.data()).split(lineBreak);
    for (const QString &line : lines)
        Ftp1DisplayFile(nullptr, line);
    Ftp1->LocalStream = nullptr;
    Ftp1->DisplayFileMode = ftpLineByLine;
    Ftp1->DisplayFileFlag = true;

    QList<QTreeWidgetItem *> rows;
    while (ui->ListFTP->topLevelItemCount() > 0)
        rows << ui->ListFTP->takeTopLevelItem(0);
    std::stable_sort(rows.begin(), rows.end(), [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        return ListFTPCompare(a, b) < 0;
    });
    ui->ListFTP->addTopLevelItems(rows);

    ScanImageInfo = false;
    if (ImageInfoFile.isEmpty())
        return;
    ReadImageInfo(ImageInfoFile);
    ImageInfoFile.clear();
}

void TForm1::Ftp1DisplayFile(QObject *, const QString &line) {
    const RemoteEntry entry = parseListingLine(line);
    // Summary lines such as "total 12" reach no name column.
    if (entry.name.isEmpty())
        return;
    auto *item = new QTreeWidgetItem(ui->ListFTP);
    item->setText(0, entry.name);
    item->setText(1, entry.kind == RemoteKind::File ? formatByteCount(entry.size)
                                                    : QStringLiteral("DIR"));
    item->setText(2, QString::number(entry.permissions));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(0, RemoteKindRole, int(entry.kind));
    item->setIcon(0, QIcon(QStringLiteral(":/images/fileicon%1.png").arg(int(entry.kind))));

    if (!ScanImageInfo || !isImageInfoName(entry.name))
        return;
    ScanImageInfo = false;
    ui->ImgFlash->setChecked(false);
    ui->ImgUSB->setChecked(true);
    ImageInfoFile = entry.name;
}

int TForm1::ListFTPCompare(QTreeWidgetItem *item1, QTreeWidgetItem *item2) const {
    return compareRemoteEntries(rowKind(item1), item1->text(0), rowKind(item2), item2->text(0));
}

void TForm1::ListFTPDblClick(QObject *) {
    QTreeWidgetItem *selected = nullptr;
    for (int i = 0; i < ui->ListFTP->topLevelItemCount() && !selected; ++i) {
        if (ui->ListFTP->topLevelItem(i)->isSelected())
            selected = ui->ListFTP->topLevelItem(i);
    }
    if (!selected || rowKind(selected) == RemoteKind::File)
        return;
    Ftp1->HostDirName = selected->text(0);
    Ftp1->Cwd();
}

void TForm1::DirBackFTPClick(QObject *) {
    Ftp1->CDup();
}
