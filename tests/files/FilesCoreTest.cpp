/*
 * Checks the helpers behind an FTP file view: parsing and ordering listing lines, wording sizes
 * and progress, splitting large uploads, masking the log, building local paths and bounding a
 * listing's bytes. Most tests run a table of inputs through one helper and compare the result, so
 * a new case is usually a new row. The tests use no fixture and build their own data, so they can
 * run in any order. Inside the progress label and split tests the order of calls matters, because
 * earlier calls change the state that later ones rely on.
 */
#include "FtpLog.h"
#include "ListingBounds.h"
#include "LocalNames.h"
#include "ProgressLabel.h"
#include "RemoteEntry.h"
#include "SizeDisplay.h"
#include "SplitParts.h"

#include <QStringList>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// A listing line in the box's columns: size field right-aligned at 34..41.
QString boxLine(const char *mode, const char *size, const char *name,
                const char *date = "Dec 21 13:07", const char *owner = "root") {
    // The fixed parts add up to 56 characters before the name: the mode fills 0..9, the owner
    // 16..23, the size 34..41 and a twelve-character date 43..54. The widths are minimums, so a
    // size of ten digits such as 1073808100 is not cut but pushes the date and name two columns to
    // the right.
    return QString::asprintf("%s    1 %-8s root     %8s %s %s", mode, owner, size, date, name);
}

struct LineCase {
    const char *label;
    QString line;
    QString name;
    RemoteKind kind;
    qint64 size;
    // The three octal digits read as a decimal number: rwxr-xr-x gives 7, 5 and 5 and is stored as
    // 755, not as 0755. A leading zero digit disappears, so ---r--r-- is 44.
    int permissions;
};

// Parses every line of the table and compares each field.
void expectRows(const std::vector<LineCase> &cases) {
    for (const LineCase &c : cases) {
        // Names the row in each failure message. The checks below use EXPECT, so one wrong field
        // hides neither the other fields nor the later rows.
        SCOPED_TRACE(c.label);
        const RemoteEntry entry = parseListingLine(c.line);
        EXPECT_EQ(entry.name, c.name);
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(entry.size, c.size);
        EXPECT_EQ(entry.permissions, c.permissions);
    }
}

// Text around one stand-in for a byte that was not UTF-8.
QString withByte(const char *before, char16_t surrogate, const char *after) {
    // A surrogate without its partner has no valid UTF-8 form, so it cannot be part of the
    // literals and is put between the two decoded halves as a QChar.
    return QString::fromUtf8(before) + QChar(surrogate) + QString::fromUtf8(after);
}

} // namespace

TEST(RemoteEntryTest, ParsesListingLines) {
    // Besides plain rows, the table fixes the edges. The name ends at " -> " for a file as well as
    // for a link. A digit run too large for 64 bits gives the largest qint64 instead of wrapping.
    // A line without an entry gives an empty name and size 0, and mode letters that are missing
    // count as not set: "-rw-r" yields 6, 4 and 0, hence 640.
    const std::vector<LineCase> cases = {
        {"folder", boxLine("drwxr-xr-x", "0", "hdd"), "hdd", RemoteKind::Folder, 0, 755},
        {"file", boxLine("-rw-r--r--", "1234567", "a.ts"), "a.ts", RemoteKind::File, 1234567, 644},
        {"link", boxLine("lrwxrwxrwx", "8", "var -> /mnt/var"), "var", RemoteKind::Link, 8, 777},
        {"750", boxLine("drwxr-x---", "0", "x"), "x", RemoteKind::Folder, 0, 750},
        {"044", boxLine("----r--r--", "5", "y"), "y", RemoteKind::File, 5, 44},
        {"sticky", boxLine("drwxrwxrwt", "0", "tmp"), "tmp", RemoteKind::Folder, 0, 777},
        {"setuid", boxLine("-rwsr-xr-x", "9", "su"), "su", RemoteKind::File, 9, 755},
        {"none", boxLine("----------", "9", "z"), "z", RemoteKind::File, 9, 0},
        {"nine digits", boxLine("-rw-r--r--", "1073808100", "movie.ts"), "movie.ts",
         RemoteKind::File, 1073808100, 644},
        {"beyond 32 bit", boxLine("-rw-r--r--", "5000000000", "big.ts"), "big.ts", RemoteKind::File,
         5000000000LL, 644},
        {"year instead of time, numeric ids",
         boxLine("-rw-r--r--", "4096", "old.txt", "Mar 05  2019", "1000"), "old.txt",
         RemoteKind::File, 4096, 644},
        {"blank in name", boxLine("-rw-r--r--", "1", "my file.txt"), "my file.txt",
         RemoteKind::File, 1, 644},
        {"arrow inside a file name", boxLine("-rw-r--r--", "1", "a -> b"), "a", RemoteKind::File, 1,
         644},
        {"eight digits one column early",
         QStringLiteral("-rw-r--r--   1 owner    group    12345678 Dec 21 13:07 f"), "f",
         RemoteKind::File, 12345678, 644},
        {"digit run from column 11 beyond 64 bits",
         QStringLiteral("-rw-r--r-- ") + QString(40, QLatin1Char('9')) +
             QStringLiteral(" Dec 21 13:07 f"),
         "f", RemoteKind::File, std::numeric_limits<qint64>::max(), 644},
        {"total line", QStringLiteral("total 12"), "", RemoteKind::File, 0, 0},
        {"short line", QStringLiteral("-rw-r"), "", RemoteKind::File, 0, 640},
        {"empty line", QString(), "", RemoteKind::File, 0, 0},
        {"vsftpd folder",
         QStringLiteral("drwxr-xr-x    2 0        0            4096 Jan 01  2020 etc"), "etc",
         RemoteKind::Folder, 4096, 755},
    };
    expectRows(cases);
}

