#include "Unit1.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QShowEvent>
#include <QThread>
#include <QtDebug>
#include <exception>
#include <utility>

#include "AppPath.h"
#include "Application.h"
#include "ClickPanel.h"
#include "FeatureViews.h"
#include "FormLanguage.h"
#include "IniFile.h"
#include "LocalAddresses.h"
#include "MessageBoxes.h"
#include "OpenDialog.h"
#include "SiLang.h"
#include "ui_Unit1.h"

TForm1 *Form1 = nullptr;

namespace {

constexpr int designWidth = 800;
constexpr int designHeight = 600;
// The box's answer to QUIT is a courtesy: a box gone silent (a pulled cable,
// a logout) does not hold the exit for the limits of a transfer.
constexpr int quitWaitMs = 3000;

void centreOnDesktop(QWidget *window) {
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace

TForm1::TForm1(QWidget *owner) : QWidget(owner), ui(std::make_unique<Ui::TForm1>()) {
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Tavrel %1").arg(QStringLiteral(TAVREL_VERSION)));
    setMinimumSize(designWidth, designHeight);
    resize(designWidth, designHeight);
    centreOnDesktop(this);

    Ftp1 = new TFtpClient(this);
    OpenDialogImg = new TOpenDialog(this);
    OpenDialogImg->setObjectName(QStringLiteral("OpenDialogImg"));
    HTTP1 = new TNMHTTP(this);
    siLangDispatcher1 = new TsiLangDispatcher(this);
    siLang1 = attachFormLanguage(this, QStringLiteral("TForm1"), siLangDispatcher1);

    AppPath = appConfigFolder();
    SettingsIni = std::make_unique<TIniFile>(AppPath + QStringLiteral("tavrel.ini"));
    ScriptIni = std::make_unique<TIniFile>(AppPath + QStringLiteral("tavrelscript.ini"));
    ScriptLines.clear();

    createFeatures();
    connect(ui->Beenden, &TClickPanel::clicked, this,
            guarded([this] { BeendenClick(ui->Beenden); }));
    if (auto *application = qobject_cast<TApplication *>(QCoreApplication::instance()))
        connect(application, &TApplication::terminationRequested, this,
                guarded([this] { quitOnSignal(); }));

    TApplication::runGuarded([this] { FormCreate(this); });
}

TForm1::~TForm1() {
    TApplication::runGuarded([this] { FormDestroy(this); });
}

void TForm1::createFeatures() {
    TMainState &state = *this;
    FtpGuard.setRefusal([](const QString &running) { ShowInfo(sessionBusyText(running)); });
    settings =
        std::make_unique<SettingsControls>(state, *siLangDispatcher1, settingsView(this, *ui));
    navigation = std::make_unique<Navigation>(state, *siLang1, navigationView(this, *ui));
    transfers = std::make_unique<Transfers>(state, *Ftp1, *siLang1, transfersView(*ui));
    imageInfo = std::make_unique<ImageInfo>(*transfers, imageInfoView(*ui));
    remoteListing =
        std::make_unique<RemoteListing>(state, *Ftp1, *imageInfo, remoteListingView(*ui));
    ftpSession = std::make_unique<FtpSession>(state, *Ftp1, *remoteListing, ftpSessionView(*ui));
    telnetTerminal = std::make_unique<TelnetTerminal>(state, telnetTerminalView(*ui));
    networkPage =
        std::make_unique<NetworkPage>(state, *Ftp1, *siLang1, *remoteListing, networkPageView(*ui));
    scriptsFile = std::make_unique<ScriptsFile>(ScriptIni);
    scriptEditor = std::make_unique<ScriptEditor>(*scriptsFile, *siLang1, scriptEditorView(*ui));
    scriptRunners =
        std::make_unique<ScriptRunners>(state, *scriptsFile, *siLang1, scriptRunnersView(*ui));
    flashUpdate = std::make_unique<FlashUpdate>(state, *Ftp1, *transfers, *siLang1,
                                                flashUpdateView(*ui, OpenDialogImg));
    dreamFlashInstall = std::make_unique<DreamFlashInstall>(
        state, *Ftp1, *transfers, *scriptRunners, *siLang1, dreamFlashInstallView(*ui));
    commander = std::make_unique<Commander>(state, *Ftp1, *siLang1, *transfers, *remoteListing,
                                            commanderView(*ui));
    remoteEditing = std::make_unique<RemoteEditing>(*Ftp1, *siLang1, *transfers, *commander,
                                                    remoteEditingView(*ui));
    createRecordingFeatures();
}

// The web-interface reloads, the recordings page and the movie upload. The
// HTTP client's replies go to the reload page's log whichever feature asked.
void TForm1::createRecordingFeatures() {
    TMainState &state = *this;
    webReload = std::make_unique<WebReload>(state, *HTTP1, webReloadView(*ui));
    connect(HTTP1, &TNMHTTP::success, webReload.get(),
            [this](THttpCommand cmd) { webReload->HTTP1Success(cmd); });
    connect(HTTP1, &TNMHTTP::failure, webReload.get(),
            [this](THttpCommand cmd) { webReload->HTTP1Failure(cmd); });
    recordings = std::make_unique<Recordings>(state, *Ftp1, *siLang1, *transfers, *remoteListing,
                                              recordingsView(*ui));
    movieUpload = std::make_unique<MovieUpload>(state, *Ftp1, *HTTP1, *transfers, *remoteListing,
                                                *recordings, movieUploadView(*ui));
}

void TForm1::FormCreate(QObject *) {
    for (int i = 0; i < ui->GroupBar1->groupCount(); ++i) {
        ui->GroupBar1->SetGroupCaption(i, QString());
        ui->GroupBar1->SetGroupCaptionHeight(i, 0);
    }
    ui->OutBar1->SetActiveGroupIndex(0);
    ui->GroupBar1->SetActiveGroupIndex(0);

    ui->PageControlCfg->setCurrentWidget(ui->TabCfgLan);
    navigation->PageControlCfgChange(nullptr);
    ui->PageControlTools->setCurrentWidget(ui->TabTools1);
    navigation->PageControlToolsChange(nullptr);
    ui->PageControlTN->setCurrentWidget(ui->TabTN1);
    navigation->PageControlTNChange(nullptr);
    ui->PageControlFTP->setCurrentWidget(ui->TabCommander);
    navigation->PageControlFTPChange(nullptr);

    ui->MemoFTP->clear();

    QStringList localIps;
    GetLocalIPs(&localIps);
    ui->CfgLocalIP->clear();
    ui->CfgLocalIP->addItems(localIps);
    if (!localIps.isEmpty())
        ui->CfgLocalIP->setCurrentIndex(0);

    ui->CfgDreamIP->setText(QString());
    ui->CfgRouterIP->setText(QString());
}

void TForm1::FormActivate(QObject *) {
    ui->OutBar1->SetActiveGroupIndex(0);
    ui->PageControlCfg->setCurrentWidget(ui->TabCfgLan);
    QApplication::processEvents();

    ui->CfgLang->setCurrentIndex(0);
    ui->CfgDreamIP->setText(QString());
    ui->CfgRouterIP->setText(QString());
    ui->CfgV1->setChecked(true);

    if (SettingsIni) {
        settings->ReadSettings();
        m_settingsRead = true;
    }

    if (ui->CfgLang->currentIndex() > 0)
        settings->switchLanguageQuietly(ui->CfgLang->currentIndex() + 1);

    ui->FTPLocalTree->OpenPath(ui->LocalFTP->Directory());
    if (ui->CfgScriptListe1->count() > 0)
        ui->CfgScriptListe1->setCurrentIndex(0);

    if (ScriptIni)
        scriptEditor->LoadScripts();

    networkPage->CfgV1Click(nullptr);
    networkPage->CfgReconnectClick(nullptr);
}

// The sessions and the settings are normally done by the exit request, while
// the window still stands (closeSessionsAndWriteSettings); this covers a
// window destroyed without one.
void TForm1::FormDestroy(QObject *) {
    closeSessionsAndWriteSettings();
    ScriptLines.clear();
    RecordingsLines.reset();
    ScriptIni.reset();
    SettingsIni.reset();
}

void TForm1::closeSessionsAndWriteSettings() {
    if (std::exchange(m_exitDone, true))
        return;
    if (TelnetConnected)
        ui->Telnet1->Disconnect();
    if (FtpConnected) {
        Ftp1->setIdleTimeoutMs(quitWaitMs);
        Ftp1->setReplyTimeLimitMs(quitWaitMs);
        Ftp1->Quit();
    }

    // What the user typed last in the script editor is kept. Its failure is
    // reported as the settings' would be, once they are written too.
    std::exception_ptr scriptsFailure;
    try {
        scriptEditor->StoreChangedScripts();
    } catch (...) {
        scriptsFailure = std::current_exception();
    }
    if (SettingsIni && m_settingsRead)
        settings->WriteSettings();
    if (scriptsFailure)
        std::rethrow_exception(scriptsFailure);
}

// The exit's failure is shown while the window still stands; the exit then
// goes on.
void TForm1::BeendenClick(QObject *) {
    ui->Beenden->setFrameShadow(QFrame::Sunken);
    QApplication::processEvents();
    QThread::msleep(200);
    TApplication::runGuarded([this] { closeSessionsAndWriteSettings(); });
    QApplication::quit();
}

void TForm1::closeEvent(QCloseEvent *event) {
    TApplication::runGuarded([this] { closeSessionsAndWriteSettings(); });
    QWidget::closeEvent(event);
}

// Nobody may be there to answer a box (a logout, a shutdown): a failure goes
// to standard error and into the exit status.
void TForm1::quitOnSignal() {
    int status = 0;
    try {
        closeSessionsAndWriteSettings();
    } catch (const std::exception &error) {
        qCritical().noquote() << errorBoxText(QString::fromLocal8Bit(error.what()));
        status = 1;
    }
    QCoreApplication::exit(status);
}

void TForm1::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_activated)
        return;
    // The start-up sequence runs once, from the message loop, after the
    // window has been shown; later activations change nothing.
    m_activated = true;
    QMetaObject::invokeMethod(
        this, [this] { TApplication::runGuarded([this] { FormActivate(this); }); },
        Qt::QueuedConnection);
}

void TForm1::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The layout's own sizing during construction comes before the features.
    if (navigation)
        TApplication::runGuarded([this] { navigation->FormResize(this); });
}
