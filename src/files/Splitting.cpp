#include "Splitting.h"

#include "FormLanguage.h"

TSplittingDlg *SplittingDlg = nullptr;

TSplittingDlg::TSplittingDlg(QWidget *owner) : QDialog(owner) {
    setupUi(this);
    setFixedSize(size());
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    siLang1 = attachFormLanguage(this, QStringLiteral("TSplittingDlg"), ownerDispatcher(owner));
}

int TSplittingDlg::ShowModal() {
    return exec() == QDialog::Accepted ? 1 : 2;
}
