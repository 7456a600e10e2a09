/*
 * Translates a mode text into nine check boxes and back. FormShow splits OctalMode into digits and
 * ticks the boxes by their bits; after that a toggled box leads to A4Click, which rebuilds the
 * three digits from the boxes. OctalMode thus changes with the clicks, not on OK, so after Cancel
 * it holds the clicked state and the caller has to go by ShowModal's result.
 */
#include "Attribute.h"

#include "OctalMode.h"

TAttributeDlg *AttributeDlg = nullptr;

namespace {

const int permissionValues[] = {4, 2, 1};

} // namespace

TAttributeDlg::TAttributeDlg(QWidget *owner) : ModalDialog(owner) {
    setupUi(this);
    setFixedSize(size());
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    for (const int value : permissionValues) {
        const Row boxes = row(value);
        for (QCheckBox *box : {boxes.owner, boxes.group, boxes.other})
            connect(box, &QCheckBox::toggled, this, [this, box] { A4Click(box); });
    }
}

TAttributeDlg::Row TAttributeDlg::row(int value) const {
    switch (value) {
    case 4:
        return {A4, B4, C4};
    case 2:
        return {A2, B2, C2};
    default:
        return {A1, B1, C1};
    }
}

void TAttributeDlg::FormShow(QObject *) {
    OctalMode = completeOctalMode(OctalMode);
    // setChecked emits toggled at once, and without the flag the first change would rebuild
    // OctalMode from boxes not yet set.
    Updating = true;
    const OctalDigits digits = octalDigits(OctalMode);
    for (const int value : permissionValues) {
        const Row boxes = row(value);
        // A digit 5 ticks 4 and 1 and clears 2, as 5 & 2 is 0.
        boxes.owner->setChecked(digits.owner & value);
        boxes.group->setChecked(digits.group & value);
        boxes.other->setChecked(digits.other & value);
    }
    Panel1->setText(OctalMode);
    Updating = false;
}

void TAttributeDlg::A4Click(QObject *) {
    if (Updating)
        return;
    OctalDigits digits;
    for (const int value : permissionValues) {
        const Row boxes = row(value);
        digits.owner += boxes.owner->isChecked() ? value : 0;
        digits.group += boxes.group->isChecked() ? value : 0;
        digits.other += boxes.other->isChecked() ? value : 0;
    }
    OctalMode = withOctalDigits(OctalMode, digits);
    Panel1->setText(OctalMode);
}
