// The commander's pure rules: the context menu's enabling, the upload's name
// rules, octal permission digits and the editor's text files.

#include "CommanderRules.h"
#include "OctalMode.h"
#include "TextFile.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// One selection in the remote list: how many rows are marked and the kind of the first of them.
// The six expected flags carry no names, so their order is a contract with the array the test
// builds from the returned state.
struct PopupCase {
    const char *label;
    int selected;
    RemoteKind first;
    // view, edit, rename, delete, attributes, new folder
    bool expected[6];
};

// A file as its bytes and as the editor's text, with the two facts decoding has to find out: which
// line end the file uses, and whether its bytes were read as UTF-8 or as Latin-1.
struct TextCase {
    const char *label;
    QByteArray bytes;
    QString text;
    LineEnd lineEnd;
    bool utf8;
};

} // namespace

TEST(CommanderRulesTest, PopupItemsFollowTheSelection) {
    const RemoteKind File = RemoteKind::File;
    const RemoteKind Folder = RemoteKind::Folder;
    const RemoteKind Link = RemoteKind::Link;
    // With no row marked the kind is a filler, and File must not switch view and edit on there. In
    // a selection of several the first row's kind decides: a folder in front leaves attributes as
    // the one enabled item, a link in front leaves none.
    const std::vector<PopupCase> cases = {
        {"nothing selected", 0, File, {false, false, true, false, true, true}},
        {"one file", 1, File, {true, true, true, true, true, true}},
        {"one folder", 1, Folder, {false, false, true, false, true, true}},
        {"three files", 3, File, {false, false, false, true, true, false}},
        {"folder first of two", 2, Folder, {false, false, false, false, true, false}},
        // A link's mode is its own, and a change would reach its target.
        {"one link", 1, Link, {false, false, true, false, false, true}},
        {"link first of a link and a file", 2, Link, {false, false, false, false, false, false}},
    };
    for (const PopupCase &c : cases) {
        const PopupFTPState state = popupFTPState(c.selected, c.first);
        // Same order as PopupCase::expected, so a failure reported for item 2 concerns rename.
        const bool got[6] = {state.view,   state.edit,       state.rename,
                             state.remove, state.attributes, state.newFolder};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(got[i], c.expected[i]) << c.label << ", item " << i;
    }
}

TEST(CommanderRulesTest, UploadNameRules) {
    EXPECT_TRUE(isSplitUploadName(QStringLiteral("a.TS")));
    EXPECT_TRUE(isSplitUploadName(QStringLiteral("film.x.ts")));
    // The ending counts at the very end of the name and needs its dot, which rules out both a
    // numbered part like this one and the bare name below.
    EXPECT_FALSE(isSplitUploadName(QStringLiteral("a.ts.001")));
    EXPECT_FALSE(isSplitUploadName(QStringLiteral("ts")));
    EXPECT_FALSE(isSplitUploadName(QStringLiteral("a.tsx")));

    EXPECT_TRUE(sameNameIgnoringCase(QStringLiteral("Setup.CONF"), QStringLiteral("setup.conf")));
    // Case folding has to reach beyond ASCII. Nothing else is evened out: one trailing space makes
    // two names different.
    EXPECT_TRUE(sameNameIgnoringCase(QStringLiteral("ÄRGER"), QStringLiteral("ärger")));
    EXPECT_FALSE(sameNameIgnoringCase(QStringLiteral("a.conf"), QStringLiteral("a.conf ")));
}

TEST(OctalModeTest, DigitsReadAndWritten) {
    // Missing digits come from the left of 644: 44 lacks the owner's digit and gets the 6, an
    // empty text becomes 644 whole, and four digits stay as they are.
    EXPECT_EQ(completeOctalMode(QStringLiteral("44")), QStringLiteral("644"));
    EXPECT_EQ(completeOctalMode(QString()), QStringLiteral("644"));
    EXPECT_EQ(completeOctalMode(QStringLiteral("0755")), QStringLiteral("0755"));

    const OctalDigits digits = octalDigits(QStringLiteral("751"));
    EXPECT_EQ(digits.owner, 7);
    EXPECT_EQ(digits.group, 5);
    EXPECT_EQ(digits.other, 1);
    // The first three characters are replaced and the rest is kept: 755 becomes 745 and the 9
    // stays behind it.
    EXPECT_EQ(withOctalDigits(QStringLiteral("7559"), {7, 4, 5}), QStringLiteral("7459"));

    // A listed mode has lost its leading zeros, so here 44 means 044 and not 644 as in
    // completeOctalMode. An empty text stays empty, because it says nothing about the mode.
    EXPECT_EQ(modeOfListedDigits(QStringLiteral("44")), QStringLiteral("044"));
    EXPECT_EQ(modeOfListedDigits(QStringLiteral("0")), QStringLiteral("000"));
    EXPECT_EQ(modeOfListedDigits(QStringLiteral("755")), QStringLiteral("755"));
    EXPECT_EQ(modeOfListedDigits(QString()), QString());
    EXPECT_EQ(listedDigitsOfMode(QStringLiteral("044")), QStringLiteral("44"));
    // The way back drops leading zeros but leaves one digit standing for a mode of zero.
    EXPECT_EQ(listedDigitsOfMode(QStringLiteral("000")), QStringLiteral("0"));
    EXPECT_EQ(listedDigitsOfMode(QStringLiteral("750")), QStringLiteral("750"));

    // The special bits go with a change; without them the three digits alone.
    EXPECT_EQ(modeToSend(4, QStringLiteral("775")), QStringLiteral("4775"));
    EXPECT_EQ(modeToSend(1, QStringLiteral("777")), QStringLiteral("1777"));
    // The special digit goes before the last three, so a mode that already has four digits does
    // not grow to five.
    EXPECT_EQ(modeToSend(7, QStringLiteral("0000")), QStringLiteral("7000"));
    EXPECT_EQ(modeToSend(0, QStringLiteral("750")), QStringLiteral("750"));
}

