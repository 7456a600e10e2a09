/*
 * Downloads the box's image information into a temporary file, reads its beginning and shows the
 * caption made from it on ImgUSB; a local file that cannot be created or opened ends in a
 * std::runtime_error and leaves the caption as it was.
 */
#include "ImageInfo.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryFile>

#include <stdexcept>

#include "ImageInfoName.h"
#include "MainState.h"
#include "Transfers.h"

ImageInfo::ImageInfo(Transfers &transfers, const ImageInfoView &view)
    : m_transfers(transfers), m_view(view) {}

void ImageInfo::ReadImageInfo(const QString &remoteName) {
    // A working file of its own, so no file of the program folder is replaced.
    QTemporaryFile copy(AppPath + QStringLiteral("image.info-XXXXXX"));
    if (!copy.open())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(copy.fileTemplate(), copy.errorString())
                                     .toStdString());
    // The real name exists only after open() has filled in the XXXXXX of the template.
    const QString localPath = copy.fileName();
    // Closed so that the download can write to the path.
    copy.close();

    m_transfers.DownloadFile(remoteName, localPath, true);

    QFile local(localPath);
    if (!local.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(localPath, local.errorString())
                                     .toStdString());
    const QByteArray head = local.read(imageInfoReadLimit);
    local.close();
    copy.remove();

    m_view.ImgUSB->setText(imageInfoCaption(head));
}
