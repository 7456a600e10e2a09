#pragma once

// The Tools page "Reload Settings": the requests that make the box's web
// interface reload its settings, user bouquets and recordings, and the log
// lines of every web-interface reply, whichever feature asked.

#include <QObject>

#include "MainState.h"
#include "NMHTTP.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

struct WebReloadView {
    QPushButton *BitBtn1, *BitBtn2;
    QPlainTextEdit *ToolsMemo;
    QLineEdit *CfgDreamIP;
};

class WebReload : public QObject {
    Q_OBJECT

public:
    WebReload(TMainState &state, TNMHTTP &HTTP1, const WebReloadView &view);

    void ReloadSet1Click(QObject *sender);
    void ReloadSet2Click(QObject *sender);
    void HTTP1Success(THttpCommand cmd);
    void HTTP1Failure(THttpCommand cmd);

private:
    TMainState &m_state;
    TNMHTTP &m_HTTP1;
    WebReloadView m_view;
};