TEST(TextFileTest, EachFileKeepsItsLineEndsAndBytes) {
    const QString crSymbol = QString(QChar(CarriageReturnSymbol));
    // A file counts as CrLf or Cr when its line ends agree. The mixed one is Lf, and its carriage
    // returns appear as a symbol in the text so that they can be written back. If the file holds
    // that symbol itself, the two could not be told apart; it is then read as Latin-1, where the
    // three bytes of U+240D become three other characters.
    const std::vector<TextCase> cases = {
        {"unix script", "#!/bin/sh\necho hi\n", "#!/bin/sh\necho hi\n", LineEnd::Lf, true},
        {"no final line end", "a\nb", "a\nb", LineEnd::Lf, true},
        {"empty", "", "", LineEnd::Lf, true},
        {"dos", "a\r\nb\r\n", "a\nb\n", LineEnd::CrLf, true},
        {"old mac", "a\rb\r", "a\nb\n", LineEnd::Cr, true},
        {"mixed", "a\r\nb\nc\rd", "a" + crSymbol + "\nb\nc" + crSymbol + "d", LineEnd::Lf, true},
        {"utf-8 umlaut", "gr\xC3\xBC\xC3\x9F\n", QStringLiteral("grüß\n"), LineEnd::Lf, true},
        {"latin-1 umlaut", "gr\xFC\xDF\n", QStringLiteral("grüß\n"), LineEnd::Lf, false},
        {"nul and control bytes", QByteArray("a\0b\x01\n", 5),
         QStringLiteral("a") + QChar(0) + QStringLiteral("b\x01\n"), LineEnd::Lf, true},
        {"own U+240D among carriage returns", "\xE2\x90\x8D\r\n\n",
         QStringLiteral("\u00E2\u0090\u008D") + crSymbol + "\n\n", LineEnd::Lf, false},
    };
    for (const TextCase &c : cases) {
        const TextFileContent content = decodeTextFile(c.bytes);
        EXPECT_EQ(content.text, c.text) << c.label;
        EXPECT_EQ(content.format.lineEnd, c.lineEnd) << c.label;
        EXPECT_EQ(content.format.utf8, c.utf8) << c.label;
        // The round trip is the rule that matters: text and format together must give back the
        // very bytes, NUL and mixed line ends included.
        EXPECT_EQ(encodeTextFile(content.text, content.format), c.bytes) << c.label;
    }
}

TEST(TextFileTest, EditedTextGoesBackInTheFilesForm) {
    TextFileContent unix = decodeTextFile("a=1\nb=2\n");
    EXPECT_EQ(encodeTextFile(unix.text + "c=3\n", unix.format), QByteArray("a=1\nb=2\nc=3\n"));

    TextFileContent dos = decodeTextFile("a=1\r\n");
    EXPECT_EQ(encodeTextFile(dos.text + "b\n", dos.format), QByteArray("a=1\r\nb\r\n"));

    // The byte order mark is kept out of the text and remembered in the format, so it returns even
    // when the text is replaced completely.
    TextFileContent marked = decodeTextFile("\xEF\xBB\xBFx\n");
    EXPECT_EQ(marked.text, QStringLiteral("x\n"));
    EXPECT_EQ(encodeTextFile(QStringLiteral("y\n"), marked.format), QByteArray("\xEF\xBB\xBFy\n"));

    // A lone E4 byte is not valid UTF-8, which makes this a Latin-1 file. The flag starts false,
    // so the true below has to come from the call.
    TextFileContent latin = decodeTextFile("\xE4\n");
    bool complete = false;
    EXPECT_EQ(encodeTextFile(QStringLiteral("ä\n"), latin.format, &complete), QByteArray("\xE4\n"));
    EXPECT_TRUE(complete);
    // The euro sign has no Latin-1 byte; the flag must fall back to false although the call before
    // left it true.
    encodeTextFile(QStringLiteral("€\n"), latin.format, &complete);
    EXPECT_FALSE(complete);
}

TEST(TextFileTest, EditorTakesFilesWithinItsLimits) {
    struct FitCase {
        const char *label;
        QByteArray bytes;
        bool fits;
    };
    const qsizetype lines = TextFileLineLimit;
    // A text has one line more than it has line ends, so one end less than the limit just fits.
    // The line cases stay far below the byte limit, which leaves the line count to decide alone.
    const std::vector<FitCase> cases = {
        {"empty", QByteArray(), true},
        {"bytes at the limit", QByteArray(TextFileByteLimit, 'x'), true},
        {"a byte more", QByteArray(TextFileByteLimit + 1, 'x'), false},
        {"lines at the limit", QByteArray(lines - 1, '\n'), true},
        {"a line more", QByteArray(lines, '\n'), false},
        {"dos lines at the limit", QByteArray("\r\n").repeated(lines - 1), true},
        {"old mac lines beyond", QByteArray(lines, '\r'), false},
        // Among line feeds a carriage return ends no line of its own.
        {"mixed", QByteArray("a\r").repeated(lines) + '\n', true},
    };
    for (const FitCase &c : cases)
        EXPECT_EQ(textFileFits(c.bytes), c.fits) << c.label;
}