// The execute letters that also carry the set-user-ID, set-group-ID and
// sticky bits: in lower case with execute, in upper case without.
TEST(RemoteEntryTest, ReadsTheSpecialBitsBesideTheDigits) {
    // The special bits form a digit of their own: 4 for set-user-ID, 2 for set-group-ID and 1 for
    // sticky, added together. So -rwsr-sr-t gives 4 + 2 + 1 = 7 beside its 755.
    struct ModeCase {
        const char *letters;
        int permissions;
        int specialBits;
    };
    // A letter counts only in its own execute position. In -rwtr-tr-s the t stands in the user and
    // group places and the s in the last one, so the row expects neither execute nor a special
    // bit: 644 and 0. An l in the group place means the same as S there, set-group-ID without
    // execute.
    const std::vector<ModeCase> cases = {
        {"-rwsr-xr-x", 755, 4}, {"-rwSr--r--", 644, 4}, {"-rwxr-sr-x", 755, 2},
        {"-rw-r-Sr--", 644, 2}, {"-rw-r-lr--", 644, 2}, {"drwxrwxrwt", 777, 1},
        {"drwxrwxrwT", 776, 1}, {"-rwsr-sr-t", 755, 7}, {"-rwxr-xr-x", 755, 0},
        {"-rwtr-tr-s", 644, 0},
    };
    for (const ModeCase &c : cases) {
        const RemoteEntry entry = parseListingLine(boxLine(c.letters, "9", "f"));
        EXPECT_EQ(entry.permissions, c.permissions) << c.letters;
        EXPECT_EQ(entry.specialBits, c.specialBits) << c.letters;
    }
}

