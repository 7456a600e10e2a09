// The scripts file's operations on any file content: the first three bytes
// pick the operation, the script and the lines to save; the rest is the
// file. A load reads at most the bound of lines, a save reads back as saved,
// and no operation on one script changes what any other script or index
// entry reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QFile>

#include "FuzzFile.h"
#include "IniFile.h"
#include "IniMeaning.h"
#include "ScriptsFile.h"

namespace {

template <typename List>
auto pick(const List &list, uint8_t choice) {
    return list[choice % list.size()];
}

// What the file says apart from the script's entry in the index and, when
// the operation owns it, the script's section (a save can make the index
// section, so where it stands does not count).
IniMeaning othersMeaning(const TIniFile &ini, const QString &script, bool ownsSection) {
    IniMeaning meaning = readIniMeaning(ini);
    meaning.sections.removeIf([&](const QString &s) {
        return (ownsSection && Scripts::sameName(s, script)) ||
               Scripts::sameName(s, Scripts::UserScriptsSection);
    });
    meaning.values.removeIf([&](const auto &entry) {
        return (ownsSection && entry.key().startsWith(iniValueName(script, QString()))) ||
               entry.key() == iniValueName(Scripts::UserScriptsSection, script);
    });
    return meaning;
}

// A read gives a value without the blanks around it.
QStringList asRead(QStringList lines) {
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

void checkLoaded(const TIniFile &ini, const QString &section, int count, const QStringList &lines) {
    const qsizetype held = ini.ReadSection(section).size();
    if (lines.size() != qMax(0, qMin<qsizetype>(count, qMax<qsizetype>(1000, held))))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3)
        return 0;
    const QByteArray file(reinterpret_cast<const char *>(data) + 3, qsizetype(size - 3));
    const QString path = fuzzFile(QStringLiteral("tavrelscript.ini"), file);
    auto ini = std::make_unique<TIniFile>(path);
    ScriptsFile scripts(ini);

    const bool standard = data[0] % 2 == 0;
    QStringList names = scripts.UserScriptNames();
    const QStringList candidates = standard ? Scripts::standardNames()
                                            : names + QStringList{"New", "mount cf", "UserScripts",
                                                                  "a]b", QStringLiteral("ä")};
    const QString name = pick(candidates, data[1]);
    const QStringList saved =
        pick(std::vector<QStringList>{{},
                                      {"mount /dev/sda1 /hdd"},
                                      {"", " padded ", "[x]", "a=b", ";c"},
                                      {QStringLiteral("echo ä"), QString(QChar(0xFEFF)) + "x"}},
             data[2] / 2);

    QStringList lines;
    const int count =
        standard ? scripts.LoadStdScript(name, lines) : scripts.LoadUserScript(name, lines);
    checkLoaded(*ini, name, count, lines);

    const bool erase = !standard && data[2] % 2 == 1;
    // A user script under a standard script's name, edited into the index,
    // must not take that script with it.
    const bool ownsSection = !erase || !Scripts::isReserved(name);
    const IniMeaning others = othersMeaning(*ini, name, ownsSection);
    try {
        if (erase)
            scripts.DeleteUserScript(name, names);
        else if (standard)
            scripts.SaveStdScript(name, saved);
        else
            scripts.SaveUserScript(name, saved);
    } catch (const EIniFileError &) {
        // A name the file cannot hold as a user script: nothing was written.
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly) || in.readAll() != file)
            std::abort();
        return 0;
    }
    if (!(othersMeaning(*ini, name, ownsSection) == others))
        std::abort();
    if (erase)
        return 0;
    const int stored =
        standard ? scripts.LoadStdScript(name, lines) : scripts.LoadUserScript(name, lines);
    if (stored != saved.size() || lines != asRead(saved))
        std::abort();
    return 0;
}
