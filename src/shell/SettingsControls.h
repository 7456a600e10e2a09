#pragma once

// The settings file between the network page's controls and tavrel.ini:
// read at the first activation, written at exit; and the language switch.

#include <QObject>

#include "MainState.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QWidget;
class TLsFilelistView28;
class TMAEditEx;
class TsiLangDispatcher;

struct SettingsView {
    QWidget *window; // the main window, whose geometry is stored
    QRadioButton *CfgV1, *CfgV2, *CfgV3;
    QCheckBox *CfgHDD, *CfgCF, *CfgUSB;
    TMAEditEx *CfgName, *CfgPass, *CfgDreamIP, *CfgRouterIP;
    QComboBox *CfgLocalIP;
    TLsFilelistView28 *LocalFTP;
    QComboBox *CfgLang;
    QLabel *CfgLangLabel;
    QCheckBox *CfgSaveSize;
    QPlainTextEdit *CfgProtokoll; // where problems with the stored settings are told
};

class SettingsControls : public QObject {
    Q_OBJECT

public:
    SettingsControls(TMainState &state, TsiLangDispatcher &siLangDispatcher1,
                     const SettingsView &view);

    // Also makes the secret files readable by their owner only first, and
    // tells the protocol about that, about a settings file that cannot be
    // read or is no text (set aside, then; also told on standard error) and
    // about a stored password that cannot be read.
    void ReadSettings();
    void WriteSettings();
    void CfgHDDClick(QObject *sender);
    void CfgLangChange(QObject *sender);
    void CfgLangLabelDblClick(QObject *sender);

    // Switches the language; a failing switch is ignored, as the start-up and
    // the language list want it.
    void switchLanguageQuietly(int language);

private:
    TMainState &m_state;
    TsiLangDispatcher &m_siLangDispatcher1;
    SettingsView m_view;
    // The file held an older clear-text password; it is rewritten protected.
    bool m_passwordWasClearText = false;
};