// Lines as other FTP servers and ls write them, each with the name and size of
// the file itself.
TEST(RemoteEntryTest, ReadsOtherServersLayoutsByFields) {
    // Device nodes are expected as File too. Their lines carry a pair of numbers such as "1, 3"
    // where the size would be, and neither number may be taken for it, so the size is 0.
    const RemoteKind File = RemoteKind::File;
    const RemoteKind Folder = RemoteKind::Folder;
    // Many rows exist because a field can be read in two ways. In "jan 20 2019 Jul 26 20:10 x" the
    // first three words look like a date, yet 2019 is the size. In "Jun  7  2005 21:22" nothing
    // follows the time, so it is the name, while in "Jun 07 2005 21:22 notes.txt" it belongs to
    // the date. After a time one blank separates the name and further blanks belong to it; after
    // an ISO date without a time the padding blank is dropped as well.
    expectRows({
        // GNU ls -l: columns only as wide as the folder needs.
        {"GNU ls", "-rw-r--r-- 1 alice staff 1234 Jun  7 21:22 notes.txt", "notes.txt", File, 1234,
         644},
        {"GNU ls, old file", "drwxr-xr-x 2 alice staff 4096 Jun  7  2005 old", "old", Folder, 4096,
         755},
        {"GNU ls long-iso", "-rw-r--r-- 1 alice staff 1234 2005-06-07 21:22 notes.txt", "notes.txt",
         File, 1234, 644},
        {"GNU ls full-iso",
         "-rw-r--r-- 1 alice staff 1234 2005-06-07 21:22:33.123456789 +0200 notes.txt", "notes.txt",
         File, 1234, 644},
        {"GNU ls iso, recent", "-rw-r--r-- 1 alice staff 1234 06-07 21:22 notes.txt", "notes.txt",
         File, 1234, 644},
        {"GNU ls iso, old: the date padded by a blank",
         "-rw-r--r-- 1 alice staff 1234 2005-06-07  notes.txt", "notes.txt", File, 1234, 644},
        {"ls, numeric date", "-rw-r--r-- 1 alice staff 1234 07.06.2005 21:22 notes.txt",
         "notes.txt", File, 1234, 644},
        {"ls, US numeric date", "-rw-r--r-- 1 alice staff 1234 06/07/2005 21:22 notes.txt",
         "notes.txt", File, 1234, 644},
        {"GNU ls -ln", "-rw-r--r-- 1 1000 1000 1234 Jun  7 21:22 notes.txt", "notes.txt", File,
         1234, 644},
        {"GNU ls -ln, size like a year", "-rw-r--r-- 1 1000 1000 2019 Jun  7 21:22 n", "n", File,
         2019, 644},
        {"GNU ls -o, no group", "-rw-r--r-- 1 alice 1234 Jun  7 21:22 notes.txt", "notes.txt", File,
         1234, 644},
        {"GNU ls, device", "crw-rw-rw- 1 root root 1, 3 Jun  7 21:22 null", "null", File, 0, 666},
        {"GNU ls, device aligned", "brw-rw----  1 root disk   8,   0 Jun  7 21:22 sda", "sda", File,
         0, 660},
        {"GNU ls, ACL", "-rw-r--r--+ 1 alice staff 1234 Jun  7 21:22 acl.txt", "acl.txt", File,
         1234, 644},
        {"GNU ls, SELinux context", "drwxr-xr-x. 2 root root 4096 Jun  7 21:22 selinux", "selinux",
         Folder, 4096, 755},
        {"macOS ls, extended attributes", "-rw-r--r--@ 1 alice staff 1234 Jun  7 21:22 mac.txt",
         "mac.txt", File, 1234, 644},
        {"GNU ls de_DE", "-rw-r--r-- 1 alice staff 1234 26. Jul 20:10 notiz.txt", "notiz.txt", File,
         1234, 644},
        {"GNU ls de_DE, old", "-rw-r--r-- 1 alice staff 1234  7. Mär  2005 alt", "alt", File, 1234,
         644},
        {"German, full month", "-rw-r--r-- 1 alice staff 1234 26. Juli, 20:10 notiz.txt",
         "notiz.txt", File, 1234, 644},
        {"GNU ls nl_NL", "-rw-r--r-- 1 alice staff 1234 26 jul 20:10 notitie.txt", "notitie.txt",
         File, 1234, 644},
        {"GNU ls nl_NL, old", "-rw-r--r-- 1 alice staff 1234 26 mrt  2005 oud", "oud", File, 1234,
         644},
        {"GNU ls fr_FR", "-rw-r--r-- 1 alice staff 1234 26 juil. 20:10 note.txt", "note.txt", File,
         1234, 644},
        {"GNU ls fr_FR, padded month", "-rw-r--r-- 1 alice staff 1234  7 mai    2005 vieux",
         "vieux", File, 1234, 644},
        {"GNU ls ja_JP", "-rw-r--r-- 1 alice staff 1234  7月 26 20:10 memo.txt", "memo.txt", File,
         1234, 644},
        // BusyBox ls -l.
        {"BusyBox ls", "-rw-r--r--    1 root     root          1234 Jun  7 21:22 notes.txt",
         "notes.txt", File, 1234, 644},
        {"BusyBox ls, device", "crw-rw-rw-    1 root     root        1,   3 Jun  7 21:22 null",
         "null", File, 0, 666},
        {"BusyBox ls -e, full date",
         "-rw-r--r--    1 root     root          1234 Sun Jun  7 21:22:00 2005 notes.txt",
         "notes.txt", File, 1234, 644},
        // FTP servers.
        {"vsftpd", "-rw-r--r--    1 1000     1000         1234 Jun 07 21:22 notes.txt", "notes.txt",
         File, 1234, 644},
        {"vsftpd, long owner name",
         "-rw-r--r--    1 averyverylongname users        1234 Jun 07  2005 notes.txt", "notes.txt",
         File, 1234, 644},
        {"ProFTPD", "-rw-r--r--   1 ftp      ftp          1234 Jun  7 21:22 notes.txt", "notes.txt",
         File, 1234, 644},
        {"ProFTPD, long group name",
         "-rw-r--r--   1 alice    developers-all 1234 Jun  7 21:22 notes.txt", "notes.txt", File,
         1234, 644},
        {"Pure-FTPd", "-rw-r--r--    1 1000       1000             1234 Jun  7 21:22 notes.txt",
         "notes.txt", File, 1234, 644},
        {"Pure-FTPd, group name filling its column",
         "-rw-r--r--    1 alice      developers       1234 Jun  7 21:22 notes.txt", "notes.txt",
         File, 1234, 644},
        {"pyftpdlib", "-rw-r--r--   1 alice    staff        1234 Jun 07  2005 notes.txt",
         "notes.txt", File, 1234, 644},
        {"long owner name, box columns otherwise",
         "-rw-r--r--    1 someverylongownername root 123 Dec 21 13:07 x", "x", File, 123, 644},
        {"compact, year", "-rw-r--r-- 1 ftp ftp 1234 Jun 07 2005 notes.txt", "notes.txt", File,
         1234, 644},
        {"year and time together", "-rw-r--r-- 1 ftp ftp 1234 Jun 07 2005 21:22 notes.txt",
         "notes.txt", File, 1234, 644},
        // Names.
        {"blanks in a name", "-rw-r--r-- 1 alice staff 5 2005-06-07 21:22   lead  inner trail  ",
         "  lead  inner trail  ", File, 5, 644},
        {"folder named like a year", "drwxr-xr-x 2 alice staff 4096 Jun  7 21:22 2005", "2005",
         Folder, 4096, 755},
        {"file named like a time", "-rw-r--r-- 1 alice staff 1234 Jun  7  2005 21:22", "21:22",
         File, 1234, 644},
        {"file named like a time, iso", "-rw-r--r-- 1 alice staff 1234 2005-06-07  21:22", "21:22",
         File, 1234, 644},
        {"name starting with a year", "-rw-r--r-- 1 alice staff 9 Jun  7 21:22 2005 report",
         "2005 report", File, 9, 644},
        {"link, iso date", "lrwxrwxrwx 1 root root 10 2005-06-07 21:22 media -> /mnt/media",
         "media", RemoteKind::Link, 10, 777},
        {"owner and group that read as a date", "-rw-r--r-- 1 jan 20 2019 Jul 26 20:10 x", "x",
         File, 2019, 644},
        {"byte that was not UTF-8",
         withByte("-rw-r--r-- 1 alice staff 5 2005-06-07 21:22 caf", 0xDCE9, ".ts"),
         withByte("caf", 0xDCE9, ".ts"), File, 5, 644},
        {"byte that was not UTF-8, box columns",
         withByte("-rw-r--r--    1 root     root            5 Dec 21 13:07 caf", 0xDCE9, ".ts"),
         withByte("caf", 0xDCE9, ".ts"), File, 5, 644},
    });
}

