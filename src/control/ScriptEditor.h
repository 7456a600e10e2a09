#pragma once

// The Scripts page of the configuration: the standard scripts and the user's
// own, each edited in place and stored when its editor is left.

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class ScriptsFile;
class TsiLang;

struct ScriptEditorView {
    QComboBox *CfgScriptListe1;
    QPlainTextEdit *CfgScript1;
    QComboBox *CfgScriptListe2;
    QPlainTextEdit *CfgScript2;
    QPushButton *CfgScriptNeu, *CfgScriptDel;
};

class ScriptEditor : public QObject {
    Q_OBJECT

public:
    ScriptEditor(ScriptsFile &scriptsFile, TsiLang &siLang1, const ScriptEditorView &view);

    void CfgScriptListe1Change(QObject *sender);
    void CfgScript1Exit(QObject *sender);
    void CfgScriptListe2Change(QObject *sender);
    void CfgScript2Exit(QObject *sender);
    void CfgScriptNeuClick(QObject *sender);
    void CfgScriptDelClick(QObject *sender);

    // The first activation: the chosen standard script, the list of user
    // scripts and the first of them.
    void LoadScripts();
    // At exit: an editor still holding a changed text stores it.
    void StoreChangedScripts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Save = int (ScriptsFile::*)(const QString &, const QStringList &);

    void storeChanged(QPlainTextEdit *editor, const QComboBox *chooser, Save save);
    QStringList userScriptNames() const;
    void showUserScripts(const QStringList &names, int chosen);
    void loadUserScript(const QString &name);
    bool refuseName(const QString &name);

    ScriptsFile &m_scriptsFile;
    TsiLang &m_siLang1;
    ScriptEditorView m_view;
};
