#pragma once

#include <QDialog>
#include <QString>

// The permissions of a remote entry as three octal digits.
class TAttributeDlg : public QDialog {
    Q_OBJECT

public:
    explicit TAttributeDlg(QWidget *owner);

    QString OctalMode;
    bool Updating = false;
};

extern TAttributeDlg *AttributeDlg;
