#pragma once

#include <QDialog>

#include "ui_Splitting.h"

class TsiLang;

// Asked before a large upload: split it into parts or send it whole. The
// radio choice is kept between uploads.
class TSplittingDlg : public QDialog, public Ui::TSplittingDlg {
    Q_OBJECT

public:
    explicit TSplittingDlg(QWidget *owner);

    // 1 for OK, 2 for Cancel, Escape or the window's close button.
    int ShowModal();

    TsiLang *siLang1 = nullptr;
};

extern TSplittingDlg *SplittingDlg;
