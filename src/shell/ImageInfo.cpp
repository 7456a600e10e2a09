// The active-image indicator: the name of a DreamFlash image from the box's
// image.info.

#include <QFile>
#include <QTemporaryFile>

#include <stdexcept>

#include "ImageInfoName.h"
#include "Unit1.h"
#include "ui_Unit1.h"

void TForm1::ReadImageInfo(const QString &remoteName) {
    // A working file of its own, so no file of the program folder is replaced.
    QTemporaryFile copy(AppPath + QStringLiteral("image.info-XXXXXX"));
    if (!copy.open())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(copy.fileTemplate(), copy.errorString())
                                     .toStdString());
    const QString localPath = copy.fileName();
    copy.close();

    DownloadFile(remoteName, localPath, true);

    QFile local(localPath);
    if (!local.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(localPath, local.errorString())
                                     .toStdString());
    const QByteArray head = local.read(imageInfoReadLimit);
    local.close();
    copy.remove();

    ui->ImgUSB->setText(imageInfoCaption(head));
}
