/*
 * Connects the telnet client's signals and the page's buttons to the shared state. LoginPhase
 * drives the automatic login: connecting sets WaitLogin, the sent name moves it to WaitPassword,
 * and the sent password, a closed session or user input sets it to Idle. While it is Idle,
 * received data is ignored here. Copy and paste convert text by the client's Xlat setting, UTF-8
 * when it is on and Latin-1 when it is off.
 */
#include "TelnetTerminal.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "Application.h"
#include "AutoLogin.h"
#include "MAEditEx.h"
#include "TnEmulVT.h"

TelnetTerminal::TelnetTerminal(TMainState &state, const TelnetTerminalView &view)
    : m_state(state), m_view(view) {
    TTnEmulVT *telnet = m_view.Telnet1;
    connect(telnet, &TTnEmulVT::sessionConnected, this,
            guarded([this] { Telnet1SessionConnected(m_view.Telnet1); }));
    connect(telnet, &TTnEmulVT::sessionClosed, this,
            guarded([this] { Telnet1SessionClosed(m_view.Telnet1); }));
    connect(telnet, &TTnEmulVT::dataAvailable, this, guarded([this](const char *buffer, int len) {
                Telnet1DataAvailable(m_view.Telnet1, buffer, len);
            }));
    // Whatever else goes out (keys, pastes, script lines) leaves the login
    // to the user.
    connect(telnet, &TTnEmulVT::sendingUserData, this,
            guarded([this] { m_state.LoginPhase = TLoginPhase::Idle; }));
    connect(m_view.TNCopy, &QAbstractButton::clicked, this,
            guarded([this] { TNCopyClick(m_view.TNCopy); }));
    connect(m_view.TNPaste, &QAbstractButton::clicked, this,
            guarded([this] { TNPasteClick(m_view.TNPaste); }));
    // The toggled signal also comes when code changes the box, so the type buttons follow in that
    // case too.
    connect(m_view.TN_USB, &QAbstractButton::toggled, this,
            guarded([this] { TN_USBClick(m_view.TN_USB); }));
}

void TelnetTerminal::Telnet1SessionConnected(QObject *) {
    m_state.TelnetConnected = true;
    m_view.RunTN->setEnabled(true);
    m_view.CfgProtokoll->appendPlainText(QStringLiteral("Telnet Connected"));
    m_state.LoginPhase = TLoginPhase::WaitLogin;
}

void TelnetTerminal::Telnet1SessionClosed(QObject *) {
    m_state.TelnetConnected = false;
    m_view.RunTN->setEnabled(false);
    m_view.CfgProtokoll->appendPlainText(QStringLiteral("Telnet Disconnected"));
    m_state.LoginPhase = TLoginPhase::Idle;
}

void TelnetTerminal::Telnet1DataAvailable(QObject *, const char *buffer, int len) {
    if (m_state.LoginPhase == TLoginPhase::Idle)
        return;
    // Idle has been ruled out above, so whatever is not WaitLogin is treated as waiting for the
    // password.
    const auto waiting = m_state.LoginPhase == TLoginPhase::WaitLogin
                             ? AutoLogin::Waiting::ForLoginPrompt
                             : AutoLogin::Waiting::ForPasswordPrompt;
    const AutoLogin::Answer answer = AutoLogin::answerFor(waiting, buffer, len);
    if (answer == AutoLogin::Answer::None)
        return;
    TTnEmulVT *telnet = m_view.Telnet1;
    if (answer == AutoLogin::Answer::LoginName) {
        // The phase advances before the send, so data handled from then on is judged as a reply to
        // the name. The Internal origin sets the answer apart from user data, which would end the
        // login.
        m_state.LoginPhase = TLoginPhase::WaitPassword;
        telnet->SendStr(AutoLogin::answerLine(m_view.CfgName->text(), telnet->Xlat()),
                        TTnEmulVT::SendOrigin::Internal);
        return;
    }
    // Also reached straight from WaitLogin when the box asks for a password only. Going Idle means
    // the password is sent once per connection: a second prompt after a refusal is left to the
    // user.
    m_state.LoginPhase = TLoginPhase::Idle;
    telnet->SendStr(AutoLogin::answerLine(m_view.CfgPass->text(), telnet->Xlat()),
                    TTnEmulVT::SendOrigin::Internal);
}

void TelnetTerminal::TNCopyClick(QObject *) {
    char buffer[512];
    // A selection is copied only as far as the 512-byte buffer holds it; without one the clipboard
    // keeps its content.
    const int count = m_view.Telnet1->GetSelTextBuf(buffer, int(sizeof buffer));
    if (count == 0)
        return;
    const QString text = m_view.Telnet1->Xlat() ? QString::fromUtf8(buffer, count)
                                                : QString::fromLatin1(buffer, count);
    QGuiApplication::clipboard()->setText(text);
}

void TelnetTerminal::TNPasteClick(QObject *) {
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    TTnEmulVT *telnet = m_view.Telnet1;
    QByteArray bytes = telnet->Xlat() ? text.toUtf8() : text.toLatin1();
    // As much as a 512-byte buffer holds, without cutting a character.
    qsizetype count = std::min<qsizetype>(bytes.size(), 511);
    // The byte at count is the first one dropped. If it is a UTF-8 continuation byte, the cut
    // moves back to the start of that character: for a three-byte character at offsets 509 to 511,
    // count goes from 511 to 509. Latin-1 needs no such step, having one byte per character.
    if (telnet->Xlat() && count < bytes.size()) {
        while (count > 0 && (uchar(bytes[count]) & 0xc0) == 0x80)
            --count;
    }
    telnet->Send(bytes.constData(), int(count));
}

void TelnetTerminal::TN_USBClick(QObject *) {
    const bool usb = m_view.TN_USB->isChecked();
    m_view.TN_TYP0->setEnabled(usb);
    m_view.TN_TYP1->setEnabled(usb);
}
