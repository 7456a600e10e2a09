#pragma once

#include "ModalDialog.h"
#include "OnFirstUse.h"
#include "ui_UploadTS.h"

class QFileDialog;
class TsiLang;

// Asks for the movie file and the title of a recording to upload. The
// fields keep their text from one upload to the next.
// ShowModal: 1 for OK, 2 for Cancel, Escape or the window's close button.
class TUploadTSDlg : public ModalDialog, public Ui::TUploadTSDlg {
    Q_OBJECT

public:
    explicit TUploadTSDlg(QWidget *owner);

    // Chooses the movie file and proposes its name as the title.
    void GetPathClick(QObject *sender);
    // Closes the dialog with 1, unless the title would break the
    // recordings entry: then the user is told and the dialog stays.
    void OKBtnClick(QObject *sender);

    // Movie files only; its first folder is set by the movie upload. Made
    // when first used.
    OnFirstUse<QFileDialog> OpenDialogTS;
    TsiLang *siLang1 = nullptr;

private:
    QFileDialog *makeOpenDialogTS();
};

extern TUploadTSDlg *UploadTSDlg;
