/*
 * Collects a movie file path and a title from the user and closes with 1 only when the title can
 * be used. Choosing a file fills both fields, the title being derived from the file name; it stays
 * open to editing, so the check runs when OK is pressed. Nothing is uploaded here.
 */
#include "UploadTS.h"

#include <QFileDialog>

#include "FormLanguage.h"
#include "MessageBoxes.h"
#include "RecordingsList.h"

TUploadTSDlg *UploadTSDlg = nullptr;

TUploadTSDlg::TUploadTSDlg(QWidget *owner)
    : ModalDialog(owner), OpenDialogTS([this] { return makeOpenDialogTS(); }) {
    setupUi(this);
    // The size comes from setupUi, so this has to follow it.
    setFixedSize(size());
    connect(GetPath, &QToolButton::clicked, this, [this] { GetPathClick(GetPath); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(OKBtn); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    siLang1 = attachFormLanguage(this, QStringLiteral("TUploadTSDlg"), ownerDispatcher(owner));
}

QFileDialog *TUploadTSDlg::makeOpenDialogTS() {
    auto *dialog = new QFileDialog(this);
    dialog->setObjectName(QStringLiteral("OpenDialogTS"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(QStringLiteral("TS-File (*.ts)"));
    dialog->setDefaultSuffix(QStringLiteral("ts"));
    return dialog;
}

void TUploadTSDlg::GetPathClick(QObject *) {
    // A cancelled choice leaves both fields as they were.
    if (OpenDialogTS->exec() != QDialog::Accepted || OpenDialogTS->selectedFiles().isEmpty())
        return;
    const QString path = OpenDialogTS->selectedFiles().first();
    Datei->setText(path);
    Titel->setText(titleFromFileName(path));
}

void TUploadTSDlg::OKBtnClick(QObject *) {
    const QString problem = titleProblem(Titel->text());
    if (!problem.isEmpty()) {
        ShowInfo(problem + QStringLiteral("\nPlease change the title."));
        return;
    }
    // 1 is also QDialog::Accepted, so accepted() is emitted.
    done(1);
}
