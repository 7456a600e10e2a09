#pragma once

// The telnet group's script pages: the standard scripts for every ticked
// drive, and the user's scripts. A script runs by sending its lines over the
// telnet session, each followed by one line feed, without waiting for the
// shell.

#include <QObject>
#include <QString>
#include <QStringList>

#include "MainState.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class ScriptsFile;
class TTnEmulVT;
class TsiLang;

struct ScriptRunnersView {
    TTnEmulVT *Telnet1;
    QPlainTextEdit *MemoTN;
    QCheckBox *TN_USB, *TN_CF, *TN_HDD;
    QRadioButton *TN_TYP0;
    QPushButton *RunTN;
    QComboBox *TNScriptListe;
    QPlainTextEdit *TNScript;
    QPushButton *RunTN2;
};

class ScriptRunners : public QObject {
    Q_OBJECT

public:
    ScriptRunners(TMainState &state, ScriptsFile &scriptsFile, TsiLang &siLang1,
                  const ScriptRunnersView &view);

    void RunTNClick(QObject *sender);
    void RunTN2Click(QObject *sender);
    void TNScriptListeChange(QObject *sender);

    // Sends the lines, each with one line feed. Throws std::runtime_error
    // when the session is down.
    void SendLines(const QStringList &lines);
    // Loads the standard script into ScriptLines and sends it; a script the
    // file lacks sends nothing.
    void SendStdScript(const QString &name);

private:
    TMainState &m_state;
    ScriptsFile &m_scriptsFile;
    TsiLang &m_siLang1;
    ScriptRunnersView m_view;
    bool m_standardRunning = false;
    bool m_userRunning = false;
};
