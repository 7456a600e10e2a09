/*
 * Lets the user edit two kinds of script, the standard ones and their own, each through a chooser
 * and a text editor. Choosing a name loads its lines from the ScriptsFile into the editor, and the
 * document's modified flag then tells whether the user has changed them. Leaving an editor, or
 * StoreChangedScripts, writes a changed text back under the name the chooser shows at that moment.
 * For this reason a text must be stored before its chooser turns to another name. New and Delete
 * work on the chooser's list and the file together.
 */
#include "ScriptEditor.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Application.h"
#include "Edit.h"
#include "MessageBoxes.h"
#include "ScriptsFile.h"
#include "SiLang.h"

namespace {

// Clearing the modified flag marks the text as equal to the file, so storeChanged writes nothing
// until the user edits it.
void showLines(QPlainTextEdit *editor, const QStringList &lines) {
    editor->setPlainText(Scripts::editorText(lines));
    editor->document()->setModified(false);
}

QStringList shownLines(const QPlainTextEdit *editor) {
    return Scripts::editorLines(editor->toPlainText());
}

} // namespace

ScriptEditor::ScriptEditor(ScriptsFile &scriptsFile, TsiLang &siLang1, const ScriptEditorView &view)
    : m_scriptsFile(scriptsFile), m_siLang1(siLang1), m_view(view) {
    // Only the user's choice loads a script; a choice made in code does not.
    connect(m_view.CfgScriptListe1, &QComboBox::activated, this, [this] {
        TApplication::runGuarded([this] { CfgScriptListe1Change(m_view.CfgScriptListe1); });
    });
    connect(m_view.CfgScriptListe2, &QComboBox::activated, this, [this] {
        TApplication::runGuarded([this] { CfgScriptListe2Change(m_view.CfgScriptListe2); });
    });
    connect(m_view.CfgScriptNeu, &QPushButton::clicked, this, [this] {
        TApplication::runGuarded([this] { CfgScriptNeuClick(m_view.CfgScriptNeu); });
    });
    connect(m_view.CfgScriptDel, &QPushButton::clicked, this, [this] {
        TApplication::runGuarded([this] { CfgScriptDelClick(m_view.CfgScriptDel); });
    });
    // The filter sees the focus leave either editor; eventFilter tells them apart by the watched
    // object.
    m_view.CfgScript1->installEventFilter(this);
    m_view.CfgScript2->installEventFilter(this);
}

// An editor is left when the focus moves elsewhere, to another control or
// another window; its own context menu does not count.
bool ScriptEditor::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == m_view.CfgScript1)
            TApplication::runGuarded([this] { CfgScript1Exit(m_view.CfgScript1); });
        else if (watched == m_view.CfgScript2)
            TApplication::runGuarded([this] { CfgScript2Exit(m_view.CfgScript2); });
    }
    // The base filter returns false, so the editor still handles the focus event itself.
    return QObject::eventFilter(watched, event);
}

// Overwrites the editor without storing it. An edit must have been stored when the editor lost the
// focus, because the chooser already shows the new name here.
void ScriptEditor::CfgScriptListe1Change(QObject *) {
    QStringList lines;
    m_scriptsFile.LoadStdScript(m_view.CfgScriptListe1->currentText(), lines);
    showLines(m_view.CfgScript1, lines);
}

void ScriptEditor::CfgScript1Exit(QObject *) {
    storeChanged(m_view.CfgScript1, m_view.CfgScriptListe1, &ScriptsFile::SaveStdScript);
}

void ScriptEditor::CfgScriptListe2Change(QObject *) {
    loadUserScript(m_view.CfgScriptListe2->currentText());
}

void ScriptEditor::CfgScript2Exit(QObject *) {
    storeChanged(m_view.CfgScript2, m_view.CfgScriptListe2, &ScriptsFile::SaveUserScript);
}

