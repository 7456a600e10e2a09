/*
 * Declares the handlers that move the shared TMainState through a telnet session, and the set of
 * widgets they work on. The constructor does the wiring, so creating the object is enough to make
 * the page react.
 */
#pragma once

// The telnet page: session flag and protocol, the automatic login, copy,
// paste and the drive boxes.

#include <QObject>

#include "MainState.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TMAEditEx;
class TTnEmulVT;

// Plain pointers that the page uses but does not delete; they must stay valid as long as it can
// receive signals.
struct TelnetTerminalView {
    TTnEmulVT *Telnet1;
    QPushButton *RunTN;
    QPlainTextEdit *CfgProtokoll;
    TMAEditEx *CfgName, *CfgPass;
    QToolButton *TNCopy, *TNPaste;
    QCheckBox *TN_USB;
    QRadioButton *TN_TYP0, *TN_TYP1;
};

class TelnetTerminal : public QObject {
    Q_OBJECT

public:
    TelnetTerminal(TMainState &state, const TelnetTerminalView &view);

    void Telnet1SessionConnected(QObject *sender);
    void Telnet1SessionClosed(QObject *sender);
    // The buffer is read by length and need not end in a zero byte.
    void Telnet1DataAvailable(QObject *sender, const char *buffer, int len);
    void TNCopyClick(QObject *sender);
    void TNPasteClick(QObject *sender);
    void TN_USBClick(QObject *sender);

private:
    TMainState &m_state;
    TelnetTerminalView m_view;
};
