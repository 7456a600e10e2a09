#include "FtpLog.h"
#include "ListingBounds.h"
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
    return QString::asprintf("%s    1 %-8s root     %8s %s %s", mode, owner, size, date, name);
}

struct LineCase {
    const char *label;
    QString line;
    QString name;
    RemoteKind kind;
    qint64 size;
    int permissions;
};

} // namespace

TEST(RemoteEntryTest, ParsesListingLines) {
    const std::vector<LineCase> cases = {
        {"folder", boxLine("drwxr-xr-x", "0", "hdd"), "hdd", RemoteKind::Folder, 0, 755},
        {"file", boxLine("-rw-r--r--", "1234567", "a.ts"), "a.ts", RemoteKind::File, 1234567, 644},
        {"link", boxLine("lrwxrwxrwx", "8", "var -> /mnt/var"), "var", RemoteKind::Link, 8, 777},
        {"750", boxLine("drwxr-x---", "0", "x"), "x", RemoteKind::Folder, 0, 750},
        {"044", boxLine("----r--r--", "5", "y"), "y", RemoteKind::File, 5, 44},
        {"sticky", boxLine("drwxrwxrwt", "0", "tmp"), "tmp", RemoteKind::Folder, 0, 776},
        {"setuid", boxLine("-rwsr-xr-x", "9", "su"), "su", RemoteKind::File, 9, 655},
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
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.label);
        const RemoteEntry entry = parseListingLine(c.line);
        EXPECT_EQ(entry.name, c.name);
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(entry.size, c.size);
        EXPECT_EQ(entry.permissions, c.permissions);
    }
}

TEST(RemoteEntryTest, LongOwnerNameAtTheSizeColumnGivesSizeZero) {
    const QString line =
        QStringLiteral("-rw-r--r--    1 someverylongownername root 123 Dec 21 13:07 x");
    const RemoteEntry entry = parseListingLine(line);
    EXPECT_EQ(entry.size, 0);
    EXPECT_EQ(entry.name, line.mid(34 + 14));
}

TEST(RemoteEntryTest, ReadsOnlyTheFirst511Characters) {
    const QString name(600, QLatin1Char('n'));
    const QString line = boxLine("-rw-r--r--", "1", qPrintable(name));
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
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return compareRemoteEntries(a.kind, a.name, b.kind, b.name) < 0;
    });
    QStringList names;
    for (const Row &row : rows)
        names << row.name;
    // Letters compare as capitals, so "_" comes after them; "Ä" is not folded.
    EXPECT_EQ(names.join(' '), "Hdd hdd2 tmp bin Var a A.ts b.ts _x Ärger");
    EXPECT_EQ(compareRemoteNames("ABC", "abc"), 0);
    EXPECT_LT(compareRemoteNames("ab", "ABC"), 0);
    EXPECT_NE(compareRemoteNames("ä", "Ä"), 0);
}

TEST(SizeDisplayTest, ChoosesTheUnitByStrictThresholds) {
    const SizeFormatter english(QLocale(QLocale::English, QLocale::UnitedStates));
    const SizeFormatter german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(english.size(0), "0 Byte");
    EXPECT_EQ(english.size(1000), "1,000 Byte");
    EXPECT_EQ(english.size(1001), "1.0 KByte");
    EXPECT_EQ(english.size(1050), "1.1 KByte");
    EXPECT_EQ(english.size(1000000), "1,000.0 KByte");
    EXPECT_EQ(english.size(1000001), "1.00 MByte");
    EXPECT_EQ(english.size(3000000000LL), "3,000.00 MByte");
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
    EXPECT_EQ(english.progress("a", 999, 5000), "a : 1.0 / 5.0 KByte");
    EXPECT_EQ(english.progress("a", 4096, 0), "a : 4,096 / 0 Byte");
    EXPECT_EQ(english.progress("a", 1, 5000000000LL), "a : 0.00 / 5,000.00 MByte");
    EXPECT_EQ(english.progress("a", 1005000, 2000000), "a : 1.01 / 2.00 MByte");
    EXPECT_EQ(SizeFormatter::progressShownSteps(1004999, 2000000),
              SizeFormatter::progressShownSteps(995000, 2000000));
    EXPECT_NE(SizeFormatter::progressShownSteps(1005000, 2000000),
              SizeFormatter::progressShownSteps(1004999, 2000000));
}

TEST(SizeDisplayTest, ProgressBarCountsInTwoByteUnitsAndKeepsLargeTotalsInRange) {
    EXPECT_EQ(progressBarValue(1001, 3000000000ULL), 500);
    EXPECT_EQ(progressUnit(4294967295ULL), 2u);
    const quint64 huge = 5000000000ULL;
    EXPECT_EQ(progressUnit(huge), 4u);
    EXPECT_LE(progressBarValue(huge, huge), std::numeric_limits<int>::max());
    EXPECT_EQ(progressBarValue(huge, huge), int(huge / 4));
}

TEST(SizeDisplayTest, BarMovesInThousandthsAndOntoItsEnds) {
    EXPECT_FALSE(barStepDue(500, 500, 1000000));
    EXPECT_FALSE(barStepDue(500, 1499, 1000000));
    EXPECT_TRUE(barStepDue(500, 1500, 1000000));
    EXPECT_TRUE(barStepDue(999999, 1000000, 1000000));
    EXPECT_TRUE(barStepDue(5, 0, 1000000));
    EXPECT_TRUE(barStepDue(3, 4, 100));
    // A bar whose maximum belongs to another transfer still follows.
    EXPECT_TRUE(barStepDue(0, 700, 0));
}

