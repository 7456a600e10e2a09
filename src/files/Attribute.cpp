#include "Attribute.h"

TAttributeDlg *AttributeDlg = nullptr;

TAttributeDlg::TAttributeDlg(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TAttributeDlg"));
    setWindowTitle(QStringLiteral("File Attribute"));
    setFixedSize(258, 195);
}
