/*
 * Keeps scripts in an ini file, one section per script with its lines under Line1, Line2 and so
 * on. A standard script has its line count in its own section, while a user script has it in the
 * index section, whose keys are the list of user scripts. Since both kinds share one set of
 * section names, the name checks keep a user script from taking a standard script's section or the
 * index. Without an ini file, loading gives no lines and saving does nothing.
 */
#include "ScriptsFile.h"

#include "IniFile.h"

namespace {

const QString linesKey = QStringLiteral("Lines");

// Lines a count reads at the most when its section holds fewer keys: far
// more than a script edited by hand leaves out.
constexpr int EmptyLinesBound = 1000;

// Numbers start at 1, while the lists in memory start at 0.
QString lineKey(int number) {
    return QStringLiteral("Line") + QString::number(number);
}

// A count edited by hand can be any number, and a missing line reads as an
// empty one: no more lines are read than the section has keys or the bound
// allows, whichever is more, so that every stored line still comes back.
QStringList readLines(const TIniContent &content, const QString &section, int count) {
    const int held = int(content.ReadSection(section).size());
    // A count of 1000000 over a section of 3 keys reads 1000 lines; over 1500 keys it reads 1500.
    // A negative count stays negative and reads none, which is why the reserve below is held at 0
    // or more.
    const int read = qMin(count, qMax(EmptyLinesBound, held));
    QStringList lines;
    lines.reserve(qMax(read, 0));
    for (int k = 1; k <= read; ++k)
        lines << content.ReadString(section, lineKey(k), QString());
    return lines;
}

void writeLines(TIniContent &content, const QString &section, const QStringList &lines) {
    for (int k = 1; k <= lines.size(); ++k)
        content.WriteString(section, lineKey(k), lines[k - 1]);
}

bool hasLineBreak(const QString &text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

namespace Scripts {

const QStringList &standardNames() {
    static const QStringList names = {
        QStringLiteral("MOUNT USB DISC"),   QStringLiteral("MOUNT USB PART1"),
        QStringLiteral("MOUNT CF"),         QStringLiteral("MOUNT HDD"),
        QStringLiteral("UNMOUNT USB"),      QStringLiteral("UNMOUNT CF"),
        QStringLiteral("UNMOUNT HDD"),      QStringLiteral("FORMAT USB DISC"),
        QStringLiteral("FORMAT USB PART1"), QStringLiteral("FORMAT CF"),
        QStringLiteral("FORMAT HDD"),
    };
    return names;
}

// Names that differ only in case or in outer spaces count as one, so " mount cf" is the same as
// "MOUNT CF".
bool sameName(const QString &a, const QString &b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool isReserved(const QString &name) {
    if (sameName(name, UserScriptsSection))
        return true;
    const QStringList &standard = standardNames();
    return std::any_of(standard.begin(), standard.end(),
                       [&](const QString &other) { return sameName(name, other); });
}

// Judges the trimmed name and reports the first problem found: empty, then taken, then not
// storable. The caller still holds the untrimmed name.
NameProblem checkNewName(const QString &name, const QStringList &userScripts) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return NameProblem::Empty;
    if (isReserved(trimmed) ||
        std::any_of(userScripts.begin(), userScripts.end(),
                    [&](const QString &other) { return sameName(trimmed, other); }))
        return NameProblem::Taken;
    // A key name ends at "=" and a section name at "]"; ";" and "[" would
    // start a comment or a section line.
    if (hasLineBreak(trimmed) || trimmed.contains(QLatin1Char('=')) ||
        trimmed.contains(QLatin1Char(']')) || trimmed.startsWith(QLatin1Char(';')) ||
        trimmed.startsWith(QLatin1Char('[')))
        return NameProblem::NotStorable;
    return NameProblem::None;
}

QStringList editorLines(const QString &text) {
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line feed ends the last line and does not start another: "a\nb\n" gives two lines,
    // and a lone "\n" gives one empty line.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

// Ends every line with a line feed, the last one too, so that editorLines gives back the same
// list, even when its last line is empty.
QString editorText(const QStringList &lines) {
    if (lines.isEmpty())
        return QString();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace Scripts

// Holds a reference to the owner's pointer, not the file itself. The file may thus be opened or
// replaced later, but the pointer must outlive this object, and each method checks it anew.
ScriptsFile::ScriptsFile(const std::unique_ptr<TIniFile> &ini) : m_ini(ini) {}

int ScriptsFile::LoadStdScript(const QString &name, QStringList &lines) const {
    lines.clear();
    if (!m_ini)
        return 0;
    const TIniContent content = m_ini->Read();
    const int count = content.ReadInteger(name, linesKey, 0);
    lines = readLines(content, name, count);
    // Returns the count as stored, which can differ from the number of lines read when it was
    // edited by hand.
    return count;
}

int ScriptsFile::SaveStdScript(const QString &name, const QStringList &lines) {
    if (!m_ini)
        return 0;
    m_ini->Update([&](TIniContent &content) {
        // Erased first, since a script cut from 5 lines to 3 would otherwise keep Line4 and Line5.
        content.EraseSection(name);
        content.WriteInteger(name, linesKey, int(lines.size()));
        writeLines(content, name, lines);
    });
    return int(lines.size());
}

int ScriptsFile::AddUserScript(const QString &name, QStringList &names) {
    if (!m_ini)
        return 0;
    // Only an index entry with count 0 is written; the script gets its own section when it is
    // first saved with lines.
    m_ini->WriteInteger(Scripts::UserScriptsSection, name, 0);
    names << name;
    // The position of the new name in the list, which is also 0 when there is no file; in that
    // case the list is unchanged.
    return int(names.size()) - 1;
}

int ScriptsFile::DeleteUserScript(const QString &name, QStringList &names) {
    if (!m_ini)
        return 0;
    m_ini->Update([&](TIniContent &content) {
        // A hand-edited index can name a standard script or itself; their
        // sections are not the user script's to erase.
        if (!Scripts::isReserved(name))
            content.EraseSection(name);
        // The index entry goes even for a reserved name, so such an entry can still be removed
        // from the list.
        content.DeleteKey(Scripts::UserScriptsSection, name);
    });
    names.removeAll(name);
    return 1;
}

int ScriptsFile::LoadUserScript(const QString &name, QStringList &lines) const {
    lines.clear();
    if (!m_ini)
        return 0;
    const TIniContent content = m_ini->Read();
    // The count comes from the index and the lines from the script's own section; a name missing
    // from the index reads as empty.
    const int count = content.ReadInteger(Scripts::UserScriptsSection, name, 0);
    lines = readLines(content, name, count);
    return count;
}

int ScriptsFile::SaveUserScript(const QString &name, const QStringList &lines) {
    if (!m_ini)
        return 0;
    // Saving would erase the section of that name, so a reserved name from a hand-edited index is
    // stopped before the file is touched. The exception leaves the editor's text marked as
    // changed.
    if (Scripts::isReserved(name))
        throw EIniFileError(QStringLiteral("The user script \"%1\" is not stored: its name is that "
                                           "of a standard script or of the index of the file %2.")
                                .arg(name, m_ini->FileName()));
    m_ini->Update([&](TIniContent &content) {
        content.EraseSection(name);
        // The erase above does not reach the count, which lies in the index and is overwritten
        // here within the same update.
        content.WriteInteger(Scripts::UserScriptsSection, name, int(lines.size()));
        writeLines(content, name, lines);
    });
    return int(lines.size());
}

QStringList ScriptsFile::UserScriptNames() const {
    return m_ini ? m_ini->ReadSection(Scripts::UserScriptsSection) : QStringList();
}
