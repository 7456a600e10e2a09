// The scripts file's operations against real files: the format's rules, the
// user-script index, and saves that fail part-way.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FileSizeLimit.h"
#include "IniFile.h"
#include "ScriptsFile.h"
#include "TestHelpers.h"

namespace {

// A standard script's section name. Some tests write the same name in lower case to check that
// lookups ignore case.
const QString mountCf = QStringLiteral("MOUNT CF");

// Googletest builds a new fixture for each test, so every test has its own folder and starts
// without a scripts file. Tests write raw bytes, call the script operations, then compare the
// returned counts and lists with the bytes left on disk.
class ScriptsFileTest : public ::testing::Test {
protected:
    // Declaration order matters: path is built from dir, ini from path, and scripts from ini.
    // Destruction runs in reverse, so the folder goes last.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("tavrelscript.ini"));
    // Creating the object makes no file yet. ScriptsFile receives this pointer itself by
    // reference, so it must be declared before scripts and outlive it.
    std::unique_ptr<TIniFile> ini = std::make_unique<TIniFile>(path);
    ScriptsFile scripts{ini};

    // A failed ASSERT leaves just this helper, not the calling test, which would run on with the
    // old file.
    void writeRaw(const QByteArray &bytes) { ASSERT_TRUE(writeFile(path, bytes)); }

