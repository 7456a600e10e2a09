#include "SizeDisplay.h"

#include <limits>

namespace {

struct Unit {
    double factor;
    int decimals;
    const char *name;
};

Unit unitFor(quint64 bytes, SizeSteps steps) {
    if (steps == SizeSteps::UpToGiga && bytes > 1000000000ULL)
        return {0.000000001, 2, " GByte"};
    if (bytes > 1000000ULL)
        return {0.000001, 2, " MByte"};
    if (bytes > 1000ULL)
        return {0.001, 1, " KByte"};
    return {1.0, 0, " Byte"};
}

QString scaled(quint64 bytes, const Unit &unit, const QLocale &locale) {
    if (unit.decimals == 0)
        return locale.toString(qulonglong(bytes));
    return locale.toString(double(bytes) * unit.factor, 'f', unit.decimals);
}

} // namespace

QString formatSize(qint64 bytes, SizeSteps steps, const QLocale &locale) {
    if (bytes < 0)
        return locale.toString(bytes) + QLatin1String(" Byte");
    const Unit unit = unitFor(quint64(bytes), steps);
    return scaled(quint64(bytes), unit, locale) + QLatin1String(unit.name);
}

QString formatByteCount(qint64 bytes, const QLocale &locale) {
    return locale.toString(bytes);
}

QString progressText(const QString &fileName, quint64 done, quint64 total, const QLocale &locale) {
    const Unit unit = unitFor(total, SizeSteps::UpToMega);
    return fileName + QLatin1String(" : ") + scaled(done, unit, locale) + QLatin1String(" / ") +
           scaled(total, unit, locale) + QLatin1String(unit.name);
}

quint64 progressUnit(quint64 total) {
    quint64 unit = 2;
    while (total / unit > quint64(std::numeric_limits<int>::max()))
        unit *= 2;
    return unit;
}

int progressBarValue(quint64 bytes, quint64 total) {
    const quint64 value = bytes / progressUnit(total);
    return int(qMin<quint64>(value, quint64(std::numeric_limits<int>::max())));
}
