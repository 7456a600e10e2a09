#pragma once

#include <QString>

#include "ModalDialog.h"
#include "ui_Attribute.h"

class QCheckBox;

// The permissions of a remote entry as three octal digits, owner, group and
// other, through nine check boxes (A owner, B group, C other; 4 read, 2 write,
// 1 execute). The caller sets OctalMode, calls ShowModal and on 1 reads it.
// ShowModal: 1 for OK, 2 for Cancel, Escape or the window's close button.
class TAttributeDlg : public ModalDialog, public Ui::TAttributeDlg {
    Q_OBJECT

public:
    explicit TAttributeDlg(QWidget *owner);

    // Only the first three characters are read and changed; a shorter text
    // becomes "644" when the dialog is shown.
    QString OctalMode;
    // Set while the dialog ticks the boxes itself, so that their change
    // events leave OctalMode alone.
    bool Updating = false;

    void FormShow(QObject *sender) override;
    void A4Click(QObject *sender);

private:
    // Owner, group and other boxes of one permission value.
    struct Row {
        QCheckBox *owner, *group, *other;
    };
    Row row(int value) const;
};

extern TAttributeDlg *AttributeDlg;
