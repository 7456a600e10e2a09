#pragma once

#include "ModalDialog.h"
#include "ui_Edit.h"

// The shared one-line input: the caller sets Label1's text (the prompt) and
// Edit1's text (the preset), calls ShowModal and on 1 reads Edit1's text.
// ShowModal: 1 when confirmed (OK or Enter), 2 when cancelled (Cancel, Esc or
// the window's close button).
class TEditDlg : public ModalDialog, public Ui::TEditDlg {
    Q_OBJECT

public:
    explicit TEditDlg(QWidget *owner = nullptr);

private:
    void FormShow(QObject *sender) override;
};

extern TEditDlg *EditDlg;