TEST(ProgressLabelTest, NewTextWhenShownDigitsChangeAtMostOncePerRefresh) {
    ProgressLabelUpdates updates(60000);
    QString shown;
    QString text;
    ASSERT_TRUE(updates.due(shown, "a", 0, 5000000, text));
    shown = text;
    EXPECT_FALSE(updates.due(shown, "a", 1460, 5000000, text));  // still 0.00
    EXPECT_FALSE(updates.due(shown, "a", 20000, 5000000, text)); // 0.02, but just set
    EXPECT_TRUE(updates.due("Transfer done.", "a", 20000, 5000000, text));
    shown = text;
    EXPECT_TRUE(updates.due(shown, "a.001", 20000, 5000000, text));
    shown = text;
    EXPECT_TRUE(updates.due(shown, "a.001", 5000000, 5000000, text));
    EXPECT_EQ(text, progressText("a.001", 5000000, 5000000));
    shown = text;
    EXPECT_FALSE(updates.due(shown, "a.001", 5000000, 5000000, text));

    ProgressLabelUpdates quick(1);
    ASSERT_TRUE(quick.due(QString(), "b", 0, 5000000, text));
    shown = text;
    QThread::msleep(5);
    EXPECT_TRUE(quick.due(shown, "b", 20000, 5000000, text));
    EXPECT_EQ(text, progressText("b", 20000, 5000000));
}

TEST(SplitPartsTest, NamesAndLimit) {
    EXPECT_EQ(splitPartName("m.ts", 0), "m.ts");
    EXPECT_EQ(splitPartName("m.ts", 1), "m.ts.001");
    EXPECT_EQ(splitPartName("m.ts", 32), "m.ts.032");
    EXPECT_EQ(splitPartName("m.ts", 1000), "m.ts.1000");
    EXPECT_FALSE(needsSplitting(DefaultPartLimit));
    EXPECT_TRUE(needsSplitting(DefaultPartLimit + 1));
}

TEST(SplitPartsTest, CutsAtTheFirstReportThatReachesTheLimit) {
    qint64 limit = 0;
    bool aborted = false;
    EXPECT_FALSE(cutPartAt(5000000000LL, limit, aborted));
    limit = DefaultPartLimit;
    qint64 count = 0;
    while (!cutPartAt(count, limit, aborted))
        count += 1460;
    EXPECT_TRUE(aborted);
    EXPECT_EQ(limit, 1073808100);
    EXPECT_EQ(count / 1460, 735485);
}

// Each part is cut at 100 bytes unless it is the source's last; a part may
// fail before or after its cut.
TEST(SplitPartsTest, AFailedPartEndsTheUpload) {
    struct Case {
        const char *label;
        int parts;       // parts the source holds
        int failingPart; // -1: none fails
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
        qint64 partLimit = 0;
        bool partAborted = false;
        quint64 offset = 0;
        QStringList sent;
        const bool result =
            sendInParts("m.ts", 100, {partLimit, partAborted, offset}, [&](const QString &name) {
                const int part = int(sent.size());
                sent << name;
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
    EXPECT_EQ(maskedFtpLogLine("> PASS a"), maskedFtpLogLine("> PASS a much longer password"));
    EXPECT_EQ(maskedFtpLogLine("> pass x"), "> pass ********");
    EXPECT_EQ(maskedFtpLogLine("> USER root"), "> USER root");
    EXPECT_EQ(maskedFtpLogLine("> PASSX y"), "> PASSX y");
    EXPECT_EQ(maskedFtpLogLine("< 230 PASS accepted"), "< 230 PASS accepted");
}

TEST(RemoteEntryTest, RecognisesImageInfoInAnyCase) {
    EXPECT_TRUE(isImageInfoName("image.info"));
    EXPECT_TRUE(isImageInfoName("IMAGE.INFO"));
    EXPECT_FALSE(isImageInfoName("image.info.bak"));
    EXPECT_FALSE(isImageInfoName("image_info"));
}

TEST(ListingBoundsTest, ABufferTakesUpToItsLimitAndThenFails) {
    BoundedBuffer buffer(10);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    EXPECT_EQ(buffer.write("123456", 6), 6);
    EXPECT_EQ(buffer.write("7890", 4), 4);
    EXPECT_FALSE(buffer.limitReached());
    EXPECT_EQ(buffer.write("x", 1), -1);
    EXPECT_TRUE(buffer.limitReached());
    EXPECT_EQ(buffer.data(), QByteArray("1234567890"));

    BoundedBuffer across(4);
    ASSERT_TRUE(across.open(QIODevice::ReadWrite));
    EXPECT_EQ(across.write("abcdef", 6), -1);
    EXPECT_EQ(across.data(), QByteArray("abcd"));
}

TEST(ListingBoundsTest, SplitsLinesAtEveryLineEnd) {
    const auto lines = [](const QByteArray &listing, int stopAfter = -1) {
        QList<QByteArray> seen;
        forEachListingLine(listing, [&](const QByteArray &line) {
            seen << line;
            return seen.size() != stopAfter;
        });
        return seen;
    };
    EXPECT_EQ(lines("a\r\nb\nc\rd"), (QList<QByteArray>{"a", "b", "c", "d"}));
    EXPECT_EQ(lines("a\n\nb\r\n"), (QList<QByteArray>{"a", "", "b"}));
    EXPECT_EQ(lines("a\n\rb"), (QList<QByteArray>{"a", "", "b"}));
    EXPECT_EQ(lines(""), QList<QByteArray>{});
    EXPECT_EQ(lines("a\nb\nc", 2), (QList<QByteArray>{"a", "b"}));
}
