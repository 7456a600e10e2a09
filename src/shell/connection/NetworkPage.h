#pragma once

// The network page: connection type, the search buttons and the connection
// check that opens the FTP and telnet sessions to the box.

#include <QObject>

#include "MainState.h"

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class RemoteListing;
class TFtpClient;
class TMAEditEx;
class TTnEmulVT;
class TsiLang;

struct NetworkPageView {
    QRadioButton *CfgV1, *CfgV2, *CfgV3;
    QFrame *CfgK0, *CfgK1, *CfgK2, *CfgK3, *CfgK4;
    QLabel *CfgImage3, *CfgTitel3;
    TMAEditEx *CfgDreamIP, *CfgRouterIP, *CfgName, *CfgPass;
    QPushButton *CfgSucheDream, *CfgSucheRouter, *CfgReconnect;
    QComboBox *CfgLocalIP;
    QPlainTextEdit *CfgProtokoll;
    QLabel *CfgStatus;
    TTnEmulVT *Telnet1;
};

class NetworkPage : public QObject {
    Q_OBJECT

public:
    NetworkPage(TMainState &state, TFtpClient &Ftp1, TsiLang &siLang1, RemoteListing &listing,
                const NetworkPageView &view);

    void CfgV1Click(QObject *sender);
    void CfgSucheDreamClick(QObject *sender);
    void CfgSucheRouterClick(QObject *sender);
    void CfgReconnectClick(QObject *sender);

private:
    void openSessions(const QString &boxAddress);

    TMainState &m_state;
    TFtpClient &m_Ftp1;
    TsiLang &m_siLang1;
    RemoteListing &m_listing;
    NetworkPageView m_view;
    // A check processes events while FTP waits; a second click meanwhile is ignored.
    bool m_checkRunning = false;
};
