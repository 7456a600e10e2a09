#pragma once

#include <QFont>
#include <QString>
#include <optional>

#include "ModalDialog.h"
#include "OnFirstUse.h"
#include "TextFile.h"
#include "ui_Editor.h"

class QFontDialog;
class TsiLang;

// The viewer and editor of a remote text file's local copy. The caller sets
// FileTitle, LocalFile and ViewOnly, calls ShowModal and reads its result.
// The file keeps its own line ends and bytes: a text the editor could not
// save unchanged is only shown. A file beyond the limits of TextFile.h is
// refused.
class TEditorFrm : public ModalDialog, public Ui::TEditorFrm {
    Q_OBJECT

public:
    explicit TEditorFrm(QWidget *owner);

    QString FileTitle;
    QString LocalFile;
    bool ViewOnly = false;

    // Reads LocalFile before the window shows; 1 when the changed text was
    // saved into it, 2 when nothing was saved (also the window's close
    // button, and a file too large to be shown).
    int ShowModal();
    // The message that a file is too large for the editor.
    void showTooLarge();

    void FormShow(QObject *sender) override;
    // Whether the window may close: asks before changes are discarded.
    bool FormCloseQuery(QObject *sender);
    void Speichern1Click(QObject *sender);
    void Beenden1Click(QObject *sender);
    void Auswhlen1Click(QObject *sender);

    // The memo's text with every line ending in "\n", exactly as it holds it.
    QString memoText() const;

    // Made when first used.
    OnFirstUse<QFontDialog> FontDialog1;
    TsiLang *siLang1 = nullptr;

    // Every close, whatever started it, asks FormCloseQuery first.
    void done(int result) override;

private:
    QFontDialog *makeFontDialog();
    bool loadLocalFile();
    std::optional<TextFileContent> readLocalFile() const;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool saveLocalFile();

    TextFileFormat m_format;
    // ViewOnly, or a text the memo cannot hold exactly.
    bool m_viewing = false;
    QFont m_chosenFont;
};

extern TEditorFrm *EditorFrm;
