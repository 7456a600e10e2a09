/*
 * Asks whether a file may be overwritten or deleted, through one shared dialog.
 * OverwriteQuestions::confirm fills in name and mode, shows the dialog and reads UserChoice; after
 * All it answers for the rest of its batch without showing it. OverwriteDlg must exist before the
 * first question.
 */
#include "Overwrite.h"

#include "FormLanguage.h"
#include "SiLang.h"

TOverwriteDlg *OverwriteDlg = nullptr;

namespace {

enum Choice { ChoiceNo = 0, ChoiceYes = 1, ChoiceAll = 2 };

} // namespace

TOverwriteDlg::TOverwriteDlg(QWidget *owner) : ModalDialog(owner) {
    setupUi(this);
    setFixedSize(size());
    siLang1 = attachFormLanguage(this, QStringLiteral("TOverwriteDlg"), ownerDispatcher(owner));
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(OKBtn); });
    connect(AlleBtn, &QPushButton::clicked, this, [this] { AlleBtnClick(AlleBtn); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(CancelBtn); });
}

void TOverwriteDlg::FormShow(QObject *) {
    // Reset at every showing, so closing without a button counts as No and not as the previous
    // answer.
    UserChoice = ChoiceNo;
    Label2->setText(siLang1->GetText(DeleteMode ? QStringLiteral("WillDelete")
                                                : QStringLiteral("WillOverwrite")));
    OKBtn->setFocus(Qt::OtherFocusReason);
}

void TOverwriteDlg::OKBtnClick(QObject *) {
    UserChoice = ChoiceYes;
    accept();
}

void TOverwriteDlg::AlleBtnClick(QObject *) {
    UserChoice = ChoiceAll;
    accept();
}

void TOverwriteDlg::CancelBtnClick(QObject *) {
    // Accepts too: the answer lies in UserChoice, not in the dialog result.
    UserChoice = ChoiceNo;
    accept();
}

bool OverwriteQuestions::confirm(const QString &name) {
    if (m_all)
        return true;
    OverwriteDlg->Datei->setText(name);
    OverwriteDlg->DeleteMode = m_deleteMode;
    OverwriteDlg->ShowModal();
    if (OverwriteDlg->UserChoice == ChoiceAll)
        m_all = true;
    return OverwriteDlg->UserChoice != ChoiceNo;
}
