#pragma once

#include <QString>

#include "ModalDialog.h"
#include "ui_Overwrite.h"

class TsiLang;

// The shared question before a file of a batch is overwritten or deleted.
// The caller sets Datei's text and DeleteMode, calls ShowModal (1 after a
// button, 2 after Escape or the window's close button) and reads UserChoice.
class TOverwriteDlg : public ModalDialog, public Ui::TOverwriteDlg {
    Q_OBJECT

public:
    explicit TOverwriteDlg(QWidget *owner);

    // true: the question is about deleting; false: about overwriting. Kept
    // from one showing to the next.
    bool DeleteMode = false;
    // 0 No (also when the window is closed any other way), 1 Yes, 2 All.
    int UserChoice = 0;

    void FormShow(QObject *sender) override;
    void OKBtnClick(QObject *sender);
    void AlleBtnClick(QObject *sender);
    void CancelBtnClick(QObject *sender);

    TsiLang *siLang1 = nullptr;
};

extern TOverwriteDlg *OverwriteDlg;

// The questions of one batch (upload, download, delete): after All no
// further question is asked and every later file counts as answered Yes.
class OverwriteQuestions {
public:
    explicit OverwriteQuestions(bool deleteMode) : m_deleteMode(deleteMode) {}

    // true to go on with the file (Yes or All), false to pass it over (No).
    bool confirm(const QString &name);

private:
    bool m_deleteMode;
    bool m_all = false;
};
