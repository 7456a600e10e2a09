#include "NetworkPage.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <exception>

#include "Application.h"
#include "ConnectionCheck.h"
#include "FtpClient.h"
#include "MAEditEx.h"
#include "MessageBoxes.h"
#include "Ping.h"
#include "RemoteListing.h"
#include "RunGuard.h"
#include "SiLang.h"
#include "SucheIP.h"
#include "TnEmulVT.h"

namespace {

const QColor lampRed(255, 0, 0);
const QColor lampGreen(0, 255, 0);

// Marks a running check for as long as it lives.
void colourLamp(QFrame *lamp, bool green) {
    QPalette palette = lamp->palette();
    palette.setColor(QPalette::Window, green ? lampGreen : lampRed);
    lamp->setPalette(palette);
    // A plain QFrame paints its palette's window colour only with this switched on.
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
    // 1 is QDialog's accepted result; a cancelled search leaves the field untouched.
    if (SucheIPDlg->exec() != 1)
        return;
    const QString address = pickedAddress(SucheIPDlg);
    if (address.isEmpty())
        return;
    field->setText(address);
    // Must follow setText, because QLineEdit clears its modified flag whenever text is set from
    // code.
    field->setModified(true);
}

} // namespace

NetworkPage::NetworkPage(TMainState &state, TFtpClient &Ftp1, TsiLang &siLang1,
                         RemoteListing &listing, const NetworkPageView &view)
    : m_state(state), m_Ftp1(Ftp1), m_siLang1(siLang1), m_listing(listing), m_view(view) {
    // One radio change emits toggled twice, for the button going off and the one going on.
    // Reacting to the checked one alone runs the handler once per change.
    for (QRadioButton *radio : {m_view.CfgV1, m_view.CfgV2, m_view.CfgV3}) {
        connect(radio, &QRadioButton::toggled, this, guarded([this, radio](bool checked) {
                    if (checked)
                        CfgV1Click(radio);
                }));
    }
    connect(m_view.CfgSucheDream, &QPushButton::clicked, this,
            guarded([this] { CfgSucheDreamClick(m_view.CfgSucheDream); }));
    connect(m_view.CfgSucheRouter, &QPushButton::clicked, this,
            guarded([this] { CfgSucheRouterClick(m_view.CfgSucheRouter); }));
    connect(m_view.CfgReconnect, &QPushButton::clicked, this,
            guarded([this] { CfgReconnectClick(m_view.CfgReconnect); }));
}

void NetworkPage::CfgV1Click(QObject *sender) {
    // At most one of the three flags is true. With no button checked the whole layout block is
    // skipped and the controls keep their visibility.
    const bool direct = m_view.CfgV1->isChecked();
    const bool switchHub = !direct && m_view.CfgV2->isChecked();
    const bool router = !direct && !switchHub && m_view.CfgV3->isChecked();
    if (direct || switchHub || router) {
        m_view.CfgK0->setVisible(direct);
        for (QWidget *part :
             {static_cast<QWidget *>(m_view.CfgK1), static_cast<QWidget *>(m_view.CfgK2),
              static_cast<QWidget *>(m_view.CfgK3), static_cast<QWidget *>(m_view.CfgK4),
              static_cast<QWidget *>(m_view.CfgImage3), static_cast<QWidget *>(m_view.CfgTitel3)})
            part->setVisible(!direct);
        if (switchHub)
            m_view.CfgTitel3->setText(QStringLiteral("Switch/Hub"));
        if (router)
            m_view.CfgTitel3->setText(QStringLiteral("Router"));
        m_view.CfgRouterIP->setVisible(router);
        m_view.CfgSucheRouter->setVisible(router);
    }
    // A call with a null sender refreshes the layout without recording a change by the user.
    if (sender)
        m_state.LanTypeChanged = true;
}

void NetworkPage::CfgSucheDreamClick(QObject *) {
    searchAddress(QStringLiteral("DREAMBOX"), m_view.CfgLocalIP->currentText(), m_view.CfgDreamIP);
}

