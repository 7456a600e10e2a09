#pragma once

// What an ini file says, as its reads find it, and the check that a write
// changes nothing but its own key. Shared by the unit test and the fuzz target.

#include <QMap>
#include <QString>
#include <QStringList>

#include "IniFile.h"

struct IniMeaning {
    QStringList sections;
    // Folded "section\nkey" -> the value a read gives.
    QMap<QString, QString> values;

    bool operator==(const IniMeaning &other) const {
        return sections == other.sections && values == other.values;
    }
};

inline QString iniValueName(const QString &section, const QString &key) {
    return (section.trimmed() + QLatin1Char('\n') + key.trimmed()).toCaseFolded();
}

inline IniMeaning readIniMeaning(const TIniFile &ini) {
    IniMeaning meaning;
    meaning.sections = ini.ReadSections();
    for (const QString &section : meaning.sections) {
        for (const QString &key : ini.ReadSection(section))
            meaning.values.insert(iniValueName(section, key), ini.ReadString(section, key, {}));
    }
    return meaning;
}

// Writes the value and returns what the file should say afterwards: what it
// said before, with the key set to the value as a read gives it back (one
// line, without the blanks around it) and a new section at the end. A name
// the store refuses changes nothing.
inline IniMeaning writeAndExpect(TIniFile &ini, const QString &section, const QString &key,
                                 const QString &value) {
    IniMeaning expected = readIniMeaning(ini);
    try {
        ini.WriteString(section, key, value);
    } catch (const EIniFileError &) {
        return expected;
    }
    if (!expected.sections.contains(section.trimmed(), Qt::CaseInsensitive))
        expected.sections << section.trimmed();
    QString stored = value;
    stored.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    expected.values.insert(iniValueName(section, key), stored.trimmed());
    return expected;
}
