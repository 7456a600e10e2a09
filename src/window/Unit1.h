#pragma once

// The main window: owner of the network components, the two ini files, the
// state that every feature shares and the features themselves, which bind
// the controls of the window's layout they are given.

#include <QWidget>
#include <memory>

#include "Commander.h"
#include "DreamFlashInstall.h"
#include "FlashUpdate.h"
#include "FtpClient.h"
#include "FtpSession.h"
#include "ImageInfo.h"
#include "MainState.h"
#include "MovieUpload.h"
#include "NMHTTP.h"
#include "Navigation.h"
#include "NetworkPage.h"
#include "Recordings.h"
#include "RemoteEditing.h"
#include "RemoteListing.h"
#include "ScriptEditor.h"
#include "ScriptRunners.h"
#include "ScriptsFile.h"
#include "SettingsControls.h"
#include "TelnetTerminal.h"
#include "Transfers.h"
#include "WebReload.h"

class TOpenDialog;
class TsiLang;
class TsiLangDispatcher;

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget, public TMainState {
    Q_OBJECT

public:
    explicit TForm1(QWidget *owner = nullptr);
    ~TForm1() override;

    std::unique_ptr<Ui::TForm1> ui;

    // Components owned by the window.
    TFtpClient *Ftp1 = nullptr;
    TNMHTTP *HTTP1 = nullptr;
    TsiLang *siLang1 = nullptr;
    TsiLangDispatcher *siLangDispatcher1 = nullptr;
    TOpenDialog *OpenDialogImg = nullptr;

    // Features, created in this order; each calls only those before it. They
    // are destroyed before the controls they bind.
    std::unique_ptr<SettingsControls> settings;
    std::unique_ptr<Navigation> navigation;
    std::unique_ptr<Transfers> transfers;
    std::unique_ptr<ImageInfo> imageInfo;
    std::unique_ptr<RemoteListing> remoteListing;
    std::unique_ptr<FtpSession> ftpSession;
    std::unique_ptr<TelnetTerminal> telnetTerminal;
    std::unique_ptr<NetworkPage> networkPage;
    // The scripts file's operations, on ScriptIni.
    std::unique_ptr<ScriptsFile> scriptsFile;
    std::unique_ptr<ScriptEditor> scriptEditor;
    std::unique_ptr<ScriptRunners> scriptRunners;
    std::unique_ptr<FlashUpdate> flashUpdate;
    std::unique_ptr<DreamFlashInstall> dreamFlashInstall;
    std::unique_ptr<Commander> commander;
    std::unique_ptr<RemoteEditing> remoteEditing;
    std::unique_ptr<WebReload> webReload;
    std::unique_ptr<Recordings> recordings;
    std::unique_ptr<MovieUpload> movieUpload;

    // Life cycle.
    void FormCreate(QObject *sender);
    void FormActivate(QObject *sender);
    void FormDestroy(QObject *sender);
    void BeendenClick(QObject *sender);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createFeatures();
    // What the exit does while the window and the event loop still run:
    // telnet disconnected, FTP quit, then the settings written (throws when
    // they cannot be). Runs once.
    void closeSessionsAndWriteSettings();
    void quitOnSignal();
    void createRecordingFeatures();

    bool m_activated = false;
    // Only settings that were read are written back: an exit before that
    // would store the controls' defaults over the user's values.
    bool m_settingsRead = false;
    bool m_exitDone = false;
};

extern TForm1 *Form1;
