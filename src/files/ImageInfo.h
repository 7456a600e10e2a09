#pragma once

// The active-image indicator: the name of a DreamFlash image from the box's
// image.info.

#include <QString>

class QCheckBox;
class Transfers;

struct ImageInfoView {
    QCheckBox *ImgUSB;
};

class ImageInfo {
public:
    ImageInfo(Transfers &transfers, const ImageInfoView &view);

    void ReadImageInfo(const QString &remoteName);

private:
    Transfers &m_transfers;
    ImageInfoView m_view;
};
