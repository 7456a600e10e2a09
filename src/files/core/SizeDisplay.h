#pragma once

// Byte counts as the user sees them, with the separators of the locale.

#include <QLocale>
#include <QString>

enum class SizeSteps { UpToMega, UpToGiga };

// Formats with the group separator and decimal point of one locale, taken
// once: the progress label is rebuilt for every data block of a transfer.
class SizeFormatter {
public:
    explicit SizeFormatter(const QLocale &locale);

    // The unit follows strict thresholds: above 1,000,000 MByte ("#,##0.00"),
    // above 1,000 KByte ("#,##0.0"), else Byte ("#,##0"); UpToGiga adds GByte
    // above 1,000,000,000.
    QString size(qint64 bytes, SizeSteps steps = SizeSteps::UpToMega) const;
    // A plain byte count with group separators ("#,##0").
    QString byteCount(qint64 bytes) const;
    // "name : done / total unit"; the unit is chosen from the total alone and
    // both numbers are shown in it.
    QString progress(const QString &fileName, quint64 done, quint64 total) const;
    // The done count as progress() shows it, in its last digit's steps: equal
    // values give equal texts.
    static quint64 progressShownSteps(quint64 done, quint64 total);

private:
    void appendFixed(QString &out, quint64 scaled, int decimals) const;

    QString m_group;
    QString m_decimal;
    QChar m_zero;
};

// The formatter of the locale in force when it was first used.
const SizeFormatter &defaultSizeFormatter();

inline QString formatSize(qint64 bytes, SizeSteps steps = SizeSteps::UpToMega) {
    return defaultSizeFormatter().size(bytes, steps);
}
inline QString formatByteCount(qint64 bytes) {
    return defaultSizeFormatter().byteCount(bytes);
}
inline QString progressText(const QString &fileName, quint64 done, quint64 total) {
    return defaultSizeFormatter().progress(fileName, done, total);
}

// A progress bar counts in units of two bytes; larger totals use a larger
// unit so that the maximum still fits the bar.
quint64 progressUnit(quint64 total);
int progressBarValue(quint64 bytes, quint64 total);

// Moving a bar costs far more than one data block takes to send, so it moves
// in steps of a thousandth of its range, and always onto its ends.
bool barStepDue(int shown, int next, int maximum);
