#pragma once

#include "ModalDialog.h"
#include "ui_Splitting.h"

class TsiLang;

// Asked before a large upload: split it into parts or send it whole. The
// radio choice is kept between uploads.
// ShowModal: 1 for OK, 2 for Cancel, Escape or the window's close button.
class TSplittingDlg : public ModalDialog, public Ui::TSplittingDlg {
    Q_OBJECT

public:
    explicit TSplittingDlg(QWidget *owner);

    TsiLang *siLang1 = nullptr;
};

extern TSplittingDlg *SplittingDlg;