TEST(RemoteEntryTest, ReadsOnlyTheFirst511Characters) {
    // Long enough to pass the limit whatever the exact width of the columns in front: the line has
    // 56 + 600 = 656 characters.
    const QString name(600, QLatin1Char('n'));
    const QString line = boxLine("-rw-r--r--", "1", qPrintable(name));
    // The name starts at column 56, so 511 - 56 = 455 of its characters remain. The rest is
    // dropped without an error, and the other fields are not affected.
    EXPECT_EQ(parseListingLine(line).name, QString(511 - 56, QLatin1Char('n')));
}

TEST(RemoteEntryTest, SortsFoldersLinksFilesEachByNameFoldingOnlyAsciiLetters) {
    struct Row {
        RemoteKind kind;
        QString name;
    };
    std::vector<Row> rows = {
        {RemoteKind::File, "b.ts"},  {RemoteKind::Link, "Var"},    {RemoteKind::Folder, "tmp"},
        {RemoteKind::File, "A.ts"},  {RemoteKind::Folder, "Hdd"},  {RemoteKind::Link, "bin"},
        {RemoteKind::File, "a"},     {RemoteKind::Folder, "hdd2"}, {RemoteKind::File, "_x"},
        {RemoteKind::File, "Ärger"},
    };
    // The comparison gives a negative, zero or positive number. std::sort needs a strict order, so
    // equal entries must yield false; "<= 0" would break that requirement. The kind decides first,
    // which is why the link "bin" comes after the folder "tmp".
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return compareRemoteEntries(a.kind, a.name, b.kind, b.name) < 0;
    });
    QStringList names;
    for (const Row &row : rows)
        names << row.name;
    // Letters compare as capitals, so "_" comes after them; "Ä" is not folded.
    EXPECT_EQ(names.join(' '), "Hdd hdd2 tmp bin Var a A.ts b.ts _x Ärger");
    // Names that differ only in ASCII case compare as equal, so std::sort may leave such a pair in
    // either order. The rows above hold no such pair, which keeps the expected text definite.
    EXPECT_EQ(compareRemoteNames("ABC", "abc"), 0);
    EXPECT_LT(compareRemoteNames("ab", "ABC"), 0);
    EXPECT_NE(compareRemoteNames("ä", "Ä"), 0);
}

