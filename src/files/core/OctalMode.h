#pragma once

// Unix permissions as octal digit text: owner, group, other.

#include <QString>

struct OctalDigits {
    int owner = 0;
    int group = 0;
    int other = 0;
};

// The permissions dialog reads three characters; a shorter text becomes "644".
QString completeOctalMode(const QString &mode);

// Each of the first three characters' code minus the code of "0"; the text
// has at least three characters.
OctalDigits octalDigits(const QString &mode);

// The first three characters replaced by the digits; further ones stay.
QString withOctalDigits(const QString &mode, const OctalDigits &digits);

// The remote list writes the digits without leading zeros (44 for 044); the
// mode they stand for, with all three digits. Other texts stay as they are.
QString modeOfListedDigits(const QString &listed);

// The remote list's form of a mode: its first three digits as one decimal
// number without leading zeros.
QString listedDigitsOfMode(const QString &mode);

// The mode a change of permissions sends: the three digits, behind the digit
// of the set-user-ID, set-group-ID and sticky bits when any is set ("4755"),
// so that the change keeps them.
QString modeToSend(int specialBits, const QString &mode);
