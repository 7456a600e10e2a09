#pragma once

// What an ini file says, as its reads find it, and the checks that a write
// changes nothing but its own key and its own line. Shared by the unit test
// and the fuzz target.

#include <QByteArray>
#include <QList>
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

// One read of the file for all of it, so that a large file is read once.
inline IniMeaning readIniMeaning(const TIniFile &ini) {
    const TIniContent content = ini.Read();
    IniMeaning meaning;
    meaning.sections = content.ReadSections();
    for (const QString &section : meaning.sections) {
        for (const QString &key : content.ReadSection(section))
            meaning.values.insert(iniValueName(section, key), content.ReadString(section, key, {}));
    }
    return meaning;
}

// The file's lines as bytes, without their line ends and a leading mark. A
// CR at the end of a line can join the LF of a rewrite as its line end; a
// read takes no blanks at the end of a line, so all of them are left out.
inline QList<QByteArray> iniRawLines(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        while (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// Whether a write of one key left every other line byte for byte as it was:
// it replaced one line, added one, or added a section and its key at the end,
// whatever the encoding of the lines around it. Line ends may change.
inline bool onlyTheWrittenLineChanged(const QByteArray &before, const QByteArray &after) {
    if (before.startsWith("\xEF\xBB\xBF") != after.startsWith("\xEF\xBB\xBF"))
        return false;
    const QList<QByteArray> old = iniRawLines(before);
    const QList<QByteArray> now = iniRawLines(after);
    qsizetype same = 0;
    while (same < old.size() && same < now.size() && old[same] == now[same])
        ++same;
    qsizetype sameAtEnd = 0;
    while (sameAtEnd < old.size() - same && sameAtEnd < now.size() - same &&
           old[old.size() - 1 - sameAtEnd] == now[now.size() - 1 - sameAtEnd])
        ++sameAtEnd;
    const qsizetype removed = old.size() - same - sameAtEnd;
    const qsizetype added = now.size() - same - sameAtEnd;
    if (removed == 0 && added == 2)
        return sameAtEnd == 0;
    return removed <= 1 && added <= 1 && removed <= added;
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
