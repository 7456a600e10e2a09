// The recordings list: its reader with every rule of the format, the parts
// of a movie, the entry a movie upload appends and the title rules.

#include "RecordingsList.h"

#include <QSet>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Entries = std::vector<std::pair<QString, QString>>;

// Splits and parses in one go and reduces every entry to a title and path pair, title first, so
// that a table row can be compared with a single EXPECT_EQ.
Entries read(const QByteArray &list) {
    Entries entries;
    for (const RecordingEntry &entry : readRecordings(splitRecordingsLines(list)))
        entries.emplace_back(entry.title, entry.moviePath);
    return entries;
}

// Builds one block of four lines with the path in the first and the last. The line end is a
// parameter, so the same block serves the LF, CR LF and CR cases; the leading QByteArray makes the
// + operators join text.
QByteArray entry(const char *title, const char *path, const char *end = "\n") {
    return QByteArray("#SERVICE: 1:0:1:6dca:44d:1:c00000:0:0:0:") + path + end +
           "#DESCRIPTION: " + title + end + "#TYPE 16385" + end + path + end;
}

struct ListCase {
    const char *name;
    QByteArray list;
    Entries expected;
};

TEST(RecordingsList, ReadsEveryRuleOfTheFormat) {
    const QString a = QStringLiteral("/hdd/movie/a.ts");
    const QString b = QStringLiteral("/hdd/movie/b.ts");
    const std::vector<ListCase> cases = {
        {"empty", "", {}},
        {"header and one entry", "#NAME x\n" + entry("A", "/hdd/movie/a.ts"), {{"A", a}}},
        {"entry at line 0 is never read", entry("A", "/hdd/movie/a.ts"), {}},
        {"last entry of three lines is not read",
         "h\n" + entry("A", "/hdd/movie/a.ts") + "#SERVICE: /hdd/movie/b.ts\n#DESCRIPTION: B\n#T\n",
         {{"A", a}}},
        {"CR LF, CR and LF line ends",
         "h\r\n" + entry("A", "/hdd/movie/a.ts", "\r\n") + entry("B", "/hdd/movie/b.ts", "\r"),
         {{"A", a}, {"B", b}}},
        {"no line end after the last line",
         "h\n" + entry("A", "/hdd/movie/a.ts").chopped(1),
         {{"A", a}}},
        {"LF CR is two line ends", "h\n\r" + entry("A", "/hdd/movie/a.ts"), {}},
        {"malformed service line skips its entry",
         "h\n" + entry("A", "/hdd/movie/a.ts").replace("#SERVICE:", "#service:") +
             entry("B", "/hdd/movie/b.ts"),
         {{"B", b}}},
        {"malformed description line skips its entry",
         "h\n" + entry("A", "/hdd/movie/a.ts").replace("#DESCRIPTION:", "DESCRIPTION:") +
             entry("B", "/hdd/movie/b.ts"),
         {{"B", b}}},
        {"service line without /hdd gives an empty path",
         "h\n#SERVICE: 1:0:1:0:0:0:c00000:0:0:0:/media/a.ts\n#DESCRIPTION: A\n#T\nx\n",
         {{"A", ""}}},
        {"path from the first /hdd, trimmed",
         "h\n#SERVICE: 1:0/hddx/movie/a.ts \t\n#DESCRIPTION: A\n#T\nx\n",
         {{"A", "/hddx/movie/a.ts"}}},
        {"title after prefix and one character, trimmed of blanks and controls",
         "h\n#SERVICE: /hdd/movie/a.ts\n#DESCRIPTION:XFilm \t\x01\n#T\nx\n"
         "#SERVICE: /hdd/movie/b.ts\n#DESCRIPTION:   \n#T\nx\n"
         "#SERVICE: /hdd/movie/b.ts\n#DESCRIPTION:\n#T\nx\n",
         {{"Film", a}, {"", b}, {"", b}}},
        {"UTF-8 title",
         "h\n" + entry("Tagesschau – Ü", "/hdd/movie/a.ts"),
         {{QStringLiteral("Tagesschau – Ü"), a}}},
    };
    for (const ListCase &c : cases) {
        // Names the failing row, which the loop's shared EXPECT_EQ line could not tell.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.list), c.expected);
    }
}

TEST(RecordingsList, LinesSplitAtEveryKindOfBreak) {
    EXPECT_EQ(splitRecordingsLines("a\r\nb\rc\nd"), (QStringList{"a", "b", "c", "d"}));
    // A break ends a line and does not open a new one at the end of the text: two breaks after "a"
    // give "a" and one empty line, not two.
    EXPECT_EQ(splitRecordingsLines("a\n\n"), (QStringList{"a", ""}));
    EXPECT_EQ(splitRecordingsLines("\r\n"), (QStringList{""}));
    EXPECT_EQ(trimControls(QStringLiteral(" \t\x1f a b \r\n")), QStringLiteral("a b"));
    // The no-break space stays, although QString::trimmed() would remove it; plain blanks and
    // control characters go.
    EXPECT_EQ(trimControls(QStringLiteral("\u00a0a\u00a0")), QStringLiteral("\u00a0a\u00a0"));
}

