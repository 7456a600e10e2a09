#pragma once

#include <QDialog>

class TsiLang;

// Asks for the movie file and the title of a recording to upload.
class TUploadTSDlg : public QDialog {
    Q_OBJECT

public:
    explicit TUploadTSDlg(QWidget *owner);

    TsiLang *siLang1 = nullptr;
};

extern TUploadTSDlg *UploadTSDlg;
