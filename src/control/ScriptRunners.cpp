/*
 * Runs scripts on the box by writing their lines to the telnet session. The standard page turns
 * its mode and ticked drives into script names and loads each from the ScriptsFile, while the user
 * page sends the text in its editor. Both refuse to start while TelnetConnected is false, and each
 * has its own running flag, so a run of one does not block the other.
 */
#include "ScriptRunners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "Application.h"
#include "MessageBoxes.h"
#include "RunGuard.h"
#include "ScriptChoice.h"
#include "ScriptsFile.h"
#include "SiLang.h"
#include "TnEmulVT.h"

namespace {

const QString telnetDown = QStringLiteral("Telnet not connected!");

} // namespace

ScriptRunners::ScriptRunners(TMainState &state, ScriptsFile &scriptsFile, TsiLang &siLang1,
                             const ScriptRunnersView &view)
    : m_state(state), m_scriptsFile(scriptsFile), m_siLang1(siLang1), m_view(view) {
    connect(m_view.RunTN, &QPushButton::clicked, this,
            [this] { TApplication::runGuarded([this] { RunTNClick(m_view.RunTN); }); });
    connect(m_view.RunTN2, &QPushButton::clicked, this,
            [this] { TApplication::runGuarded([this] { RunTN2Click(m_view.RunTN2); }); });
    connect(m_view.TNScriptListe, &QComboBox::activated, this, [this] {
        TApplication::runGuarded([this] { TNScriptListeChange(m_view.TNScriptListe); });
    });
}

void ScriptRunners::RunTNClick(QObject *) {
    const RunGuard run(m_standardRunning);
    if (!run)
        return;
    if (!m_state.TelnetConnected) {
        m_view.MemoTN->clear();
        m_view.MemoTN->appendPlainText(telnetDown);
        return;
    }
    // Emptied before the question, so a declined format leaves no lines of an earlier run behind.
    m_state.ScriptLines.clear();
    // The mode is read once, before the question, so the run uses the mode that was checked even
    // if it changes while the question is open.
    const int mode = m_state.TelnetMode;
    if (mode == Scripts::ActionFormat && !AskYesNo(m_siLang1.GetText(QStringLiteral("LastChance"))))
        return;
    Scripts::TickedDrives drives;
    drives.usb = m_view.TN_USB->isChecked();
    // The type counts as the first partition whenever TN_TYP0 is not checked.
    drives.usbAsPart1 = !m_view.TN_TYP0->isChecked();
    drives.cf = m_view.TN_CF->isChecked();
    drives.hdd = m_view.TN_HDD->isChecked();
    // With mode 0, USB as first partition and HDD ticked, this sends MOUNT USB PART1 and then
    // MOUNT HDD.
    for (const QString &name : Scripts::telnetPageScripts(mode, drives))
        SendStdScript(name);
}

void ScriptRunners::RunTN2Click(QObject *) {
    const RunGuard run(m_userRunning);
    if (!run)
        return;
    if (!m_state.TelnetConnected) {
        ShowInfo(telnetDown);
        return;
    }
    // The lines as shown, not read again from the file.
    SendLines(Scripts::editorLines(m_view.TNScript->toPlainText()));
}

void ScriptRunners::TNScriptListeChange(QObject *) {
    QStringList lines;
    m_scriptsFile.LoadUserScript(m_view.TNScriptListe->currentText(), lines);
    m_view.TNScript->setPlainText(Scripts::editorText(lines));
    // A script that loads without lines has nothing to send, so its button is disabled.
    m_view.RunTN2->setEnabled(!lines.isEmpty());
}

void ScriptRunners::SendLines(const QStringList &lines) {
    for (const QString &line : lines)
        m_view.Telnet1->SendStr(line + QLatin1Char('\n'));
}

void ScriptRunners::SendStdScript(const QString &name) {
    // Each load replaces ScriptLines, so after several drives it holds the last script only.
    m_scriptsFile.LoadStdScript(name, m_state.ScriptLines);
    SendLines(m_state.ScriptLines);
}
