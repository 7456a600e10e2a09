// The network page: connection type, the search buttons and the connection
// check that opens the FTP and telnet sessions to the box.

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QPalette>
#include <QTreeWidget>

#include <exception>

#include "ConnectionCheck.h"
#include "MessageBoxes.h"
#include "Ping.h"
#include "SiLang.h"
#include "SucheIP.h"
#include "TnEmulVT.h"
#include "Unit1.h"
#include "ui_Unit1.h"

namespace {

const QColor lampRed(255, 0, 0);
const QColor lampGreen(0, 255, 0);

// A check processes events while FTP waits; a second click meanwhile is ignored.
bool checkRunning = false;

class CheckInProgress {
public:
    CheckInProgress() { checkRunning = true; }
    ~CheckInProgress() { checkRunning = false; }
    CheckInProgress(const CheckInProgress &) = delete;
    CheckInProgress &operator=(const CheckInProgress &) = delete;
};

// The hourglass for the check; every override goes when it ends, however it ends.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { RestoreDefaultCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

void colourLamp(QFrame *lamp, bool green) {
    QPalette palette = lamp->palette();
    palette.setColor(QPalette::Window, green ? lampGreen : lampRed);
    lamp->setPalette(palette);
    lamp->setAutoFillBackground(true);
}

// The selected row of the search dialog's result table, once it has one.
QString pickedAddress(const TSucheIPDlg *dialog) {
    return dialog->SelectedAddress();
}

// Runs the search dialog and puts a confirmed pick into the field, marked
// as the user's change so that the settings keep it.
void searchAddress(const QString &searchName, const QString &localAddress, QLineEdit *field) {
    if (!SucheIPDlg)
        return;
    SucheIPDlg->SearchName = searchName;
    SucheIPDlg->LocalAddress = localAddress;
    if (SucheIPDlg->exec() != 1)
        return;
    const QString address = pickedAddress(SucheIPDlg);
    if (address.isEmpty())
        return;
    field->setText(address);
    field->setModified(true);
}

// Starts telnet, then connects FTP and lists the start folder once, looking
// for the active image; what fails shows only in the session flags.
void openSessions(TForm1 &form, const QString &boxAddress) {
    form.ui->Telnet1->setHostName(boxAddress);
    form.Ftp1->HostName = boxAddress;
    form.Ftp1->UserName = form.ui->CfgName->text();
    form.Ftp1->PassWord = form.ui->CfgPass->text();
    try {
        form.ui->Telnet1->Connect();
    } catch (const std::exception &) {
        // The session flags tell the outcome; the login check reports it.
    }
    try {
        form.Ftp1->Connect();
        if (form.FtpConnected) {
            form.ScanImageInfo = true;
            form.RefreshFTPList();
        }
    } catch (const std::exception &) {
        // As above: the FTP session events have written the reason.
    }
}

} // namespace

void TForm1::connectNetworkPage() {
    for (QRadioButton *radio : {ui->CfgV1, ui->CfgV2, ui->CfgV3}) {
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool checked) {
            if (checked)
                CfgV1Click(radio);
        });
    }
    connect(ui->CfgSucheDream, &QPushButton::clicked, this,
            [this] { CfgSucheDreamClick(ui->CfgSucheDream); });
    connect(ui->CfgSucheRouter, &QPushButton::clicked, this,
            [this] { CfgSucheRouterClick(ui->CfgSucheRouter); });
    connect(ui->CfgReconnect, &QPushButton::clicked, this,
            [this] { CfgReconnectClick(ui->CfgReconnect); });
}

void TForm1::CfgV1Click(QObject *sender) {
    const bool direct = ui->CfgV1->isChecked();
    const bool switchHub = !direct && ui->CfgV2->isChecked();
    const bool router = !direct && !switchHub && ui->CfgV3->isChecked();
    if (direct || switchHub || router) {
        ui->CfgK0->setVisible(direct);
        for (QWidget *part :
             {static_cast<QWidget *>(ui->CfgK1), static_cast<QWidget *>(ui->CfgK2),
              static_cast<QWidget *>(ui->CfgK3), static_cast<QWidget *>(ui->CfgK4),
              static_cast<QWidget *>(ui->CfgImage3), static_cast<QWidget *>(ui->CfgTitel3)})
            part->setVisible(!direct);
        if (switchHub)
            ui->CfgTitel3->setText(QStringLiteral("Switch/Hub"));
        if (router)
            ui->CfgTitel3->setText(QStringLiteral("Router"));
        ui->CfgRouterIP->setVisible(router);
        ui->CfgSucheRouter->setVisible(router);
    }
    if (sender)
        LanTypeChanged = true;
}

void TForm1::CfgSucheDreamClick(QObject *) {
    searchAddress(QStringLiteral("DREAMBOX"), ui->CfgLocalIP->currentText(), ui->CfgDreamIP);
}

void TForm1::CfgSucheRouterClick(QObject *) {
    searchAddress(QStringLiteral("ROUTER"), ui->CfgLocalIP->currentText(), ui->CfgRouterIP);
}

void TForm1::CfgReconnectClick(QObject *) {
    if (checkRunning)
        return;
    const QString boxAddress = ui->CfgDreamIP->text();
    if (!boxAddressAccepted(boxAddress)) {
        ui->CfgProtokoll->appendPlainText(NoBoxAddressText);
        return;
    }
    const CheckInProgress running;
    const WaitCursor hourglass;

    if (TelnetConnected)
        ui->Telnet1->Disconnect();
    if (FtpConnected)
        Ftp1->Quit();

    ui->CfgStatus->setText(siLang1->GetText(QStringLiteral("CheckLan")));
    QCoreApplication::processEvents();

    QFrame *const lampsInOrder[] = {ui->CfgK0, ui->CfgK1, ui->CfgK2, ui->CfgK3, ui->CfgK4};
    const auto showLamps = [&lampsInOrder](const TLampColours &colours) {
        for (std::size_t i = 0; i < colours.lamp.size(); ++i) {
            if (colours.lamp[i])
                colourLamp(lampsInOrder[i], *colours.lamp[i]);
        }
    };

    const bool boxAnswered = PingAddress(boxAddress) >= 0;
    showLamps(boxLamps(boxAnswered));
    if (boxAnswered)
        openSessions(*this, boxAddress);
    ui->CfgProtokoll->appendPlainText(QString());

    const TLanType type = ui->CfgV3->isChecked()   ? TLanType::Router
                          : ui->CfgV2->isChecked() ? TLanType::SwitchHub
                                                   : TLanType::Direct;
    bool routerAnswered = false;
    if (type == TLanType::Router) {
        const QString routerAddress = ui->CfgRouterIP->text();
        routerAnswered = !routerAddress.isEmpty() && PingAddress(routerAddress) >= 0;
    }
    showLamps(pathLamps(type, routerAnswered));
    if (type == TLanType::Router)
        ui->CfgProtokoll->appendPlainText(QString());

    const TCheckStatus status =
        checkStatus(type, boxAnswered, routerAnswered, TelnetConnected && FtpConnected);
    ui->CfgStatus->setText(siLang1->GetText(status.messageId));
    if (status.loginFailed) {
        showLamps(loginFailedLamps());
        ui->CfgStatus->setText(LoginFailedText);
    }
}
