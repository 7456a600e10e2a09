#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>

#include "AutoLogin.h"
#include "TnEmulVT.h"
#include "Unit1.h"
#include "ui_Unit1.h"

void TForm1::connectTelnet() {
    TTnEmulVT *telnet = ui->Telnet1;
    connect(telnet, &TTnEmulVT::sessionConnected, this,
            [this](int) { runGuarded([this] { Telnet1SessionConnected(ui->Telnet1); }); });
    connect(telnet, &TTnEmulVT::sessionClosed, this,
            [this] { runGuarded([this] { Telnet1SessionClosed(ui->Telnet1); }); });
    connect(telnet, &TTnEmulVT::dataAvailable, this, [this](const char *buffer, int len) {
        runGuarded([&] { Telnet1DataAvailable(ui->Telnet1, buffer, len); });
    });
    // Whatever else goes out (keys, pastes, script lines) leaves the login
    // to the user.
    connect(telnet, &TTnEmulVT::sendingUserData, this, [this] { LoginPhase = TLoginPhase::Idle; });
    connect(ui->TNCopy, &QAbstractButton::clicked, this,
            [this] { runGuarded([this] { TNCopyClick(ui->TNCopy); }); });
    connect(ui->TNPaste, &QAbstractButton::clicked, this,
            [this] { runGuarded([this] { TNPasteClick(ui->TNPaste); }); });
    connect(ui->TN_USB, &QAbstractButton::toggled, this,
            [this] { runGuarded([this] { TN_USBClick(ui->TN_USB); }); });
}

void TForm1::Telnet1SessionConnected(QObject *) {
    TelnetConnected = true;
    ui->RunTN->setEnabled(true);
    ui->CfgProtokoll->appendPlainText(QStringLiteral("Telnet Connected"));
    LoginPhase = TLoginPhase::WaitLogin;
}

void TForm1::Telnet1SessionClosed(QObject *) {
    TelnetConnected = false;
    ui->RunTN->setEnabled(false);
    ui->CfgProtokoll->appendPlainText(QStringLiteral("Telnet Disconnected"));
    LoginPhase = TLoginPhase::Idle;
}

void TForm1::Telnet1DataAvailable(QObject *, const char *buffer, int len) {
    if (LoginPhase == TLoginPhase::Idle)
        return;
    const auto waiting = LoginPhase == TLoginPhase::WaitLogin
                             ? AutoLogin::Waiting::ForLoginPrompt
                             : AutoLogin::Waiting::ForPasswordPrompt;
    const AutoLogin::Answer answer = AutoLogin::answerFor(waiting, buffer, len);
    if (answer == AutoLogin::Answer::None)
        return;
    TTnEmulVT *telnet = ui->Telnet1;
    if (answer == AutoLogin::Answer::LoginName) {
        LoginPhase = TLoginPhase::WaitPassword;
        telnet->SendStr(AutoLogin::answerLine(ui->CfgName->text(), telnet->Xlat()),
                        TTnEmulVT::SendOrigin::Internal);
        return;
    }
    LoginPhase = TLoginPhase::Idle;
    telnet->SendStr(AutoLogin::answerLine(ui->CfgPass->text(), telnet->Xlat()),
                    TTnEmulVT::SendOrigin::Internal);
}

void TForm1::TNCopyClick(QObject *) {
    char buffer[512];
    const int count = ui->Telnet1->GetSelTextBuf(buffer, int(sizeof buffer));
    if (count == 0)
        return;
    const QString text =
        ui->Telnet1->Xlat() ? QString::fromUtf8(buffer, count) : QString::fromLatin1(buffer, count);
    QGuiApplication::clipboard()->setText(text);
}

void TForm1::TNPasteClick(QObject *) {
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    TTnEmulVT *telnet = ui->Telnet1;
    QByteArray bytes = telnet->Xlat() ? text.toUtf8() : text.toLatin1();
    // As much as a 512-byte buffer holds, without cutting a character.
    qsizetype count = std::min<qsizetype>(bytes.size(), 511);
    if (telnet->Xlat() && count < bytes.size()) {
        while (count > 0 && (uchar(bytes[count]) & 0xc0) == 0x80)
            --count;
    }
    telnet->Send(bytes.constData(), int(count));
}

void TForm1::TN_USBClick(QObject *) {
    const bool usb = ui->TN_USB->isChecked();
    ui->TN_TYP0->setEnabled(usb);
    ui->TN_TYP1->setEnabled(usb);
}
