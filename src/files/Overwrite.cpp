#include "Overwrite.h"

#include "FormLanguage.h"

TOverwriteDlg *OverwriteDlg = nullptr;

TOverwriteDlg::TOverwriteDlg(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TOverwriteDlg"));
    setWindowTitle(QStringLiteral("Datei Operation"));
    setFixedSize(420, 113);
    siLang1 = attachFormLanguage(this, QStringLiteral("TOverwriteDlg"), ownerDispatcher(owner));
}
