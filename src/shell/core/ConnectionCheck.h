#pragma once

// The decisions of the connection check, free of widgets: whether an address
// may be checked, which lamps each step colours and the status at its end.

#include <QString>
#include <array>
#include <optional>

enum class TLanType { Direct, SwitchHub, Router };

// The five status lamps CfgK0..CfgK4: green (true), red (false) or left as
// they are (empty).
struct TLampColours {
    std::array<std::optional<bool>, 5> lamp;

    // Later colours win; lamps the other leaves alone keep this one's colour.
    void merge(const TLampColours &later);
};

// The integer at the start of the text, read like C's atoi: white space, an
// optional sign, then digits up to the first other character; 0 without any.
long leadingInteger(const QString &text);

// The check only runs for an address that starts with a non-zero number.
bool boxAddressAccepted(const QString &text);

// After the box probe: the line to the box.
TLampColours boxLamps(bool boxAnswered);

// After the router step: the line towards the third device, by type.
TLampColours pathLamps(TLanType type, bool routerAnswered);

// Whether the network path counts as good.
bool pathGood(TLanType type, bool routerAnswered);

// The login check: the box's line goes red when a session is missing.
TLampColours loginFailedLamps();

// Status at the end of the check: a message identifier of the form's language
// table (CheckLan, LanOK, ...) or, when loginFailed is set, the fixed text.
struct TCheckStatus {
    QString messageId;
    bool loginFailed = false;
};
TCheckStatus checkStatus(TLanType type, bool boxAnswered, bool routerAnswered, bool sessionsUp);

// The fixed texts of the check, the same in every language.
extern const QString NoBoxAddressText;
extern const QString LoginFailedText;