// Asks for a name, has it checked by refuseName, and only then touches the file, the chooser and
// the editor. A cancelled dialog or a refused name leaves all three as they were.
void ScriptEditor::CfgScriptNeuClick(QObject *) {
    EditDlg->Label1->setText(m_siLang1.GetText(QStringLiteral("NewScript")));
    EditDlg->Edit1->setText(QString());
    if (EditDlg->ShowModal() != 1)
        return;
    const QString name = EditDlg->Edit1->text();
    if (refuseName(name))
        return;
    // The script in the editor keeps its changes under its own name; the
    // editor then turns to the new, empty script.
    CfgScript2Exit(nullptr);
    QStringList names = userScriptNames();
    // AddUserScript appends the name to this list and returns its position, which becomes the
    // chooser's choice; with three names before, the new one gets index 3.
    const int index = m_scriptsFile.AddUserScript(name, names);
    showUserScripts(names, index);
    showLines(m_view.CfgScript2, {});
}

// Removes the chosen script after a confirmation, then shows the first one left. With nothing
// chosen no script is deleted, but the list and the editor are still rebuilt.
void ScriptEditor::CfgScriptDelClick(QObject *) {
    if (!AskYesNo(m_siLang1.GetText(QStringLiteral("DelScript"))))
        return;
    QStringList names = userScriptNames();
    if (m_view.CfgScriptListe2->currentIndex() >= 0)
        m_scriptsFile.DeleteUserScript(m_view.CfgScriptListe2->currentText(), names);
    // The page is first left with no choice and an empty, unmodified editor, which is also the
    // final state when the last script is gone.
    showUserScripts(names, -1);
    showLines(m_view.CfgScript2, {});
    if (names.isEmpty())
        return;
    m_view.CfgScriptListe2->setCurrentIndex(0);
    // Setting the index in code does not emit activated, so the script has to be loaded
    // explicitly.
    loadUserScript(names.constFirst());
}

void ScriptEditor::LoadScripts() {
    CfgScriptListe1Change(nullptr);
    const QStringList names = m_scriptsFile.UserScriptNames();
    showUserScripts(names, names.isEmpty() ? -1 : 0);
    if (!names.isEmpty())
        loadUserScript(names.constFirst());
}

void ScriptEditor::StoreChangedScripts() {
    CfgScript1Exit(nullptr);
    CfgScript2Exit(nullptr);
}

// A changed text is stored under the name its chooser shows; with no script
// chosen nothing is stored.
void ScriptEditor::storeChanged(QPlainTextEdit *editor, const QComboBox *chooser, Save save) {
    // An index below 0 means no name to store under, and the text then stays marked as changed.
    if (!editor->document()->isModified() || chooser->currentIndex() < 0)
        return;
    (m_scriptsFile.*save)(chooser->currentText(), shownLines(editor));
    // Reached only when the save did not throw; after a failed save the flag stays set and the
    // next exit tries again.
    editor->document()->setModified(false);
}

// Takes the names from the chooser, in the order shown, so that an index into this list is also an
// index into the chooser.
QStringList ScriptEditor::userScriptNames() const {
    QStringList names;
    for (int i = 0; i < m_view.CfgScriptListe2->count(); ++i)
        names << m_view.CfgScriptListe2->itemText(i);
    return names;
}

void ScriptEditor::showUserScripts(const QStringList &names, int chosen) {
    m_view.CfgScriptListe2->clear();
    m_view.CfgScriptListe2->addItems(names);
    m_view.CfgScriptListe2->setCurrentIndex(chosen);
}

void ScriptEditor::loadUserScript(const QString &name) {
    QStringList lines;
    m_scriptsFile.LoadUserScript(name, lines);
    showLines(m_view.CfgScript2, lines);
}

// A name the file cannot keep apart from another script or the index, or
// cannot store at all, is refused with the reason.
bool ScriptEditor::refuseName(const QString &name) {
    // The chooser's names are joined with those now in the file, so a name that is in only one of
    // them also counts as taken.
    const QStringList known = userScriptNames() + m_scriptsFile.UserScriptNames();
    switch (Scripts::checkNewName(name, known)) {
    case Scripts::NameProblem::None:
        return false;
    case Scripts::NameProblem::Empty:
        ShowInfo(m_siLang1.GetText(QStringLiteral("ScriptNoName")));
        return true;
    case Scripts::NameProblem::Taken:
        ShowInfo(m_siLang1.GetText(QStringLiteral("ScriptExists")));
        return true;
    case Scripts::NameProblem::NotStorable:
        break;
    }
    ShowInfo(m_siLang1.GetText(QStringLiteral("ScriptBadName")));
    return true;
}
