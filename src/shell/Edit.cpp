#include "Edit.h"

#include <QShowEvent>

TEditDlg *EditDlg = nullptr;

TEditDlg::TEditDlg(QWidget *owner) : QDialog(owner) {
    setupUi(this);
    setFixedSize(size());
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

int TEditDlg::ShowModal() {
    return exec() == QDialog::Accepted ? 1 : 2;
}

void TEditDlg::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow(this);
}

// The user can type at once; the preset is selected so typing replaces it.
void TEditDlg::FormShow(QObject *) {
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}