TEST(SizeDisplayTest, ChoosesTheUnitByStrictThresholds) {
    // The locales are given explicitly so that the separators do not depend on the settings of the
    // machine running the test.
    const SizeFormatter english(QLocale(QLocale::English, QLocale::UnitedStates));
    const SizeFormatter german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(english.size(0), "0 Byte");
    // A unit starts only above its threshold: 1000 is still shown in Byte and 1001 is the first
    // value in KByte, and likewise 1000000 and 1000001 for MByte. Byte has no decimals, KByte has
    // one and the larger units have two.
    EXPECT_EQ(english.size(1000), "1,000 Byte");
    EXPECT_EQ(english.size(1001), "1.0 KByte");
    EXPECT_EQ(english.size(1050), "1.1 KByte");
    EXPECT_EQ(english.size(1000000), "1,000.0 KByte");
    EXPECT_EQ(english.size(1000001), "1.00 MByte");
    EXPECT_EQ(english.size(3000000000LL), "3,000.00 MByte");
    // GByte is used only when the caller asks for it; otherwise MByte is the last unit and its
    // number keeps growing, as in the line before. With UpToGiga the same holds for GByte.
    EXPECT_EQ(english.size(3000000000LL, SizeSteps::UpToGiga), "3.00 GByte");
    EXPECT_EQ(english.size(1000000000LL, SizeSteps::UpToGiga), "1,000.00 MByte");
    EXPECT_EQ(english.size(5000000000000LL, SizeSteps::UpToGiga), "5,000.00 GByte");
    EXPECT_EQ(german.size(1234567), "1,23 MByte");
    EXPECT_EQ(german.size(1234567890123LL), "1.234.567,89 MByte");
    EXPECT_EQ(english.byteCount(1234567), "1,234,567");
    EXPECT_EQ(english.byteCount(999), "999");
    EXPECT_EQ(german.byteCount(6000000000LL), "6.000.000.000");
}

TEST(SizeDisplayTest, ProgressTextScalesBothCountsByTheTotalsUnit) {
    const SizeFormatter english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(english.progress("movie.ts", 536870912, 1073808100),
              "movie.ts : 536.87 / 1,073.81 MByte");
    // The total of 5000 selects KByte and its single decimal, so 999 bytes appear as 1.0 rather
    // than as "999 Byte". A total of 0 selects Byte, even when the count is larger, as the next
    // check shows.
    EXPECT_EQ(english.progress("a", 999, 5000), "a : 1.0 / 5.0 KByte");
    EXPECT_EQ(english.progress("a", 4096, 0), "a : 4,096 / 0 Byte");
    EXPECT_EQ(english.progress("a", 1, 5000000000LL), "a : 0.00 / 5,000.00 MByte");
    // 1.005 has no exact double, and the nearest one lies slightly below it, so rounding that
    // double to two decimals would give 1.00. The expected 1.01 requires a half to round up.
    EXPECT_EQ(english.progress("a", 1005000, 2000000), "a : 1.01 / 2.00 MByte");
    // With a total in MByte one shown step is 0.01 MByte, or 10000 bytes. 995000 and 1004999 both
    // round to 1.00 and share a step, while 1005000 rounds to 1.01 and begins the next one. The
    // step must change exactly where the text does, or a label that relies on it would miss an
    // update.
    EXPECT_EQ(SizeFormatter::progressShownSteps(1004999, 2000000),
              SizeFormatter::progressShownSteps(995000, 2000000));
    EXPECT_NE(SizeFormatter::progressShownSteps(1005000, 2000000),
              SizeFormatter::progressShownSteps(1004999, 2000000));
}

TEST(SizeDisplayTest, ProgressBarCountsInTwoByteUnitsAndKeepsLargeTotalsInRange) {
    EXPECT_EQ(progressBarValue(1001, 3000000000ULL), 500);
    // 4294967295 halved is 2147483647, the largest int, so this is the last total that fits in
    // units of two bytes.
    EXPECT_EQ(progressUnit(4294967295ULL), 2u);
    const quint64 huge = 5000000000ULL;
    // 5000000000 / 2 would still exceed an int, so the unit doubles to 4 and the bar ends at
    // 1250000000. Value and maximum must use the unit of the same total, or the bar would not end
    // at its maximum.
    EXPECT_EQ(progressUnit(huge), 4u);
    EXPECT_LE(progressBarValue(huge, huge), std::numeric_limits<int>::max());
    EXPECT_EQ(progressBarValue(huge, huge), int(huge / 4));
}

