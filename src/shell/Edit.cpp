#include "Edit.h"

TEditDlg *EditDlg = nullptr;

TEditDlg::TEditDlg(QWidget *owner) : ModalDialog(owner) {
    setupUi(this);
    setFixedSize(size());
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// The user can type at once; the preset is selected so typing replaces it.
void TEditDlg::FormShow(QObject *) {
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}