TEST(RecordingsList, ContinuationPartsStopAtTheFirstGapAndAfter32) {
    const auto listedIn = [](const QSet<QString> &names) {
        // The set is captured by value because the returned lambda outlives the reference
        // parameter. Lowering the name here makes "Film.ts.001" match "film.ts.001"; the predicate
        // is given the bare file name without its folder.
        return [names](const QString &name) { return names.contains(name.toLower()); };
    };
    const QString path = QStringLiteral("/hdd/movie/Film.ts");
    // Part .003 is missing, so the search ends there and the listed .004 is not reached.
    EXPECT_EQ(continuationParts(path, listedIn({"film.ts.001", "film.ts.002", "film.ts.004"})),
              (QStringList{path + ".001", path + ".002"}));
    EXPECT_TRUE(continuationParts(path, listedIn({"film.ts", "film.ts.002"})).isEmpty());
    // With a predicate that accepts every name, the limit alone ends the search.
    const QStringList all = continuationParts(path, [](const QString &) { return true; });
    // ASSERT rather than EXPECT, so that last() is not called on an empty list.
    ASSERT_EQ(all.size(), 32);
    EXPECT_EQ(all.last(), path + ".032");
    EXPECT_EQ(movieFileName(path), QStringLiteral("Film.ts"));
    // The folder is cut off by length, not at a slash: the 11 characters of "/hdd/movie/" are
    // dropped, here "/hdd/mov/su". Such a result can still hold a slash.
    EXPECT_EQ(movieFileName(QStringLiteral("/hdd/mov/sub/x.ts")), QStringLiteral("b/x.ts"));
}

TEST(RecordingsEntry, ServiceNumberFromBytes15And16) {
    const auto head = [](char high, char low, int size = 256) {
        QByteArray bytes(size, '\x47');
        // A shorter buffer has no byte 16 to write to, so it keeps its filling.
        if (size > 16) {
            bytes[15] = high;
            bytes[16] = low;
        }
        return bytes;
    };
    EXPECT_EQ(serviceNumber(head('\x12', '\x34')), 0x1234);
    // Both bytes must be widened as unsigned; a signed char of 0xff would become -1 and spoil the
    // sum.
    EXPECT_EQ(serviceNumber(head('\xff', '\xff')), 0xffff);
    EXPECT_EQ(serviceNumber(head('\x00', '\x05')), 5);
    // 17 bytes are the smallest head that holds byte 16; with 16 bytes the result is 0, even
    // though byte 15 is there.
    EXPECT_EQ(serviceNumber(head('\x00', '\x05', 17)), 5);
    EXPECT_EQ(serviceNumber(QByteArray(16, '\xff')), 0);
    EXPECT_EQ(serviceNumber(QByteArray()), 0);
}

TEST(RecordingsEntry, FourLinesWithCrLfThatTheReaderReadsBack) {
    // The number is written in hexadecimal without a prefix, so 0x1234 appears as 1234 in the
    // fourth field.
    EXPECT_EQ(
        recordingsEntry(0x1234, movieRemoteName(QStringLiteral("Film")), QStringLiteral("Film")),
        QByteArray("#SERVICE: 1:0:1:1234:0:0:c00000:0:0:0:/hdd/movie/Film.ts\r\n"
                   "#DESCRIPTION: Film\r\n#TYPE 16385\r\n/hdd/movie/Film.ts\r\n"));
    EXPECT_EQ(recordingsEntry(0, movieRemoteName(QString()), QString()),
              QByteArray("#SERVICE: 1:0:1:0:0:0:c00000:0:0:0:/hdd/movie/.ts\r\n"
                         "#DESCRIPTION: \r\n#TYPE 16385\r\n/hdd/movie/.ts\r\n"));

    // A long title with a character outside ASCII shows that no line is cut and that UTF-8
    // survives the way back.
    const QString title = QString(300, QLatin1Char('x')) + QStringLiteral(" Ü");
    const QByteArray list = "old\r\n" + recordingsEntry(0xffff, movieRemoteName(title), title);
    EXPECT_GT(list.split('\n').at(1).size(), 300);
    EXPECT_EQ(read(list), (Entries{{title, "/hdd/movie/" + title + ".ts"}}));
}

TEST(RecordingsEntry, TitlesThatWouldBreakTheEntryAreRefused) {
    const struct {
        QString title;
        bool accepted;
    } cases[] = {
        {QStringLiteral("Film"), true},           {QString(), true},
        {QStringLiteral("  Über Nacht  "), true}, {QStringLiteral("a.ts"), true},
        {QStringLiteral("a\nb"), false},          {QStringLiteral("a\rb"), false},
        {QStringLiteral("a\tb"), false},          {QStringLiteral("a\x7f"), false},
        {QStringLiteral("a\u0085b"), false},      {QStringLiteral("../a"), false},
        {QStringLiteral("a/b"), false},
    };
    // An empty problem text means that the title is accepted. Outer blanks and an empty title
    // pass; control characters, U+007F and U+0085 among them, and slashes do not.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(titleProblem(c.title).isEmpty(), c.accepted);
    }
}

TEST(RecordingsEntry, TitleFromTheChosenFileName) {
    // The name ends before the first ".ts", giving "a" and not "a.ts.b". The dot in the folder
    // "/rec.d" below plays no part.
    EXPECT_EQ(titleFromFileName(QStringLiteral("/rec/a.ts.b.ts")), QStringLiteral("a"));
    EXPECT_EQ(titleFromFileName(QStringLiteral("/rec/Film.TS")), QStringLiteral("Film"));
    EXPECT_EQ(titleFromFileName(QStringLiteral("/rec.d/noext")), QStringLiteral("noext"));
    EXPECT_EQ(titleFromFileName(QStringLiteral("/rec/.ts")), QString());
    EXPECT_EQ(titleFromFileName(QStringLiteral("plain.ts")), QStringLiteral("plain"));
}

} // namespace