TEST(SizeDisplayTest, BarMovesInThousandthsAndOntoItsEnds) {
    EXPECT_FALSE(barStepDue(500, 500, 1000000));
    // A thousandth of 1000000 is 1000: moving from 500 to 1499 is 999 and too little, moving to
    // 1500 is enough. Reaching the maximum or 0 counts however small the move is, so the bar
    // cannot stop just short of an end.
    EXPECT_FALSE(barStepDue(500, 1499, 1000000));
    EXPECT_TRUE(barStepDue(500, 1500, 1000000));
    EXPECT_TRUE(barStepDue(999999, 1000000, 1000000));
    EXPECT_TRUE(barStepDue(5, 0, 1000000));
    // A thousandth of 100 is less than one unit, so here a move by a single unit is already a
    // step.
    EXPECT_TRUE(barStepDue(3, 4, 100));
    // A bar whose maximum belongs to another transfer still follows.
    EXPECT_TRUE(barStepDue(0, 700, 0));
}

TEST(ProgressLabelTest, NewTextWhenShownDigitsChangeAtMostOncePerRefresh) {
    // The refresh interval is far longer than the test runs, so a true result after the first
    // cannot come from elapsed time; it must come from one of the exceptions checked below.
    ProgressLabelUpdates updates(60000);
    QString shown;
    QString text;
    ASSERT_TRUE(updates.due(shown, "a", 0, 5000000, text));
    // The test plays the label: due() gets the text now shown as an argument and fills in the new
    // one, and the caller has to put that on display. ASSERT is used above because the following
    // checks build on this text.
    shown = text;
    EXPECT_FALSE(updates.due(shown, "a", 1460, 5000000, text));  // still 0.00
    EXPECT_FALSE(updates.due(shown, "a", 20000, 5000000, text)); // 0.02, but just set
    // The label shows something that is not progress text, so the new text is due at once,
    // although the same count was held back a moment ago. A new name and a finished transfer also
    // skip the wait.
    EXPECT_TRUE(updates.due("Transfer done.", "a", 20000, 5000000, text));
    shown = text;
    EXPECT_TRUE(updates.due(shown, "a.001", 20000, 5000000, text));
    shown = text;
    EXPECT_TRUE(updates.due(shown, "a.001", 5000000, 5000000, text));
    EXPECT_EQ(text, progressText("a.001", 5000000, 5000000));
    shown = text;
    // Nothing would change on screen, so no update is due, even for a finished transfer.
    EXPECT_FALSE(updates.due(shown, "a.001", 5000000, 5000000, text));

    ProgressLabelUpdates quick(1);
    ASSERT_TRUE(quick.due(QString(), "b", 0, 5000000, text));
    shown = text;
    // Sleeps longer than the interval of 1, so the changed digits alone are now enough.
    QThread::msleep(5);
    EXPECT_TRUE(quick.due(shown, "b", 20000, 5000000, text));
    EXPECT_EQ(text, progressText("b", 20000, 5000000));
}

TEST(ProgressLabelTest, BarMovesAtMostOncePerRefreshButAlwaysOntoItsEnds) {
    ProgressLabelUpdates updates(60000);
    EXPECT_TRUE(updates.barDue(0, 2000, 1000000));
    // The first argument is the bar's present position, which the caller supplies. The move of
    // 2000 is more than a thousandth of the maximum, so only the interval holds it back.
    EXPECT_FALSE(updates.barDue(2000, 4000, 1000000)); // a step, but just moved
    EXPECT_FALSE(updates.barDue(4000, 4500, 1000000)); // not even a step
    // The ends skip the interval in both directions: a finished transfer shows a full bar at once,
    // and a new one starts from 0 without delay.
    EXPECT_TRUE(updates.barDue(4000, 1000000, 1000000));
    EXPECT_TRUE(updates.barDue(1000000, 0, 1000000));

    ProgressLabelUpdates quick(1);
    EXPECT_TRUE(quick.barDue(0, 2000, 1000000));
    QThread::msleep(5);
    EXPECT_TRUE(quick.barDue(2000, 4000, 1000000));
}

TEST(SplitPartsTest, NamesAndLimit) {
    EXPECT_EQ(splitPartName("m.ts", 0), "m.ts");
    // Part 0 keeps the plain name and numbering starts with the second part. The number is padded
    // to three digits but not limited to them, so part 1000 gets four.
    EXPECT_EQ(splitPartName("m.ts", 1), "m.ts.001");
    EXPECT_EQ(splitPartName("m.ts", 32), "m.ts.032");
    EXPECT_EQ(splitPartName("m.ts", 1000), "m.ts.1000");
    EXPECT_FALSE(needsSplitting(DefaultPartLimit));
    EXPECT_TRUE(needsSplitting(DefaultPartLimit + 1));
}

