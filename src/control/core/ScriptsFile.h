#pragma once

// The scripts file: the standard scripts that mount, unmount and format the
// box's drives, and the user's own scripts with their index section.
//
// A standard script is a section of its name with "Lines" (the count) and
// Line1..Line<count>; a user script is a key of "UserScripts" (its name, its
// count as value) and, when it has lines, a section of its name with the line
// keys alone. Names are section names, compared as ini names are: without
// regard to case and to the blanks around them.

#include <QString>
#include <QStringList>
#include <memory>

class TIniFile;

namespace Scripts {

inline const QString UserScriptsSection = QStringLiteral("UserScripts");

// The eleven standard scripts, in the order the editor lists them.
const QStringList &standardNames();

// Same name as the file compares names.
bool sameName(const QString &a, const QString &b);

// A standard script's name or the index section's: a user script under it
// would overwrite that section.
bool isReserved(const QString &name);

enum class NameProblem { None, Empty, Taken, NotStorable };

// Whether a new user script may take the name: not empty, not reserved, not
// one of the user scripts already there, and one that reads back as written
// both as a key of the index and as a section name.
NameProblem checkNewName(const QString &name, const QStringList &userScripts);

// The lines of an editor's text: a line break ends a line, so a final one
// starts none, and an empty text has no lines. editorText is the reverse.
QStringList editorLines(const QString &text);
QString editorText(const QStringList &lines);

} // namespace Scripts

// The six operations on the scripts file. Each reads or writes the file when
// it runs; a save is one rewrite, so a save that fails leaves the file as it
// was. Without an ini object they return 0 and touch no file.
class ScriptsFile {
public:
    explicit ScriptsFile(const std::unique_ptr<TIniFile> &ini);

    // Fills lines with the standard script; returns its "Lines" value as read.
    // A missing line reads as an empty one, but a count beyond the keys the
    // section holds reads at most 1000 lines; a stored script of more lines
    // comes back whole.
    int LoadStdScript(const QString &name, QStringList &lines) const;
    // Replaces the standard script by lines; returns their number.
    int SaveStdScript(const QString &name, const QStringList &lines);
    // Adds an empty user script at the end of the index and of names; returns
    // its index in names.
    int AddUserScript(const QString &name, QStringList &names);
    // Removes the user script from the file and every entry of exactly that
    // name from names; returns 1.
    int DeleteUserScript(const QString &name, QStringList &names);
    // Fills lines with the user script; returns its count as the index holds
    // it, bounded in what it reads as the standard script's.
    int LoadUserScript(const QString &name, QStringList &lines) const;
    // Replaces the user script by lines, keeping its place in the index;
    // returns their number.
    int SaveUserScript(const QString &name, const QStringList &lines);

    // The user scripts' names in the order of the index.
    QStringList UserScriptNames() const;

private:
    const std::unique_ptr<TIniFile> &m_ini;
};