void NetworkPage::CfgSucheRouterClick(QObject *) {
    searchAddress(QStringLiteral("ROUTER"), m_view.CfgLocalIP->currentText(), m_view.CfgRouterIP);
}

void NetworkPage::CfgReconnectClick(QObject *) {
    const RunGuard running(m_checkRunning);
    if (!running)
        return;
    // The reconnect ends the FTP session that another operation may hold.
    const SessionGuard::Operation operation(m_state.FtpGuard, QStringLiteral("the reconnect"));
    if (!operation)
        return;
    const QString boxAddress = m_view.CfgDreamIP->text();
    if (!boxAddressAccepted(boxAddress)) {
        m_view.CfgProtokoll->appendPlainText(NoBoxAddressText);
        return;
    }
    const WaitCursor hourglass;

    if (m_state.TelnetConnected)
        m_view.Telnet1->Disconnect();
    if (m_state.FtpConnected)
        m_Ftp1.Quit();

    m_view.CfgStatus->setText(m_siLang1.GetText(QStringLiteral("CheckLan")));
    QCoreApplication::processEvents();

    QFrame *const lampsInOrder[] = {m_view.CfgK0, m_view.CfgK1, m_view.CfgK2, m_view.CfgK3,
                                    m_view.CfgK4};
    const auto showLamps = [&lampsInOrder](const TLampColours &colours) {
        for (std::size_t i = 0; i < colours.lamp.size(); ++i) {
            if (colours.lamp[i])
                colourLamp(lampsInOrder[i], *colours.lamp[i]);
        }
    };

    const bool boxAnswered = PingAddress(boxAddress) >= 0;
    showLamps(boxLamps(boxAnswered));
    if (boxAnswered)
        openSessions(boxAddress);
    m_view.CfgProtokoll->appendPlainText(QString());

    const TLanType type = m_view.CfgV3->isChecked()   ? TLanType::Router
                          : m_view.CfgV2->isChecked() ? TLanType::SwitchHub
                                                      : TLanType::Direct;
    bool routerAnswered = false;
    if (type == TLanType::Router) {
        const QString routerAddress = m_view.CfgRouterIP->text();
        routerAnswered = !routerAddress.isEmpty() && PingAddress(routerAddress) >= 0;
    }
    showLamps(pathLamps(type, routerAnswered));
    if (type == TLanType::Router)
        m_view.CfgProtokoll->appendPlainText(QString());

    const TCheckStatus status = checkStatus(type, boxAnswered, routerAnswered,
                                            m_state.TelnetConnected && m_state.FtpConnected);
    m_view.CfgStatus->setText(m_siLang1.GetText(status.messageId));
    if (status.loginFailed) {
        showLamps(loginFailedLamps());
        m_view.CfgStatus->setText(LoginFailedText);
    }
}

// Starts telnet, then connects FTP and lists the start folder once, looking
// for the active image; what fails shows only in the session flags.
void NetworkPage::openSessions(const QString &boxAddress) {
    m_view.Telnet1->setHostName(boxAddress);
    m_Ftp1.HostName = boxAddress;
    // Name and password are read from the fields for every check, so edits count from the next
    // click on.
    m_Ftp1.UserName = m_view.CfgName->text();
    m_Ftp1.PassWord = m_view.CfgPass->text();
    try {
        m_view.Telnet1->Connect();
    } catch (const std::exception &) {
        // The session flags tell the outcome; the login check reports it.
    }
    // A try block of its own, so that a failed telnet connection does not keep FTP from being
    // tried.
    try {
        m_Ftp1.Connect();
        // Connect may return without a session, so the flag decides. The scan request is set
        // before the listing starts, so that it is in place while the listing runs.
        if (m_state.FtpConnected) {
            m_state.ScanImageInfo = true;
            m_listing.RefreshFTPList();
        }
    } catch (const std::exception &) {
        // As above: the FTP session events have written the reason.
    }
}