TEST(SplitPartsTest, CutsAtTheFirstReportThatReachesTheLimit) {
    qint64 limit = 0;
    bool aborted = false;
    // A limit of 0 means that there is none, so even a count of 5000000000 does not cut.
    EXPECT_FALSE(cutPartAt(5000000000LL, limit, aborted));
    limit = DefaultPartLimit;
    qint64 count = 0;
    // The count grows as it would with reports of 1460 bytes. 735485 * 1460 is exactly 1073808100,
    // so the loop ends on the limit itself: reaching it is enough, exceeding it is not needed. The
    // limit keeps its value after the cut.
    while (!cutPartAt(count, limit, aborted))
        count += 1460;
    EXPECT_TRUE(aborted);
    EXPECT_EQ(limit, 1073808100);
    EXPECT_EQ(count / 1460, 735485);
}

TEST(SplitPartsTest, CountsThePartsASourceIsStoredIn) {
    // The largest source that fits in 33 parts: 32 full ones and a rest one byte below the limit.
    // One byte more makes the rest reach the limit, so it is cut too and a 34th part follows. A
    // source of exactly DefaultPartLimit bytes is different, as it is not split at all and stays
    // one part.
    const qint64 largestRead = 32 * FullPartSize + DefaultPartLimit - 1;
    const std::pair<qint64, qint64> cases[] = {
        {0, 1},
        {DefaultPartLimit, 1},
        // The report after the last block reaches the limit: an empty part follows.
        {DefaultPartLimit + 1, 2},
        {FullPartSize, 2},
        {FullPartSize + 1, 2},
        {3000000000LL, 3},
        {3 * FullPartSize, 4},
        {largestRead, 33},
        {largestRead + 1, 34},
    };
    for (const auto &[size, parts] : cases)
        EXPECT_EQ(splitPartCount(size), parts) << size;
}

// Each part is cut at 100 bytes unless it is the source's last; a part may
// fail before or after its cut.
TEST(SplitPartsTest, AFailedPartEndsTheUpload) {
    struct Case {
        const char *label;
        int parts;       // parts the source holds
        int failingPart; // -1: none fails
        // Counts the parts handed to the sender, including the one that failed: if part 1 fails,
        // parts 0 and 1 were tried, which makes 2.
        int sent;
        bool result;
    };
    const Case cases[] = {
        {"all parts arrive", 3, -1, 3, true},
        {"first part fails after its cut", 3, 0, 1, false},
        {"middle part fails", 3, 1, 2, false},
        {"last part fails", 3, 2, 3, false},
    };
    for (const Case &c : cases) {
        // These three are shared between sendInParts and the sender. sendInParts has to put its
        // limit of 100 into partLimit before it calls the sender, since a limit of 0 never cuts,
        // and it learns from partAborted that another part must follow.
        qint64 partLimit = 0;
        bool partAborted = false;
        quint64 offset = 0;
        QStringList sent;
        const bool result =
            sendInParts("m.ts", 100, {partLimit, partAborted, offset}, [&](const QString &name) {
                // Taken before the name is appended, so the number of earlier parts is the index
                // of this one, starting at 0.
                const int part = int(sent.size());
                sent << name;
                // The last part is never cut, which leaves partAborted unset and ends the upload.
                // When part 0 fails after its cut, the flag asks for another part but the result
                // is false, and the failure has to win.
                if (part < c.parts - 1)
                    cutPartAt(100, partLimit, partAborted);
                return part != c.failingPart;
            });
        EXPECT_EQ(sent.size(), c.sent) << c.label;
        EXPECT_EQ(result, c.result) << c.label;
    }
}

TEST(FtpLogTest, MasksOnlyThePasswordOfThePassEcho) {
    EXPECT_EQ(maskedFtpLogLine("> PASS quilnest"), "> PASS ********");
    // The number of stars is fixed, so the log does not reveal the length of the password.
    EXPECT_EQ(maskedFtpLogLine("> PASS a"), maskedFtpLogLine("> PASS a much longer password"));
    EXPECT_EQ(maskedFtpLogLine("> pass x"), "> pass ********");
    EXPECT_EQ(maskedFtpLogLine("> USER root"), "> USER root");
    // PASS must be a whole word at the start of a sent line. Longer words and the server's
    // replies, which begin with "<", stay as they are.
    EXPECT_EQ(maskedFtpLogLine("> PASSX y"), "> PASSX y");
    EXPECT_EQ(maskedFtpLogLine("< 230 PASS accepted"), "< 230 PASS accepted");
}

TEST(RemoteEntryTest, RecognisesImageInfoInAnyCase) {
    EXPECT_TRUE(isImageInfoName("image.info"));
    EXPECT_TRUE(isImageInfoName("IMAGE.INFO"));
    // The whole name has to match, not just its beginning, and the dot stands for itself rather
    // than for any character.
    EXPECT_FALSE(isImageInfoName("image.info.bak"));
    EXPECT_FALSE(isImageInfoName("image_info"));
}

