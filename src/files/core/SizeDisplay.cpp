#include "SizeDisplay.h"

#include <limits>

namespace {

struct Unit {
    // Bytes per shown unit, and the digits after the decimal point.
    quint64 divisor;
    int decimals;
    QLatin1String name;
};

Unit unitFor(quint64 bytes, SizeSteps steps) {
    if (steps == SizeSteps::UpToGiga && bytes > 1000000000ULL)
        return {1000000000ULL, 2, QLatin1String(" GByte")};
    // Exactly 1,000,000 bytes is still "1,000.0 KByte"; one byte more gives "1.00 MByte".
    if (bytes > 1000000ULL)
        return {1000000ULL, 2, QLatin1String(" MByte")};
    if (bytes > 1000ULL)
        return {1000ULL, 1, QLatin1String(" KByte")};
    return {1, 0, QLatin1String(" Byte")};
}

quint64 powerOfTen(int exponent) {
    quint64 value = 1;
    while (exponent-- > 0)
        value *= 10;
    return value;
}

} // namespace

SizeFormatter::SizeFormatter(const QLocale &locale)
    : m_group(locale.groupSeparator()), m_decimal(locale.decimalPoint()),
      m_zero(locale.zeroDigit().size() == 1 ? locale.zeroDigit().at(0) : QLatin1Char('0')) {}

const SizeFormatter &defaultSizeFormatter() {
    static const SizeFormatter formatter{QLocale()};
    return formatter;
}

// Writes a count of 10^-decimals units grouped by thousands: "#,##0",
// "#,##0.0" or "#,##0.00".
void SizeFormatter::appendFixed(QString &out, quint64 scaled, int decimals) const {
    const quint64 fraction = powerOfTen(decimals);
    const quint64 whole = scaled / fraction;
    char digits[24];
    int count = 0;
    quint64 rest = whole;
    // Stores the lowest digit first and runs once even for zero; a quint64 needs at most 20
    // digits.
    do {
        digits[count++] = char(rest % 10);
        rest /= 10;
    } while (rest);
    for (int i = count - 1; i >= 0; --i) {
        out += QChar(m_zero.unicode() + digits[i]);
        // i digits are still to come, so 1234567 gets a separator after i = 6 and after i = 3.
        if (i > 0 && i % 3 == 0)
            out += m_group;
    }
    if (decimals == 0)
        return;
    out += m_decimal;
    quint64 part = scaled % fraction;
    // Starts at the highest decimal place to keep inner zeros: 1205 with two decimals leaves part
    // 5, written as 0, then 5.
    for (quint64 step = fraction / 10; step > 0; step /= 10) {
        out += QChar(m_zero.unicode() + int(part / step));
        part %= step;
    }
}

namespace {

// bytes / divisor in steps of 10^-decimals, rounded half up.
quint64 scaledCount(quint64 bytes, const Unit &unit) {
    // For 1,235,000 bytes in MByte the step is 10,000: quotient 123, and the remainder 5,000
    // doubled reaches the step, so 124, shown as 1.24.
    const quint64 step = unit.divisor / powerOfTen(unit.decimals);
    return step <= 1 ? bytes : (bytes / step) + ((bytes % step) * 2 >= step ? 1 : 0);
}

} // namespace

QString SizeFormatter::size(qint64 bytes, SizeSteps steps) const {
    const quint64 count = quint64(qMax<qint64>(bytes, 0));
    const Unit unit = unitFor(count, steps);
    QString out;
    appendFixed(out, scaledCount(count, unit), unit.decimals);
    return out + unit.name;
}

QString SizeFormatter::byteCount(qint64 bytes) const {
    QString out;
    if (bytes < 0)
        out += QLatin1Char('-');
    // Negating bytes + 1 first keeps the lowest qint64 value from overflowing.
    appendFixed(out, bytes < 0 ? quint64(-(bytes + 1)) + 1 : quint64(bytes), 0);
    return out;
}

QString SizeFormatter::progress(const QString &fileName, quint64 done, quint64 total) const {
    const Unit unit = unitFor(total, SizeSteps::UpToMega);
    QString out;
    out.reserve(fileName.size() + 40);
    out += fileName;
    out += QLatin1String(" : ");
    appendFixed(out, scaledCount(done, unit), unit.decimals);
    out += QLatin1String(" / ");
    appendFixed(out, scaledCount(total, unit), unit.decimals);
    out += unit.name;
    return out;
}

quint64 SizeFormatter::progressShownSteps(quint64 done, quint64 total) {
    return scaledCount(done, unitFor(total, SizeSteps::UpToMega));
}

quint64 progressUnit(quint64 total) {
    quint64 unit = 2;
    // A total of 5,000,000,000 halves to more than an int holds, so the unit becomes 4 and the
    // maximum 1,250,000,000.
    while (total / unit > quint64(std::numeric_limits<int>::max()))
        unit *= 2;
    return unit;
}

int progressBarValue(quint64 bytes, quint64 total) {
    const quint64 value = bytes / progressUnit(total);
    return int(qMin<quint64>(value, quint64(std::numeric_limits<int>::max())));
}

bool barStepDue(int shown, int next, int maximum) {
    if (next == shown)
        return false;
    if (next <= 0 || next >= maximum)
        return true;
    // A range below 1000 would give a step of 0, so 1 is the least; the difference is taken in 64
    // bits so it cannot overflow.
    const qint64 step = qMax<qint64>(1, maximum / 1000);
    return qAbs(qint64(next) - shown) >= step;
}
