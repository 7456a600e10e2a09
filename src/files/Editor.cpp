/*
 * Shows a local text file in a window and writes it back, but only if the memo can hold it
 * unchanged. ShowModal loads first, which settles m_viewing, and FormShow then locks or unlocks
 * the window by it. Closing ends in done, which asks FormCloseQuery, so the document's modified
 * flag decides whether the user is questioned; a successful save clears the flag before it closes.
 */
#include "Editor.h"

#include <QFile>
#include <QFontDialog>
#include <QSaveFile>
#include <QTextDocument>

#include "FormLanguage.h"
#include "MessageBoxes.h"
#include "SiLang.h"

TEditorFrm *EditorFrm = nullptr;

namespace {

enum Result { Saved = 1, NotSaved = 2 };

} // namespace

TEditorFrm::TEditorFrm(QWidget *owner)
    : ModalDialog(owner), FontDialog1([this] { return makeFontDialog(); }),
      m_chosenFont(QStringLiteral("Liberation Sans"), 8) {
    setupUi(this);
    siLang1 = attachFormLanguage(this, QStringLiteral("TEditorFrm"), ownerDispatcher(owner));
    connect(Speichern1, &QAction::triggered, this, [this] { Speichern1Click(Speichern1); });
    connect(Beenden1, &QAction::triggered, this, [this] { Beenden1Click(Beenden1); });
    connect(Auswhlen1, &QAction::triggered, this, [this] { Auswhlen1Click(Auswhlen1); });
}

QFontDialog *TEditorFrm::makeFontDialog() {
    auto *dialog = new QFontDialog(this);
    dialog->setOption(QFontDialog::DontUseNativeDialog);
    dialog->setCurrentFont(m_chosenFont);
    return dialog;
}

int TEditorFrm::ShowModal() {
    loadLocalFile();
    // Escape gives 0, and that becomes 2 like the other unsaved endings.
    return exec() == Saved ? Saved : NotSaved;
}

// Before the window shows, so that a text it can only show is said first.
void TEditorFrm::loadLocalFile() {
    QFile file(LocalFile);
    const TextFileContent content =
        decodeTextFile(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    m_format = content.format;
    Memo1->setPlainText(content.text);
    // Reads the text back to see whether the memo keeps it. A U+2029 in the file, for instance,
    // comes back as a line feed; saving would change it, so such a file is only shown.
    const bool exact = memoText() == content.text;
    m_viewing = ViewOnly || !exact;
    if (!ViewOnly && !exact)
        ShowInfo(siLang1->GetText(QStringLiteral("NotEditable")));
    Memo1->document()->setModified(false);
}

void TEditorFrm::FormShow(QObject *) {
    setWindowTitle((m_viewing ? QStringLiteral("Datei Viewer") : QStringLiteral("Datei Editor")) +
                   QStringLiteral(" > ") + FileTitle);
    Speichern1->setEnabled(!m_viewing);
    Einfgen1->setEnabled(!m_viewing);
    Memo1->setReadOnly(m_viewing);
    Memo1->setFocus(Qt::OtherFocusReason);
}

QString TEditorFrm::memoText() const {
    // toRawText keeps non-breaking spaces, which toPlainText turns into ordinary ones; the block
    // ends are then converted by hand.
    QString text = Memo1->document()->toRawText();
    return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

bool TEditorFrm::saveLocalFile() {
    bool complete = true;
    const QByteArray bytes = encodeTextFile(memoText(), m_format, &complete);
    if (!complete) {
        ShowInfo(siLang1->GetText(QStringLiteral("NotEncodable")));
        return false;
    }
    // QSaveFile writes beside the target and replaces it at commit, so a failed save leaves the
    // old file whole.
    QSaveFile file(LocalFile);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    ShowInfo(siLang1->GetText(QStringLiteral("CantSave")));
    return false;
}

void TEditorFrm::Speichern1Click(QObject *) {
    if (m_viewing || !Memo1->document()->isModified())
        return done(NotSaved);
    if (!saveLocalFile())
        return;
    // Before done, or its FormCloseQuery would ask about discarding changes just saved.
    Memo1->document()->setModified(false);
    done(Saved);
}

void TEditorFrm::Beenden1Click(QObject *) {
    done(NotSaved);
}

bool TEditorFrm::FormCloseQuery(QObject *) {
    if (m_viewing || !Memo1->document()->isModified())
        return true;
    return AskYesNo(QStringLiteral("Möchten Sie die Änderungen wirklich verwerfen?"));
}

void TEditorFrm::done(int result) {
    if (!FormCloseQuery(this))
        return;
    QDialog::done(result);
}

void TEditorFrm::Auswhlen1Click(QObject *) {
    // Drops a selection left over from a dialog that was cancelled.
    FontDialog1->setCurrentFont(m_chosenFont);
    if (FontDialog1->exec() != QDialog::Accepted)
        return;
    m_chosenFont = FontDialog1->selectedFont();
    Memo1->setFont(m_chosenFont);
}
