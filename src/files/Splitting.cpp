/*
 * Builds the dialog that asks about splitting, fixed at the size its form gives it, with OK
 * accepting and Cancel rejecting.
 */
#include "Splitting.h"

#include "FormLanguage.h"

TSplittingDlg *SplittingDlg = nullptr;

TSplittingDlg::TSplittingDlg(QWidget *owner) : ModalDialog(owner) {
    setupUi(this);
    setFixedSize(size());
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    siLang1 = attachFormLanguage(this, QStringLiteral("TSplittingDlg"), ownerDispatcher(owner));
}
