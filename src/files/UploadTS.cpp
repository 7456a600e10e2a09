#include "UploadTS.h"

#include "FormLanguage.h"

TUploadTSDlg *UploadTSDlg = nullptr;

TUploadTSDlg::TUploadTSDlg(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TUploadTSDlg"));
    setWindowTitle(QStringLiteral("Upload TS File"));
    setFixedSize(501, 159);
    siLang1 = attachFormLanguage(this, QStringLiteral("TUploadTSDlg"), ownerDispatcher(owner));
}
