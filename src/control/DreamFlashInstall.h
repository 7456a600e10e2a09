#pragma once

// The Tools page that installs DreamFlash: optionally prepares a drive of
// the box with the standard scripts, then copies the three DreamFlash files.

#include <QObject>
#include <QString>

#include "MainState.h"

class BoxFolderTrip;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class ScriptRunners;
class TFtpClient;
class TMAEditEx;
class ToolsLog;
class Transfers;
class TsiLang;

// The widgets are only pointed to and not deleted here, so they must outlive the DreamFlashInstall
// that uses them.
struct DreamFlashInstallView {
    TMAEditEx *DFPath;
    QToolButton *GetDFPath;
    QRadioButton *DFOPT1, *DFOPT2;
    QRadioButton *IDF1, *IDF2, *IDF3, *IDF4;
    QPushButton *RunInstDF;
    QPlainTextEdit *ToolsMemo;
    QCheckBox *ImgUSB;
};

class DreamFlashInstall : public QObject {
    Q_OBJECT

public:
    DreamFlashInstall(TMainState &state, TFtpClient &Ftp1, Transfers &transfers,
                      ScriptRunners &runners, TsiLang &siLang1, const DreamFlashInstallView &view);

    void GetDFPathClick(QObject *sender);
    void RunInstDFClick(QObject *sender);

private:
    QString text(const char *id) const;
    bool checksPass();
    bool prepareDrive(ToolsLog &log);
    bool copy(ToolsLog &log, const QString &name, const QString &folder, bool inFolder);

    TMainState &m_state;
    TFtpClient &m_Ftp1;
    Transfers &m_transfers;
    ScriptRunners &m_runners;
    TsiLang &m_siLang1;
    DreamFlashInstallView m_view;
};
