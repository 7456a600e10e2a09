#pragma once

#include <QDialog>

#include "ui_Edit.h"

// The shared one-line input: the caller sets Label1's text (the prompt) and
// Edit1's text (the preset), calls ShowModal and on 1 reads Edit1's text.
class TEditDlg : public QDialog, public Ui::TEditDlg {
    Q_OBJECT

public:
    explicit TEditDlg(QWidget *owner = nullptr);

    // 1 when confirmed (OK or Enter), 2 when cancelled (Cancel, Esc or the
    // window's close button).
    int ShowModal();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow(QObject *sender);
};

extern TEditDlg *EditDlg;
