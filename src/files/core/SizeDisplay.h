#pragma once

// Byte counts as the user sees them, with the separators of the locale.

#include <QLocale>
#include <QString>

enum class SizeSteps { UpToMega, UpToGiga };

// The unit follows strict thresholds: above 1,000,000 MByte ("#,##0.00"),
// above 1,000 KByte ("#,##0.0"), else Byte ("#,##0"); UpToGiga adds GByte
// above 1,000,000,000.
QString formatSize(qint64 bytes, SizeSteps steps = SizeSteps::UpToMega,
                   const QLocale &locale = QLocale());

// A plain byte count with thousands separators ("#,##0").
QString formatByteCount(qint64 bytes, const QLocale &locale = QLocale());

// "name : done / total unit"; the unit is chosen from the total alone and
// both numbers are shown in it.
QString progressText(const QString &fileName, quint64 done, quint64 total,
                     const QLocale &locale = QLocale());

// A progress bar counts in units of two bytes; larger totals use a larger
// unit so that the maximum still fits the bar.
quint64 progressUnit(quint64 total);
int progressBarValue(quint64 bytes, quint64 total);
