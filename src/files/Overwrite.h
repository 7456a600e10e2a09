#pragma once

#include <QDialog>

class TsiLang;

// The shared question before a file of a batch is overwritten or deleted.
class TOverwriteDlg : public QDialog {
    Q_OBJECT

public:
    explicit TOverwriteDlg(QWidget *owner);

    // true: the question is about deleting; false: about overwriting.
    bool DeleteMode = false;
    // 0 No, 1 Yes, 2 All.
    int UserChoice = 0;

    TsiLang *siLang1 = nullptr;
};

extern TOverwriteDlg *OverwriteDlg;
