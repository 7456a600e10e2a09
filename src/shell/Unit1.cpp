/*
 * Builds the main window and carries the program's start and end. The constructor creates the
 * shared objects, wires the pages and runs FormCreate for neutral defaults; the first showing
 * queues FormActivate, which loads the settings into the controls; the destructor runs
 * FormDestroy, which ends open connections and writes the settings back. The order matters, since
 * SettingsIni and ScriptIni exist only from the constructor until FormDestroy. These three stages
 * go through runGuarded, which shows a standard exception instead of letting it out.
 */
#include "Unit1.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QShowEvent>
#include <QThread>

#include "AppPath.h"
#include "Application.h"
#include "ClickPanel.h"
#include "FormLanguage.h"
#include "IniFile.h"
#include "LocalAddresses.h"
#include "SiLang.h"
#include "ui_Unit1.h"

QString AppPath;
std::unique_ptr<TIniFile> SettingsIni;
std::unique_ptr<TIniFile> ScriptIni;
int LastFormWidth = 800;
bool UploadTSDirSet = false;
TForm1 *Form1 = nullptr;

namespace {

constexpr int designWidth = 800;
constexpr int designHeight = 600;

void centreOnDesktop(QWidget *window) {
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // QWidget::move places the frame, title bar included, so the frame is what gets centred. One
    // of 800 by 600 on a free area of 1920 by 1080 that starts at 0, 0 lands at 560, 240.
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
    siLangDispatcher1 = new TsiLangDispatcher(this);
    siLang1 = attachFormLanguage(this, QStringLiteral("TForm1"), siLangDispatcher1);

    AppPath = appConfigFolder();
    SettingsIni = std::make_unique<TIniFile>(AppPath + QStringLiteral("tavrel.ini"));
    ScriptIni = std::make_unique<TIniFile>(AppPath + QStringLiteral("tavrelscript.ini"));
    ScriptLines.clear();

    connectSettings();
    connectNavigation();
    connectNetworkPage();
    connectFtpSession();
    connectRemoteListing();
    connectTelnet();
    connect(ui->Beenden, &TClickPanel::clicked, this, [this] { BeendenClick(ui->Beenden); });

    runGuarded([this] { FormCreate(this); });
}

TForm1::~TForm1() {
    // A destructor is noexcept by default, so an exception leaving it would end the process. The
    // controls are still alive here, as ui is released only after this body, and WriteSettings can
    // read them.
    runGuarded([this] { FormDestroy(this); });
}

void TForm1::FormCreate(QObject *) {
    for (int i = 0; i < ui->GroupBar1->groupCount(); ++i) {
        ui->GroupBar1->SetGroupCaption(i, QString());
        ui->GroupBar1->SetGroupCaptionHeight(i, 0);
    }
    ui->OutBar1->SetActiveGroupIndex(0);
    ui->GroupBar1->SetActiveGroupIndex(0);

    ui->PageControlCfg->setCurrentWidget(ui->TabCfgLan);
    // Called by hand so that the handler runs even if the page was already the current one; the
    // same goes for the three calls below.
    PageControlCfgChange(nullptr);
    ui->PageControlTools->setCurrentWidget(ui->TabTools1);
    PageControlToolsChange(nullptr);
    ui->PageControlTN->setCurrentWidget(ui->TabTN1);
    PageControlTNChange(nullptr);
    ui->PageControlFTP->setCurrentWidget(ui->TabCommander);
    PageControlFTPChange(nullptr);

    ui->MemoFTP->clear();

    QStringList localIps;
    GetLocalIPs(&localIps);
    ui->CfgLocalIP->clear();
    // The list is filled before the settings are read, because a stored address is selected only
    // if it is found there.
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

    if (SettingsIni)
        ReadSettings();

    // Index 0 and -1 keep the present language; index 2 switches to language 3.
    if (ui->CfgLang->currentIndex() > 0)
        switchLanguageQuietly(ui->CfgLang->currentIndex() + 1);

    ui->FTPLocalTree->OpenPath(ui->LocalFTP->Directory());
    if (ui->CfgScriptListe1->count() > 0)
        ui->CfgScriptListe1->setCurrentIndex(0);

    // The scripts file is read here once the script pages can load it.

    CfgV1Click(nullptr);
    CfgReconnectClick(nullptr);
}

void TForm1::FormDestroy(QObject *) {
    if (TelnetConnected)
        ui->Telnet1->Disconnect();
    if (FtpConnected)
        Ftp1->Quit();

    ScriptLines.clear();
    RecordingsLines.reset();
    ScriptIni.reset();

    if (!SettingsIni)
        return;
    WriteSettings();
    SettingsIni.reset();
}

void TForm1::BeendenClick(QObject *) {
    ui->Beenden->setFrameShadow(QFrame::Sunken);
    // Lets the sunken frame be painted before the sleep blocks the event loop for 200 ms.
    QApplication::processEvents();
    QThread::msleep(200);
    QApplication::quit();
}

void TForm1::switchLanguageQuietly(int language) {
    try {
        siLangDispatcher1->SetActiveLanguage(language);
    } catch (const std::exception &) {
        // A failed switch keeps what it applied so far; the user can pick again.
    }
}

void TForm1::runGuarded(const std::function<void()> &handler) {
    try {
        handler();
    } catch (const std::exception &error) {
        TApplication::showException(error);
    }
}

void TForm1::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_activated)
        return;
    // The start-up sequence runs once, from the message loop, after the
    // window has been shown; later activations change nothing.
    m_activated = true;
    // runGuarded sits inside the queued call; placed around invokeMethod it would have returned
    // before FormActivate runs and could catch nothing from it.
    QMetaObject::invokeMethod(
        this, [this] { runGuarded([this] { FormActivate(this); }); }, Qt::QueuedConnection);
}

void TForm1::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    FormResize(this);
}
