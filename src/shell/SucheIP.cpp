#include "SucheIP.h"

#include "FormLanguage.h"

TSucheIPDlg *SucheIPDlg = nullptr;

TSucheIPDlg::TSucheIPDlg(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TSucheIPDlg"));
    setWindowTitle(QStringLiteral("IP Adressen suchen"));
    setFixedSize(436, 341);
    siLang1 = attachFormLanguage(this, QStringLiteral("TSucheIPDlg"), ownerDispatcher(owner));
}
