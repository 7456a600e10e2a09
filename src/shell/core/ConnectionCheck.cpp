/*
 * Turns the results of the connection check into lamp colours and a status message. Each lamp
 * function fills in just the lamps its step decides and leaves the others empty, so the caller can
 * apply the results one after another. The functions keep no state, and pathGood is the shared
 * rule behind both the path lamps and the final status.
 */
#include "ConnectionCheck.h"

const QString NoBoxAddressText = QStringLiteral("Keine IP-Adresse für die Dreambox eingetragen!");
const QString LoginFailedText = QStringLiteral("Dreambox login failed!");

namespace {

enum LampIndex { K0, K1, K2, K3, K4 };

} // namespace

void TLampColours::merge(const TLampColours &later) {
    for (std::size_t i = 0; i < lamp.size(); ++i) {
        if (later.lamp[i])
            lamp[i] = later.lamp[i];
    }
}

long leadingInteger(const QString &text) {
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') ||
                               (text[i] >= QLatin1Char('\t') && text[i] <= QLatin1Char('\r'))))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        // Stops the value from growing once it has reached 1000000000; further digits are still
        // consumed but no longer change it.
        if (value < 1000000000L)
            value = value * 10 + (text[i].unicode() - '0');
    }
    return negative ? -value : value;
}

bool boxAddressAccepted(const QString &text) {
    return leadingInteger(text) != 0;
}

TLampColours boxLamps(bool boxAnswered) {
    TLampColours colours;
    colours.lamp[K0] = colours.lamp[K1] = colours.lamp[K2] = boxAnswered;
    return colours;
}

TLampColours pathLamps(TLanType type, bool routerAnswered) {
    TLampColours colours;
    if (type == TLanType::Direct)
        return colours;
    const bool good = pathGood(type, routerAnswered);
    // K1 is only ever raised here. On a bad path it keeps the colour from the box probe.
    if (good)
        colours.lamp[K1] = true;
    colours.lamp[K3] = colours.lamp[K4] = good;
    return colours;
}

bool pathGood(TLanType type, bool routerAnswered) {
    switch (type) {
    case TLanType::SwitchHub:
        return true;
    case TLanType::Router:
        return routerAnswered;
    case TLanType::Direct:
        break;
    }
    // Direct has no third device, so it never counts as good; checkStatus therefore has to name it
    // separately.
    return false;
}

TLampColours loginFailedLamps() {
    TLampColours colours;
    colours.lamp[K0] = colours.lamp[K2] = false;
    return colours;
}

TCheckStatus checkStatus(TLanType type, bool boxAnswered, bool routerAnswered, bool sessionsUp) {
    const bool good = pathGood(type, routerAnswered);
    // A silent box never reports a failed login. With a switch it gives ReconDream, on a direct
    // line LanNotOK.
    if (!boxAnswered)
        return {good ? QStringLiteral("ReconDream") : QStringLiteral("LanNotOK"), false};
    TCheckStatus status{good || type == TLanType::Direct ? QStringLiteral("LanOK")
                                                         : QStringLiteral("ReconLan"),
                        false};
    // Independent of the message: a silent router with both sessions up gives ReconLan and no
    // login failure.
    status.loginFailed = !sessionsUp;
    return status;
}
