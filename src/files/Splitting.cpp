#include "Splitting.h"

#include "FormLanguage.h"
#include "Unit1.h"

TSplittingDlg *SplittingDlg = nullptr;

TSplittingDlg::TSplittingDlg(QWidget *owner) : QDialog(owner) {
    setupUi(this);
    setFixedSize(size());
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    siLang1 = attachFormLanguage(this, QStringLiteral("TSplittingDlg"), Form1->siLangDispatcher1);
}

int TSplittingDlg::ShowModal() {
    return exec() == QDialog::Accepted ? 1 : 2;
}