    // Exact bytes let a test check section order, key order and CR LF line ends, which a parsed
    // read would hide.
    QByteArray readRaw() const { return readFile(path); }
};

// Lines are numbered from 1 like the LineN keys. Each has at least 53 characters, so 40 of them
// come to more than 2000 bytes.
QStringList numbered(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("echo line %1 of a script long enough to pass the limit").arg(i);
    return lines;
}

TEST_F(ScriptsFileTest, WithoutAFileEverythingIsEmptyAndTheFirstSaveCreatesIt) {
    // The old entry shows that a load empties the caller's list even when there is nothing to
    // read.
    QStringList lines{QStringLiteral("stale")};
    EXPECT_EQ(scripts.LoadStdScript(mountCf, lines), 0);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(scripts.UserScriptNames().isEmpty());
    // Loading must not create the file as a side effect; the save below does that.
    EXPECT_FALSE(QFile::exists(path));

    EXPECT_EQ(scripts.SaveStdScript(mountCf, {QStringLiteral("mount /dev/cf /media/cf")}), 1);
    EXPECT_EQ(readRaw(), QByteArray("[MOUNT CF]\r\nLines=1\r\nLine1=mount /dev/cf /media/cf\r\n"));
}

TEST_F(ScriptsFileTest, StandardScriptLoadsByItsCountWithoutRegardToCase) {
    // The sections cover a gap, a line past the count, a count that is no number, a negative count
    // and a count without lines.
    writeRaw("[mount cf]\r\nLines=3\r\nLine1=a\r\nline3=c\r\nLine4=beyond\r\n"
             "[MOUNT HDD]\r\nLines=x\r\nLine1=a\r\n"
             "[MOUNT USB DISC]\r\nLines=-2\r\nLine1=a\r\n"
             "[FORMAT CF]\r\nLines=2\r\n");
    QStringList lines;
    // Line2 is missing and reads as an empty string, so later lines keep their positions; Line4
    // lies past the count of 3 and is left out.
    EXPECT_EQ(scripts.LoadStdScript(mountCf, lines), 3);
    EXPECT_EQ(lines, QStringList({"a", "", "c"}));
    EXPECT_EQ(scripts.LoadStdScript(QStringLiteral("MOUNT HDD"), lines), 0);
    EXPECT_TRUE(lines.isEmpty());
    // The result is the stored count, not the list's size: -2 comes back unchanged while the list
    // is empty.
    EXPECT_EQ(scripts.LoadStdScript(QStringLiteral("MOUNT USB DISC"), lines), -2);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(scripts.LoadStdScript(QStringLiteral("FORMAT CF"), lines), 2);
    EXPECT_EQ(lines, QStringList({"", ""}));
}

// A hand-edited count does not make a load run without end: the missing lines
// read as empty ones up to a bound, and every stored line comes back.
TEST_F(ScriptsFileTest, AHugeCountReadsABoundedNumberOfLines) {
    // A standard script keeps its count under Lines in its own section, a user script as the value
    // of its key in [UserScripts]. Both paths need the bound.
    writeRaw("[MOUNT CF]\r\nLines=2147483647\r\nLine1=a\r\nLine3=c\r\n"
             "[UserScripts]\r\nBig=2000000000\r\n[Big]\r\nLine1=x\r\n");
    QStringList lines;
    // The count is returned in full although the list stops at 1000 entries, so a caller must not
    // use the result as an index limit for the list.
    EXPECT_EQ(scripts.LoadStdScript(mountCf, lines), 2147483647);
    ASSERT_EQ(lines.size(), 1000);
    EXPECT_EQ(lines.mid(0, 4), QStringList({"a", "", "c", ""}));
    EXPECT_EQ(scripts.LoadUserScript(QStringLiteral("Big"), lines), 2000000000);
    ASSERT_EQ(lines.size(), 1000);
    EXPECT_EQ(lines.first(), QStringLiteral("x"));

    // 1005 stored lines exceed the 1000 seen above, which shows that the bound does not cut off
    // lines that really exist.
    const QStringList stored = numbered(1005);
    scripts.SaveUserScript(QStringLiteral("Big"), stored);
    EXPECT_EQ(scripts.LoadUserScript(QStringLiteral("Big"), lines), 1005);
    EXPECT_EQ(lines, stored);
}

// A script of older Latin-1 text beside ones in UTF-8: each reads in its own
// encoding, and a save rewrites its own script and no byte of the others.
TEST_F(ScriptsFileTest, LatinOneScriptLeavesTheOthersTextAndBytesAlone) {
    const QByteArray latin1Script = "[MOUNT CF]\r\nLines=1\r\nLine1=echo Gr\xF6\xDF"
                                    "e\r\n";
    const QByteArray utf8Script = "[MOUNT HDD]\r\nLines=2\r\nLine1=echo \xC3\xA4\r\nLine2=ls\r\n";
    const QByteArray index = "[UserScripts]\r\nmine=1\r\n";
    writeRaw(latin1Script + utf8Script + index + "[mine]\r\nLine1=echo \xE4\r\n");

    QStringList lines;
    scripts.LoadStdScript(QStringLiteral("MOUNT HDD"), lines);
    EXPECT_EQ(lines, QStringList({QStringLiteral("echo ä"), "ls"}));
    scripts.LoadStdScript(mountCf, lines);
    EXPECT_EQ(lines, QStringList({QStringLiteral("echo Größe")}));
    scripts.LoadUserScript(QStringLiteral("mine"), lines);
    EXPECT_EQ(lines, QStringList({QStringLiteral("echo ä")}));

    scripts.SaveUserScript(QStringLiteral("mine"), {QStringLiteral("echo ü")});
    EXPECT_EQ(readRaw().toHex().toStdString(),
              (latin1Script + utf8Script + index + "[mine]\r\nLine1=echo \xC3\xBC\r\n")
                  .toHex()
                  .toStdString());
    scripts.SaveStdScript(QStringLiteral("MOUNT HDD"), {QStringLiteral("echo ä")});
    EXPECT_EQ(readRaw().toHex().toStdString(),
              (latin1Script + index + "[mine]\r\nLine1=echo \xC3\xBC\r\n" +
               "[MOUNT HDD]\r\nLines=1\r\nLine1=echo \xC3\xA4\r\n")
                  .toHex()
                  .toStdString());
}

// The longest scripts come back whole and in order, whatever the order of
// their keys (a missing line stays an empty one).
TEST_F(ScriptsFileTest, AScriptOfFiftyThousandLinesReadsWhole) {
    const QStringList stored = numbered(50000);
    EXPECT_EQ(scripts.SaveStdScript(mountCf, stored), 50000);
    scripts.SaveUserScript(QStringLiteral("long"), stored);
    QStringList lines;
    EXPECT_EQ(scripts.LoadStdScript(mountCf, lines), 50000);
    EXPECT_EQ(lines, stored);
    EXPECT_EQ(scripts.LoadUserScript(QStringLiteral("long"), lines), 50000);
    EXPECT_EQ(lines, stored);

    // Edited by hand: the keys in reverse order, the first line left out.
    QByteArray file = "[MOUNT HDD]\r\nLines=50000\r\n";
    for (int k = 50000; k >= 2; --k)
        file += "Line" + QByteArray::number(k) + "=" + stored[k - 1].toUtf8() + "\r\n";
    writeRaw(file);
    EXPECT_EQ(scripts.LoadStdScript(QStringLiteral("MOUNT HDD"), lines), 50000);
    ASSERT_EQ(lines.size(), 50000);
    EXPECT_EQ(lines.first(), QString());
    EXPECT_EQ(lines.mid(1), stored.mid(1));
}

TEST_F(ScriptsFileTest, StandardSaveReplacesTheWholeSectionAtTheEndOfTheFile) {
    // Five old lines against two new ones: a save that overwrote keys in place would leave Line3
    // to Line5 behind.
    writeRaw("[MOUNT CF]\r\nLines=5\r\nLine1=1\r\nLine2=2\r\nLine3=3\r\nLine4=4\r\nLine5=5\r\n"
             "[MOUNT HDD]\r\nLines=0\r\n");
    // The lower-case name finds the old section, and the new header takes the caller's spelling.
    EXPECT_EQ(scripts.SaveStdScript(QStringLiteral("mount cf"), {"x", "y"}), 2);
    EXPECT_EQ(readRaw(), QByteArray("[MOUNT HDD]\r\nLines=0\r\n"
                                    "[mount cf]\r\nLines=2\r\nLine1=x\r\nLine2=y\r\n"));
    // An empty standard script keeps its section with Lines=0, unlike an empty user script, whose
    // section disappears.
    EXPECT_EQ(scripts.SaveStdScript(QStringLiteral("MOUNT HDD"), {}), 0);
    EXPECT_EQ(readRaw(), QByteArray("[mount cf]\r\nLines=2\r\nLine1=x\r\nLine2=y\r\n"
                                    "[MOUNT HDD]\r\nLines=0\r\n"));
}

TEST_F(ScriptsFileTest, UserScriptsKeepTheirPlaceInTheIndex) {
    writeRaw("[UserScripts]\r\nfirst=1\r\n[first]\r\nLine1=ls\r\n");
    QStringList names = scripts.UserScriptNames();
    EXPECT_EQ(names, QStringList({"first"}));

    // Adding also appends the name to the caller's list, so the list need not be read again.
    EXPECT_EQ(scripts.AddUserScript(QStringLiteral("second"), names), 1);
    EXPECT_EQ(names, QStringList({"first", "second"}));
    EXPECT_EQ(scripts.SaveUserScript(QStringLiteral("second"), {"pwd", "df"}), 2);
    // Saving no lines removes [first] but keeps its index entry with the value 0, so the script is
    // still listed.
    EXPECT_EQ(scripts.SaveUserScript(QStringLiteral("first"), {}), 0);
    // The value of first is replaced in place, so it stays ahead of second. The list order users
    // see comes from this index order.
    EXPECT_EQ(readRaw(), QByteArray("[UserScripts]\r\nfirst=0\r\nsecond=2\r\n"
                                    "[second]\r\nLine1=pwd\r\nLine2=df\r\n"));
    EXPECT_EQ(scripts.UserScriptNames(), QStringList({"first", "second"}));

    QStringList lines;
    EXPECT_EQ(scripts.LoadUserScript(QStringLiteral("SECOND"), lines), 2);
    EXPECT_EQ(lines, QStringList({"pwd", "df"}));
    EXPECT_EQ(scripts.LoadUserScript(QStringLiteral("missing"), lines), 0);
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(ScriptsFileTest, DeleteRemovesSectionKeyAndEveryEntryOfExactlyThatName) {
    writeRaw("[UserScripts]\r\nold=1\r\nkeep=1\r\n[old]\r\nLine1=rm x\r\n[keep]\r\nLine1=ls\r\n");
    // The list holds the name twice and once in capitals. List entries are compared exactly, so
    // both "old" entries go and "OLD" stays.
    QStringList names{"old", "keep", "old", "OLD"};
    EXPECT_EQ(scripts.DeleteUserScript(QStringLiteral("old"), names), 1);
    EXPECT_EQ(names, QStringList({"keep", "OLD"}));
    EXPECT_EQ(readRaw(), QByteArray("[UserScripts]\r\nkeep=1\r\n[keep]\r\nLine1=ls\r\n"));
}

// A hand-edited index can name a standard script or the index itself; the
// user-script operations must not erase or overwrite those sections.
TEST_F(ScriptsFileTest, ReservedNamesInTheIndexLeaveTheirSectionsAlone) {
    // The index names differ in case from the real sections, so a guard that compared exact
    // spelling would miss them.
    const QByteArray before = "[UserScripts]\r\nmount cf=1\r\nuserscripts=0\r\n"
                              "[MOUNT CF]\r\nLines=1\r\nLine1=mount /dev/cf\r\n";
    writeRaw(before);
    QStringList lines;
    // Loading is still allowed: the count 1 comes from the index and the line from the standard
    // script's section.
    EXPECT_EQ(scripts.LoadUserScript(QStringLiteral("mount cf"), lines), 1);
    EXPECT_EQ(lines, QStringList({"mount /dev/cf"}));
    EXPECT_THROW(scripts.SaveUserScript(QStringLiteral("mount cf"), {"x"}), EIniFileError);
    EXPECT_THROW(scripts.SaveUserScript(QStringLiteral("userscripts"), {"x"}), EIniFileError);
    // Both refusals come before any write, so even the index counts are unchanged.
    EXPECT_EQ(readRaw(), before);

    QStringList names = scripts.UserScriptNames();
    // Deleting a reserved name drops its index key and list entry but leaves the section it names.
    scripts.DeleteUserScript(QStringLiteral("mount cf"), names);
    scripts.DeleteUserScript(QStringLiteral("userscripts"), names);
    EXPECT_TRUE(names.isEmpty());
    // The [UserScripts] header remains with no keys; deleting "userscripts" as a section would
    // have removed it.
    EXPECT_EQ(readRaw(),
              QByteArray("[UserScripts]\r\n[MOUNT CF]\r\nLines=1\r\nLine1=mount /dev/cf\r\n"));
}

TEST_F(ScriptsFileTest, ASaveThatFailsPartWayLeavesTheFileAsItWas) {
    writeRaw("[UserScripts]\r\nmine=2\r\n[mine]\r\nLine1=a\r\nLine2=b\r\n"
             "[MOUNT CF]\r\nLines=2\r\nLine1=a\r\nLine2=b\r\n");
    // Taken before the limit applies, both to size the limit and to compare with afterwards.
    const QByteArray before = readRaw();
    {
        // Room for the count and the first lines, not for the whole script.
        const FileSizeLimit limit(rlim_t(before.size() + 200));
        // The limit leaves 200 bytes of room, while 40 lines need over 2000, so the write fails
        // after it has begun.
        EXPECT_THROW(scripts.SaveStdScript(mountCf, numbered(40)), EIniFileError);
        EXPECT_THROW(scripts.SaveUserScript(QStringLiteral("mine"), numbered(40)), EIniFileError);
    }
    EXPECT_EQ(readRaw(), before);
    // Hidden files are listed too, so a temporary file left by a failed save would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"tavrelscript.ini"}));

    // A script line holding "]" or "=" is fine; a name that cannot be a
    // section fails before anything is written.
    EXPECT_THROW(scripts.SaveUserScript(QStringLiteral("a]b"), {"x"}), EIniFileError);
    EXPECT_EQ(readRaw(), before);
    // The same object saves normally after the failures. The lines are stored as values, for
    // example Line2=a=b, and must come back whole.
    EXPECT_EQ(scripts.SaveUserScript(QStringLiteral("mine"), {"[x]", "a=b"}), 2);
    QStringList lines;
    scripts.LoadUserScript(QStringLiteral("mine"), lines);
    EXPECT_EQ(lines, QStringList({"[x]", "a=b"}));
}

TEST_F(ScriptsFileTest, AFolderThatCannotBeWrittenRaisesTheErrorAndWritesNothing) {
    // The parent folders do not exist, so a save has nowhere to put the file.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/tavrelscript.ini"));
    auto elsewhere = std::make_unique<TIniFile>(missing);
    ScriptsFile unwritable(elsewhere);
    QStringList names;
    EXPECT_THROW(unwritable.SaveStdScript(mountCf, {"x"}), EIniFileError);
    // The caller's list must stay unchanged when the write throws, or it would show a script the
    // file does not hold.
    EXPECT_THROW(unwritable.AddUserScript(QStringLiteral("new"), names), EIniFileError);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(ScriptsFileTest, WithoutTheIniObjectNothingIsTouched) {
    // ScriptsFile refers to this empty pointer, so it has to stay alive as long as absent is used.
    std::unique_ptr<TIniFile> none;
    ScriptsFile absent(none);
    QStringList lines{QStringLiteral("stale")};
    QStringList names;
    EXPECT_EQ(absent.LoadStdScript(mountCf, lines), 0);
    EXPECT_TRUE(lines.isEmpty());
    // Without an ini object a save returns 0 and does not throw, so callers cannot rely on an
    // exception to notice it.
    EXPECT_EQ(absent.SaveStdScript(mountCf, {"x"}), 0);
    EXPECT_EQ(absent.AddUserScript(QStringLiteral("x"), names), 0);
    EXPECT_EQ(absent.SaveUserScript(QStringLiteral("x"), {"x"}), 0);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(ScriptNames, NewNameIsCheckedAsTheFileComparesNames) {
    // "Backup" is the one existing user script; the "backup" case below must clash with it despite
    // the different case.
    const QStringList user{QStringLiteral("Backup")};
    const std::pair<const char *, Scripts::NameProblem> cases[] = {
        {"", Scripts::NameProblem::Empty},
        {"   ", Scripts::NameProblem::Empty},
        {"MOUNT CF", Scripts::NameProblem::Taken},
        {" format usb part1 ", Scripts::NameProblem::Taken},
        {"UserScripts", Scripts::NameProblem::Taken},
        {"USERSCRIPTS", Scripts::NameProblem::Taken},
        {"backup", Scripts::NameProblem::Taken},
        {"a=b", Scripts::NameProblem::NotStorable},
        {"a]b", Scripts::NameProblem::NotStorable},
        {";note", Scripts::NameProblem::NotStorable},
        {"[x", Scripts::NameProblem::NotStorable},
        {"two\nlines", Scripts::NameProblem::NotStorable},
        {"MOUNT CF 2", Scripts::NameProblem::None},
        {"Backup [old]", Scripts::NameProblem::NotStorable},
        {"Restart Enigma", Scripts::NameProblem::None},
    };
    // Names are trimmed before the comparison, so " format usb part1 " is taken, but they are
    // compared whole, so "MOUNT CF 2" is free. The name is printed when a case fails.
    for (const auto &[name, problem] : cases)
        EXPECT_EQ(Scripts::checkNewName(QString::fromUtf8(name), user), problem) << name;
}

TEST(ScriptNames, EditorTextAndLinesRoundTrip) {
    // Each line ends with a line break, which keeps no lines ("") apart from one empty line
    // ("\n").
    const std::pair<const char *, QStringList> cases[] = {
        {"", {}}, {"\n", {""}}, {"a\nb\n", {"a", "b"}}, {"a\n\n", {"a", ""}}, {"\n\n", {"", ""}},
    };
    for (const auto &[text, lines] : cases) {
        // Both directions are checked with the same pair, so opening and saving a script unchanged
        // neither adds nor drops an empty line.
        EXPECT_EQ(Scripts::editorText(lines), QString::fromUtf8(text));
        EXPECT_EQ(Scripts::editorLines(QString::fromUtf8(text)), lines) << text;
    }
    // What a user types: the last line needs no line break; CR LF counts as one.
    EXPECT_EQ(Scripts::editorLines(QStringLiteral("a\r\nb")), QStringList({"a", "b"}));
}

} // namespace
