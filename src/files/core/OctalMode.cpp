/*
 * Converts permission texts between the dialog's three digits, the list's shortened number and the
 * mode to send, each function working on its arguments alone.
 */
#include "OctalMode.h"

namespace {

// An empty text passes, so callers for which that matters test for it themselves.
bool allDigits(const QString &text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString completeOctalMode(const QString &mode) {
    return mode.size() < 3 ? QStringLiteral("644") : mode;
}

OctalDigits octalDigits(const QString &mode) {
    const auto digit = [&mode](int index) { return mode.at(index).unicode() - u'0'; };
    return {digit(0), digit(1), digit(2)};
}

QString withOctalDigits(const QString &mode, const OctalDigits &digits) {
    // The padding only makes the three positions exist; all of them are overwritten next.
    QString result = mode.size() < 3 ? mode.leftJustified(3, QLatin1Char('0')) : mode;
    result[0] = QChar(u'0' + digits.owner);
    result[1] = QChar(u'0' + digits.group);
    result[2] = QChar(u'0' + digits.other);
    return result;
}

QString modeOfListedDigits(const QString &listed) {
    if (listed.isEmpty() || listed.size() >= 3 || !allDigits(listed))
        return listed;
    return listed.rightJustified(3, QLatin1Char('0'));
}

QString listedDigitsOfMode(const QString &mode) {
    const QString digits = mode.left(3);
    if (!allDigits(digits))
        return mode;
    // Read as decimal merely to drop leading zeros: "044" becomes "44" and "000" becomes "0".
    return QString::number(digits.toInt());
}

QString modeToSend(int specialBits, const QString &mode) {
    const QString digits = mode.left(3);
    return specialBits == 0 ? digits : QString::number(specialBits) + digits;
}