// Names from the box's listing, list entries and part paths.
TEST(LocalNamesTest, OnlyOneEntryOfTheChosenFolder) {
    const QString folder = QStringLiteral("/home/u/Videos");
    // An empty path means that the name is refused. Only the exact names "." and ".." are special,
    // so "..ts" is an ordinary file, and a backslash is an ordinary character. A slash anywhere, a
    // NUL character or an empty name is refused. The last row passes a length of 3 because the
    // text would otherwise end at its NUL.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("movie.ts"), QStringLiteral("/home/u/Videos/movie.ts")},
        {QStringLiteral("Film.ts"), QStringLiteral("/home/u/Videos/Film.ts")},
        {QStringLiteral(".profile"), QStringLiteral("/home/u/Videos/.profile")},
        {QStringLiteral(".ts"), QStringLiteral("/home/u/Videos/.ts")},
        {QStringLiteral("..x"), QStringLiteral("/home/u/Videos/..x")},
        {QStringLiteral("..ts"), QStringLiteral("/home/u/Videos/..ts")},
        {QStringLiteral("a\\b"), QStringLiteral("/home/u/Videos/a\\b")},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("."), QString()},
        {QString(), QString()},
        {QStringLiteral("../etc/passwd"), QString()},
        {QStringLiteral("../x.ts"), QString()},
        {QStringLiteral("/etc/passwd"), QString()},
        {QStringLiteral("sub/file"), QString()},
        {QStringLiteral("er/x.ts"), QString()},
        {QStringLiteral("nul") + QChar(0) + QStringLiteral("x"), QString()},
        {QString::fromUtf8("a\0b", 3), QString()},
    };
    for (const auto &[name, path] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(localPathInFolder(folder, name), path);
        // Both functions must agree on every name, so that a caller may check a name first and
        // build the path later.
        EXPECT_EQ(isPlainLocalName(name), !path.isEmpty());
    }
    // A folder that already ends in a slash gets no second one. An empty folder gives no path at
    // all; joining it would turn "f" into "/f", in the root folder.
    EXPECT_EQ(localPathInFolder(QStringLiteral("/"), QStringLiteral("f")), QStringLiteral("/f"));
    EXPECT_EQ(localPathInFolder(QStringLiteral("/home/u/"), QStringLiteral("f")),
              QStringLiteral("/home/u/f"));
    EXPECT_EQ(localPathInFolder(QString(), QStringLiteral("f")), QString());
}

TEST(ListingBoundsTest, ABufferTakesUpToItsLimitAndThenFails) {
    BoundedBuffer buffer(10);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    EXPECT_EQ(buffer.write("123456", 6), 6);
    EXPECT_EQ(buffer.write("7890", 4), 4);
    // Filling the buffer exactly to its limit of 10 is still a success. Only a write that does not
    // fit returns -1 and sets the flag.
    EXPECT_FALSE(buffer.limitReached());
    EXPECT_EQ(buffer.write("x", 1), -1);
    EXPECT_TRUE(buffer.limitReached());
    EXPECT_EQ(buffer.data(), QByteArray("1234567890"));

    BoundedBuffer across(4);
    ASSERT_TRUE(across.open(QIODevice::ReadWrite));
    // The write fails as a whole, but the four bytes that fit are kept. A result of -1 therefore
    // does not mean that the buffer is unchanged.
    EXPECT_EQ(across.write("abcdef", 6), -1);
    EXPECT_EQ(across.data(), QByteArray("abcd"));
}

TEST(ListingBoundsTest, SplitsLinesAtEveryLineEnd) {
    const auto lines = [](const QByteArray &listing, int stopAfter = -1) {
        QList<QByteArray> seen;
        forEachListingLine(listing, [&](const QByteArray &line) {
            seen << line;
            // The callback's result says whether to go on. With the default of -1 the size never
            // matches, so the whole listing is read.
            return seen.size() != stopAfter;
        });
        return seen;
    };
    EXPECT_EQ(lines("a\r\nb\nc\rd"), (QList<QByteArray>{"a", "b", "c", "d"}));
    // An empty line in the middle is reported, but a line end at the close of the listing does not
    // add one after it.
    EXPECT_EQ(lines("a\n\nb\r\n"), (QList<QByteArray>{"a", "", "b"}));
    // Only "\r\n" counts as a single line end. In the order "\n\r" they are two, with an empty
    // line between them.
    EXPECT_EQ(lines("a\n\rb"), (QList<QByteArray>{"a", "", "b"}));
    EXPECT_EQ(lines(""), QList<QByteArray>{});
    // The line at which the callback stops has already been delivered, so stopping after 2 gives
    // "a" and "b" and leaves out "c".
    EXPECT_EQ(lines("a\nb\nc", 2), (QList<QByteArray>{"a", "b"}));
}
