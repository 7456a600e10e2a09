/*
 * Checks the language tables and their dispatcher without any widgets. A TsiLang loads one .lang
 * file, keeps property texts and messages apart, and answers GetText() in its active language. A
 * TsiLangDispatcher holds pointers to several of them, switches them together and exports their
 * tables into one file. The tests go from looking up texts and rejecting bad files to switching,
 * lifetime and the export.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SiLang.h"

namespace {

QString table(const char *name) {
    return QStringLiteral(TEST_TABLES "/%1.lang").arg(QLatin1String(name));
}

// A lookup gives an empty string both for an unknown name and for a text that is empty in the
// active language. It does not turn to German: OnlyGerman is empty in language 2.
TEST(TsiLangTest, GetTextLooksUpWithoutRegardToCaseWithoutFallBack) {
    TsiLang lang(QStringLiteral("TTestForm"), table("TTestForm"));
    EXPECT_EQ(lang.activeLanguage(), 1);
    EXPECT_EQ(lang.GetText(QStringLiteral("noftp")), QStringLiteral("Keine FTP-Verbindung"));
    EXPECT_EQ(lang.GetText(QStringLiteral("Missing")), QString());
    // Only the outer quotes go; backslash-n and trailing blanks stay.
    EXPECT_EQ(lang.GetText(QStringLiteral("Raw")), QStringLiteral("Zeile\\n  "));

    lang.setActiveLanguage(2);
    EXPECT_EQ(lang.GetText(QStringLiteral("NOFTP")), QStringLiteral("No FTP connection"));
    EXPECT_EQ(lang.GetText(QStringLiteral("OnlyGerman")), QString());
    lang.setActiveLanguage(3);
    EXPECT_EQ(lang.GetText(QStringLiteral("Raw")), QString());
    EXPECT_EQ(lang.GetText(QStringLiteral("OnlyGerman")), QStringLiteral("Alleen Duits"));
}

TEST(TsiLangTest, TablesKeepPropsAndMessagesApartAndReadCrLf) {
    TsiLang lang(QStringLiteral("TOther"), table("TOther"));
    ASSERT_EQ(lang.props().size(), 1);
    // The identifier includes the object name, here that of the form itself.
    EXPECT_EQ(lang.props()[0].identifier, QStringLiteral("TOther.caption"));
    // text() takes the language number, counted from 1. The third text is the last on its line, so
    // a CR left over from a CR LF would disturb this one first.
    EXPECT_EQ(lang.props()[0].text(3), QStringLiteral("Ander"));
    EXPECT_EQ(lang.GetText(QStringLiteral("Hello")), QStringLiteral("Hallo"));
    // The name exists, but as a property; GetText() searches the messages only.
    EXPECT_EQ(lang.GetText(QStringLiteral("TOther.caption")), QString());
}

// A file that cannot be read and one that cannot be parsed fail in the same way, in the
// constructor. The message must hold the full path, which EXPECT_THROW could not check.
TEST(TsiLangTest, MissingOrMalformedTableThrowsNamingTheFile) {
    for (const QString &path : {table("Malformed"), table("DoesNotExist")}) {
        try {
            TsiLang lang(QStringLiteral("TBad"), path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const std::runtime_error &error) {
            EXPECT_NE(std::string(error.what()).find(path.toStdString()), std::string::npos)
                << error.what();
        }
    }
}

TEST(TsiLangTest, MalformedLinesAreRejected) {
    // A valid line has five fields parted by TABs: the kind msg or prop, an identifier, and three
    // texts in double quotes. Each entry breaks one of these rules.
    const char *lines[] = {
        "msg\tA\t\"a\"\t\"b\"",               // a text missing
        "msg\tA\ta\t\"b\"\t\"c\"",            // text without quotes
        "msg\tA\t\"a\t\"b\"\t\"c\"",          // quote not closed
        "msg\t\t\"a\"\t\"b\"\t\"c\"",         // no identifier
        "text\tA\t\"a\"\t\"b\"\t\"c\"",       // unknown kind
        "prop\tcaption\t\"a\"\t\"b\"\t\"c\"", // no object name
        "msg  A  \"a\"  \"b\"  \"c\"",        // blanks in place of TABs
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.lang"));
    for (const char *line : lines) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The QByteArray at the front makes each + join text; two plain literals could not be
        // added. WriteOnly truncates, so each round leaves just one bad line in the file.
        file.write(QByteArray("# header\n\n") + line + "\n");
        // Closing writes out the buffered bytes. Without it the constructor below could find an
        // incomplete file, and the test might then throw for the wrong reason or not at all.
        file.close();
        EXPECT_THROW(TsiLang(QStringLiteral("T"), path), std::runtime_error) << line;
    }
}

TEST(TsiLangDispatcherTest, SwitchesEveryFormAtOnce) {
    TsiLangDispatcher dispatcher;
    TsiLang first(QStringLiteral("TTestForm"), table("TTestForm"));
    TsiLang second(QStringLiteral("TOther"), table("TOther"));
    dispatcher.add(&first);
    dispatcher.add(&second);
    QList<int> announced;
    // Connected after both add() calls, so the list records only what the switch itself announces:
    // one signal with the value 2 from each table.
    for (TsiLang *lang : {&first, &second})
        QObject::connect(lang, &TsiLang::languageChanged, [&](int n) { announced << n; });

    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(dispatcher.ActiveLanguage(), 2);
    EXPECT_EQ(first.GetText(QStringLiteral("NoFTP")), QStringLiteral("No FTP connection"));
    EXPECT_EQ(second.GetText(QStringLiteral("Hello")), QStringLiteral("Hello"));
    EXPECT_EQ(announced, QList<int>({2, 2}));

    // Valid numbers are 1 to 3. The range is checked before anything changes, so the dispatcher
    // and its tables must both still stand at 2 after the two errors.
    EXPECT_THROW(dispatcher.SetActiveLanguage(0), std::out_of_range);
    EXPECT_THROW(dispatcher.SetActiveLanguage(4), std::out_of_range);
    EXPECT_EQ(dispatcher.ActiveLanguage(), 2);
    EXPECT_EQ(first.activeLanguage(), 2);

    // A form added later takes the language in force.
    TsiLang late(QStringLiteral("TOther"), table("TOther"));
    // late starts in language 1 like any new TsiLang; add() must bring it to 2 without another
    // call of SetActiveLanguage().
    dispatcher.add(&late);
    EXPECT_EQ(late.GetText(QStringLiteral("Hello")), QStringLiteral("Hello"));
}

// The inner block destroys the table while the dispatcher lives on. If its pointer stayed
// registered, the switch afterwards would reach a destroyed object.
TEST(TsiLangDispatcherTest, DestroyedFormLeavesTheDispatcher) {
    TsiLangDispatcher dispatcher;
    {
        TsiLang lang(QStringLiteral("TOther"), table("TOther"));
        dispatcher.add(&lang);
    }
    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(dispatcher.ActiveLanguage(), 3);
}

TEST(TsiLangDispatcherTest, ExportHoldsEveryFormsTablesInThreeLanguages) {
    TsiLangDispatcher dispatcher;
    TsiLang first(QStringLiteral("TTestForm"), table("TTestForm"));
    TsiLang second(QStringLiteral("TOther"), table("TOther"));
    dispatcher.add(&first);
    dispatcher.add(&second);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavrellang.ini"));
    dispatcher.SaveAllToFile(path, QLatin1Char(';'));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is opened without the Text flag and split at LF, so a CR at a line's end would make
    // the exact comparisons fail.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("[TTestForm]")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Tree1.column1=Größe;Size;Grootte")));
    // An empty text keeps its place: the missing English one shows as two separators in a row, so
    // Dutch remains the third field.
    EXPECT_TRUE(lines.contains(QStringLiteral("KeepLabel.caption=Deutsch bleibt;;Blijft")));
    EXPECT_TRUE(lines.contains(QStringLiteral("NoFTP=Keine FTP-Verbindung;No FTP connection;"
                                              "Geen FTP verbinding")));
    // indexOf() gives -1 if the header is missing and 0 if it comes first, so this demands that
    // TOther follows another section. From there its property comes first, then its message.
    const int other = int(lines.indexOf(QStringLiteral("[TOther]")));
    ASSERT_GT(other, 0);
    EXPECT_EQ(lines.mid(other, 3), QStringList({"[TOther]", "TOther.caption=Andere;Other;Ander",
                                                "Hello=Hallo;Hello;Hoi"}));
    // The export must leave no other file beside it, hidden ones included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // Missing folders are not created; the export reports them as an error.
    EXPECT_THROW(
        dispatcher.SaveAllToFile(dir.filePath(QStringLiteral("no/such/x.ini")), QLatin1Char(';')),
        std::runtime_error);
}

} // namespace
