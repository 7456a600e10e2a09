#pragma once

// The main window: owner of the network components, the two ini files, the
// state that every feature shares and the features themselves, which bind
// the controls of the window's layout they are given.

#include <QWidget>
#include <memory>

#include "FtpClient.h"
#include "FtpSession.h"
#include "ImageInfo.h"
#include "MainState.h"
#include "MovieUpload.h"
#include "NMHTTP.h"
#include "Navigation.h"
#include "NetworkPage.h"
#include "Recordings.h"
#include "RemoteListing.h"
#include "SettingsControls.h"
#include "TelnetTerminal.h"
#include "Transfers.h"
#include "WebReload.h"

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

private:
    void createFeatures();
    void createRecordingFeatures();

    bool m_activated = false;
};

extern TForm1 *Form1;
