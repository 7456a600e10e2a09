/*
 * Puts known bytes into an ini file in a temporary folder, reads or changes it through TIniFile,
 * and compares values or the exact bytes left on the disc. A table of edits covers the plain
 * rewrites, and single tests cover encodings, permissions, refused names and failing writes. A
 * further test builds 400 files, most of them at random, and lets the helpers of IniMeaning.h work
 * out what a write may change. Where a write has to fail, the file must afterwards hold the same
 * bytes as before.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <random>

#include "FileSizeLimit.h"
#include "IniFile.h"
#include "IniMeaning.h"

namespace {

// The permission bits that the file system keeps, without the ones Qt adds for the current user.
QFileDevice::Permissions ownerGroupOther(const QString &path) {
    // The mask drops the bits 0x0F00, Qt's flags for the current user, and keeps those for owner,
    // group and others. For a file of one's own Qt sets the user flags along with the owner's, and
    // a comparison with owner flags alone would then fail.
    return QFile::permissions(path) & QFileDevice::Permissions(0xF0FF);
}

// GoogleTest makes a new fixture for each test, so each starts with an empty folder, which
// QTemporaryDir removes at the end.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir, which therefore has to be declared first. The file itself does not exist
    // until a test writes it.
    QString path = dir.filePath(QStringLiteral("test.ini"));

    // Replaces the whole content. The bytes are flushed when file goes out of scope, so a TIniFile
    // used after this call finds all of them.
    void writeRaw(const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that is missing reads as empty bytes, the same as an empty file. Tests that must tell
    // the two apart ask QFile::exists().
    QByteArray readRaw() {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }
};

// One rewrite: the file before, the change and the file after, byte for byte. A null before means
// that there is no file at all; an empty one that is not null would create a file without content.
struct EditCase {
    const char *name;
    QByteArray before;
    std::function<void(TIniFile &)> edit;
    QByteArray after;
};

// Each EditCase runs as a test of its own under the name in its row. GoogleTest allows only
// letters, digits and underscores there, and no name twice.
class IniEditTest : public IniFileTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(IniEditTest, RewritesTheFileAsExpected) {
    const EditCase &c = GetParam();
    if (!c.before.isNull())
        writeRaw(c.before);
    TIniFile ini(path);
    c.edit(ini);
    EXPECT_EQ(readRaw().toStdString(), c.after.toStdString());
}

const QString S = QStringLiteral("Network");

// A new file gets CR LF, while a file with LF keeps LF. A replaced key takes the spelling of the
// write, so "LOGIN=old" becomes "login=new", but the section line stays "[network]". A new key
// goes after the last key of its section and before the blank line that separates the next one.
// Erasing a section takes the comment lines inside it as well.
INSTANTIATE_TEST_SUITE_P(
    Semantics, IniEditTest,
    ::testing::Values(
        EditCase{"NewFileGetsCrLf", QByteArray(),
                 [](TIniFile &ini) { ini.WriteString(S, QStringLiteral("Login"), "root"); },
                 "[Network]\r\nLogin=root\r\n"},
        EditCase{"ExistingKeyReplacedInPlaceWithoutRegardToCase",
                 "[network]\nLOGIN=old\nDreamIP=1.2.3.4\n",
                 [](TIniFile &ini) { ini.WriteString(S, QStringLiteral("login"), "new"); },
                 "[network]\nlogin=new\nDreamIP=1.2.3.4\n"},
        EditCase{"NewKeyAtEndOfItsSectionBeforeBlankSeparator",
                 "[Network]\r\nLogin=root\r\n\r\n[System]\r\nLanguage=0\r\n",
                 [](TIniFile &ini) { ini.WriteInteger(S, QStringLiteral("LanType"), 2); },
                 "[Network]\r\nLogin=root\r\nLanType=2\r\n\r\n[System]\r\nLanguage=0\r\n"},
        EditCase{"NewSectionAtEndOfFileKeepsLf", "[Network]\nLogin=root\n",
                 [](TIniFile &ini) { ini.WriteBool(QStringLiteral("Drives"), "HDD", true); },
                 "[Network]\nLogin=root\n[Drives]\nHDD=1\n"},
        EditCase{"EraseSectionTakesItsKeysAndNothingElse",
                 "[A]\r\nx=1\r\n[Drives]\r\nHDD=1\r\n; note\r\n[B]\r\ny=2\r\n",
                 [](TIniFile &ini) { ini.EraseSection(QStringLiteral("drives")); },
                 "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        EditCase{"DeleteKeyOnlyInItsSection", "[A]\nkey=1\n[B]\nkey=2\n",
                 [](TIniFile &ini) { ini.DeleteKey(QStringLiteral("b"), "KEY"); },
                 "[A]\nkey=1\n[B]\n"},
        EditCase{"DeletingWhatIsMissingCreatesNoFile", QByteArray(),
                 [](TIniFile &ini) {
                     // Both calls look for something that is not there. Neither may create the
                     // file, so readRaw() gives empty bytes.
                     ini.DeleteKey(QStringLiteral("A"), "k");
                     ini.EraseSection(QStringLiteral("A"));
                 },
                 QByteArray()},
        EditCase{"LineBreakInValueCannotAddKeys", QByteArray(),
                 [](TIniFile &ini) {
                     // Each CR and each LF becomes one blank: the LF after "/a" gives one, the CR
                     // LF after "[System]" gives two. If the breaks were kept, the value would
                     // open a section and add the key x to it.
                     ini.WriteString(S, QStringLiteral("LastPath"), "/a\n[System]\r\nx=1");
                 },
                 "[Network]\r\nLastPath=/a [System]  x=1\r\n"}),
    [](const ::testing::TestParamInfo<EditCase> &info) { return info.param.name; });

TEST_F(IniFileTest, ReadsValuesTrimmedAndNamesWithoutRegardToCase) {
    writeRaw(
        "; comment\r\n[ Network ]\r\n  Login =  root  \r\nEmpty=\r\n[System]\r\nWidth=800\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("NETWORK"), "login", "x"), QStringLiteral("root"));
    // A key that is there with nothing after its "=" reads as empty text and not as the default.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Network"), "Empty", "x"), QString());
    // Width stands in [System] only, so asking [Network] for it gives the default.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Network"), "Width", "x"), QStringLiteral("x"));
    // Names come back in the file's order and spelling, without the blanks inside the brackets.
    EXPECT_EQ(ini.ReadSections(), QStringList({"Network", "System"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("network")), QStringList({"Login", "Empty"}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("system")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Drives")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Network"), "EMPTY"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("System"), "Login"));
}

TEST_F(IniFileTest, IntegerAndBoolReadTheDefaultForNonNumbers) {
    writeRaw("[S]\na=abc\nb=\nc=12x\nd=-5\ne= 7 \nf=0\ng=2\n");
    TIniFile ini(path);
    const QString s = QStringLiteral("S");
    EXPECT_EQ(ini.ReadInteger(s, "a", 3), 3);
    EXPECT_EQ(ini.ReadInteger(s, "b", 3), 3);
    // The whole value has to be a number: "12x" gives the default 3 and not 12.
    EXPECT_EQ(ini.ReadInteger(s, "c", 3), 3);
    EXPECT_EQ(ini.ReadInteger(s, "d", 3), -5);
    EXPECT_EQ(ini.ReadInteger(s, "e", 3), 7);
    EXPECT_EQ(ini.ReadInteger(s, "missing", 3), 3);
    EXPECT_FALSE(ini.ReadBool(s, "f", true));
    // 2 reads as true although a write stores true as 1. The text "abc" in the next line is no
    // number, so the default decides there.
    EXPECT_TRUE(ini.ReadBool(s, "g", false));
    EXPECT_TRUE(ini.ReadBool(s, "a", true));
}

TEST_F(IniFileTest, MissingFileReadsAsEmpty) {
    TIniFile ini(path);
    EXPECT_EQ(ini.FileName(), path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), "k", "def"), QStringLiteral("def"));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    // Reading must not create the file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFileTest, HandEditIsSeenByTheNextRead) {
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("A"), "k", "first");
    // The edit goes past the TIniFile object, which has just written "first" itself. A value
    // remembered from that write would hide the edit.
    writeRaw("[A]\r\nk=edited\r\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), "k", ""), QStringLiteral("edited"));
}

TEST_F(IniFileTest, TextIsUtf8AndLatin1BytesStillRead) {
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("A"), "k", QStringLiteral("Größe"));
    // "ö" is C3 B6 and "ß" is C3 9F in UTF-8. The literal is split before the "e" because a hex
    // escape takes in every hex digit that follows, and "\x9fe" would be one escape.
    EXPECT_EQ(readRaw(), QByteArray("[A]\r\nk=Gr\xc3\xb6\xc3\x9f"
                                    "e\r\n"));
    // F6 DF are the same two letters in Latin-1. As UTF-8 these bytes are invalid, which makes the
    // line read as Latin-1.
    writeRaw("[A]\r\nk=Gr\xf6\xdf"
             "e\r\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), "k", ""), QStringLiteral("Größe"));
}

// Each line is read in its own encoding, UTF-8 when its bytes are and Latin-1
// otherwise, and a rewrite leaves every line it does not write as it was.
TEST_F(IniFileTest, EachLineKeepsItsOwnEncoding) {
    struct Read {
        QString section, key, value;
    };
    // A file and the values expected from it. The first read is also the one whose line is
    // overwritten later, so reads must not be empty.
    struct MixedCase {
        const char *name;
        QByteArray file;
        std::vector<Read> reads;
    };
    const QString grosse = QStringLiteral("Größe");
    // In the third case C3 A4 alone would be "ä", but the last C3 begins a UTF-8 sequence that
    // never ends. The whole line is then Latin-1 and reads "Ã¤Ã", while the line after it is still
    // UTF-8. In the case with names, "Ä" finds "[ä]" and "KÖ" finds "kö", so case is ignored
    // beyond ASCII too.
    const MixedCase cases[] = {
        {"Latin-1 script, then a UTF-8 one",
         "[A]\r\nLine1=echo Gr\xF6\xDF"
         "e\r\n[B]\r\nLine1=echo \xC3\xA4\r\n",
         {{"A", "Line1", "echo " + grosse}, {"B", "Line1", QStringLiteral("echo ä")}}},
        {"UTF-8, then Latin-1, in one section",
         "[S]\nu=\xC3\xA4\nl=\xE4\nu2=\xE2\x82\xAC\n",
         {{"S", "u", QStringLiteral("ä")}, {"S", "l", QStringLiteral("ä")}, {"S", "u2", "€"}}},
        {"a line whose last byte breaks UTF-8 is Latin-1 as a whole",
         "[S]\r\nk=\xC3\xA4\xC3\r\nm=\xC3\xA4\r\n",
         {{"S", "k", QStringLiteral("Ã¤Ã")}, {"S", "m", QStringLiteral("ä")}}},
        {"names in either encoding",
         "[Gr\xF6\xDF"
         "e]\nk\xE4=1\n[\xC3\xA4]\nk\xC3\xB6=2\n",
         {{grosse, QStringLiteral("kä"), "1"}, {QStringLiteral("Ä"), QStringLiteral("KÖ"), "2"}}},
        {"all Latin-1",
         "[S]\r\na=\xE4\r\nb=\xF6\xFC\r\n",
         {{"S", "a", QStringLiteral("ä")}, {"S", "b", QStringLiteral("öü")}}},
        {"all UTF-8",
         "[S]\na=\xC3\xA4\nb=\xC3\xB6\xC3\xBC\n",
         {{"S", "a", QStringLiteral("ä")}, {"S", "b", QStringLiteral("öü")}}},
    };
    for (const MixedCase &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.file);
        TIniFile ini(path);
        for (const Read &r : c.reads)
            EXPECT_EQ(ini.ReadString(r.section, r.key, "-").toStdString(), r.value.toStdString());

        // A new section goes to the end in UTF-8; every byte before stays.
        const QByteArray lineEnd = c.file.contains("\r\n") ? "\r\n" : "\n";
        // Each case file ends with a line end, so the expected bytes are the old ones with the new
        // section straight after them.
        ini.WriteString(QStringLiteral("Neu"), "w", QStringLiteral("ü"));
        EXPECT_EQ(readRaw().toHex().toStdString(),
                  (c.file + "[Neu]" + lineEnd + "w=\xC3\xBC" + lineEnd).toHex().toStdString());

        // A value replaced in place: only its own line changes.
        const QByteArray before = readRaw();
        // This line gets a new value, so its old one is no longer expected. The loop below checks
        // the other reads and leaves this one out by comparing addresses, which works because
        // first refers into the same vector.
        const Read &first = c.reads.front();
        ini.WriteString(first.section, first.key, QStringLiteral("ö"));
        // Lines the write did not touch are compared as raw bytes. A Latin-1 line converted to
        // UTF-8 on the way would read the same but fail here.
        EXPECT_TRUE(onlyTheWrittenLineChanged(before, readRaw()))
            << readRaw().toHex().toStdString();
        EXPECT_EQ(ini.ReadString(first.section, first.key, "-").toStdString(), "ö");
        for (const Read &r : c.reads) {
            if (&r != &first)
                EXPECT_EQ(ini.ReadString(r.section, r.key, "-").toStdString(),
                          r.value.toStdString());
        }
    }
}

TEST_F(IniFileTest, NewFileIsForItsOwnerOnlyAndExistingKeepsPermissions) {
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("A"), "k", "v");
    EXPECT_EQ(ownerGroupOther(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const auto wide = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther;
    // Wider permissions than a new file gets: if the rewrite treated the file as new, group and
    // others would lose their read access.
    ASSERT_TRUE(QFile::setPermissions(path, wide));
    ini.WriteString(QStringLiteral("A"), "k", "w");
    EXPECT_EQ(ownerGroupOther(path), wide);
}

TEST_F(IniFileTest, RewriteLeavesNoTemporaryFileAndCompleteContent) {
    TIniFile ini(path);
    // Every pass is a full rewrite, so 50 files are written one after the other in the same
    // folder.
    for (int i = 0; i < 50; ++i)
        ini.WriteInteger(QStringLiteral("S"), QStringLiteral("k%1").arg(i), i);
    // Hidden files are listed too, so a leftover whose name starts with a dot would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"test.ini"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("S")).size(), 50);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), "k49", -1), 49);
}

TEST_F(IniFileTest, NamesThatWouldNotReadBackAreRefused) {
    writeRaw("[Mount]\r\nLines=1\r\n");
    TIniFile ini(path);
    // Each pair would read back as something else or not at all. "a=b" with the value 2 gives the
    // line "a=b=2", which is the key a with the value "b=2"; ";x" would be a comment and "[x"
    // would look like a section. A blank key and an empty section leave no name once trimmed, and
    // a line break would spread the name over two lines.
    const std::pair<QString, QString> refused[] = {
        {QStringLiteral("Mount]x"), QStringLiteral("Lines")},
        {QStringLiteral("Mount"), QStringLiteral("a=b")},
        {QStringLiteral("Mount"), QStringLiteral(";x")},
        {QStringLiteral("Mount"), QStringLiteral("[x")},
        {QStringLiteral("Mount"), QStringLiteral(" ")},
        {QString(), QStringLiteral("k")},
        {QStringLiteral("A\nB"), QStringLiteral("k")},
        {QStringLiteral("Mount"), QStringLiteral("k\r\nLines")},
    };
    for (const auto &[section, key] : refused) {
        EXPECT_THROW(ini.WriteString(section, key, "2"), EIniFileError)
            << section.toStdString() << " / " << key.toStdString();
    }
    // None of the refused writes may have touched the file, not even with a new section line.
    EXPECT_EQ(readRaw(), QByteArray("[Mount]\r\nLines=1\r\n"));

    // Blanks around a name are not part of it, as in the file.
    ini.WriteString(QStringLiteral(" Mount "), " Lines ", "3");
    // The section is new here, and both names are stored without their blanks. The read below
    // finds them with blanks in other places and in another case.
    ini.WriteString(QStringLiteral(" User "), " x ", "1");
    EXPECT_EQ(readRaw(), QByteArray("[Mount]\r\nLines=3\r\n[User]\r\nx=1\r\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("user "), " X", ""), QStringLiteral("1"));
}

TEST_F(IniFileTest, FailedWriteRaisesErrorNamingTheFile) {
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/test.ini"));
    // The parent folder exists here, but the path itself is a folder, so the write fails at a
    // different point than with a missing parent.
    const QString isFolder = dir.filePath(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    for (const QString &target : {missingFolder, isFolder}) {
        TIniFile ini(target);
        try {
            ini.WriteString(QStringLiteral("A"), "k", "v");
            // Reached only when the write raised nothing.
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const EIniFileError &error) {
            // The message must contain the full path, so that the user can tell which file could
            // not be written.
            EXPECT_NE(std::string(error.what()).find(target.toStdString()), std::string::npos)
                << error.what();
        }
    }
}

// One byte-order mark at the start says the file is UTF-8: it is no part of the
// first line, and a rewrite keeps it. Any other one is text.
TEST_F(IniFileTest, OneLeadingByteOrderMarkIsTheEncodingsAndKeptOnRewrite) {
    const QByteArray bom("\xEF\xBB\xBF");
    // readsSection says whether [A] is found before the write. If it is not, the write of w adds a
    // second [A] at the end.
    struct BomCase {
        const char *name;
        QByteArray before;
        bool readsSection;
        QByteArray after;
    };
    // With two marks the second one belongs to the first line, which then no longer starts with
    // "[" and is no section. In the case with CR LF after the mark the file has both kinds of line
    // end, and the rewrite gives all its lines CR LF: the LF after "[A]" and after "k=1" change as
    // well. The Latin-1 line keeps its byte E4 although the mark says UTF-8.
    const BomCase cases[] = {
        {"one mark", bom + "[A]\r\nk=1\r\n", true, bom + "[A]\r\nk=1\r\nw=2\r\n"},
        {"two marks: the second is text", bom + bom + "[A]\r\nk=1\r\n", false,
         bom + bom + "[A]\r\nk=1\r\n[A]\r\nw=2\r\n"},
        {"mark, then a Latin-1 line, which stays", bom + "[A]\r\nk=\xE4\r\n", true,
         bom + "[A]\r\nk=\xE4\r\nw=2\r\n"},
        {"mark only", bom, false, bom + "[A]\r\nw=2\r\n"},
        {"mark, then CR LF", bom + "\r\n[A]\nk=1\n", true, bom + "\r\n[A]\r\nk=1\r\nw=2\r\n"},
        {"mark in the middle", "[B]\nx=1\n" + bom + "[A]\nk=1\n", false,
         "[B]\nx=1\n" + bom + "[A]\nk=1\n[A]\nw=2\n"},
    };
    for (const BomCase &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.before);
        TIniFile ini(path);
        EXPECT_EQ(ini.SectionExists(QStringLiteral("A")), c.readsSection);
        ini.WriteString(QStringLiteral("A"), "w", "2");
        EXPECT_EQ(readRaw().toStdString(), c.after.toStdString());
    }
}

// For any file content, a write changes only its own key: every other
// section and key reads as before, and every other line keeps its bytes.
TEST_F(IniFileTest, AWriteChangesOnlyItsOwnKey) {
    const QByteArray bom("\xEF\xBB\xBF");
    // Hand-written contents come first and always run; random ones fill the list up to 400. They
    // cover marks in odd places, a section name that occurs twice in different case, and lone CRs.
    // The last one needs its length given because it contains a zero byte, at which a plain
    // literal would end; 13 bytes reach up to the "]" of "[A]", without a final LF.
    std::vector<QByteArray> contents = {bom + bom + "[S]\r\nk=1\r\n",
                                        bom + "\r\n[S]\r\nk=1\r\n",
                                        bom,
                                        bom + bom,
                                        "[S]\nk=1\n" + bom + "[A]\nx=2\n",
                                        bom + "[S]\nk=\xE4\n",
                                        "k=0\n[S]\nk=1\n[s]\nx=2\n",
                                        "[S]\rk=1\r[A]\nx=2",
                                        QByteArray("[S]\nk=1\0x\n[A]\n", 13)};
    // The random files are strung together from these. Single bytes such as C3, E4 and FF make
    // lines that are not UTF-8, and C3 may also join the next piece. C2 A0 is a no-break space,
    // which tests what counts as a blank around names and values.
    const std::vector<QByteArray> pieces = {
        "[",    "]",   "=",   ";", " ",    "\t",       "\r",       "\n",
        "\r\n", "A",   "a",   "k", "K",    "S",        "x",        "1",
        "#",    "[S]", "[A]", bom, "\xFF", "\xC3\xA4", "\xC2\xA0", QByteArray(1, '\0'),
        "\xE4", "\xC3"};
    // The fixed seed gives the same files and picks on each run of the same build, so a failure
    // can be repeated. Changing the pieces or the order of the calls to pick() gives other files.
    std::mt19937 random(20240607);
    // Gives an index from 0 to count - 1. count must not be 0, as 0 - 1 would wrap round to the
    // largest size_t.
    const auto pick = [&random](size_t count) {
        return size_t(std::uniform_int_distribution<size_t>(0, count - 1)(random));
    };
    while (contents.size() < 400) {
        QByteArray content;
        // 0 to 39 pieces, so an empty file can come up too.
        for (size_t length = pick(40); length > 0; --length)
            content += pieces[pick(pieces.size())];
        contents.push_back(content);
    }

    // These differ from the names in the pieces by case or blanks, or are new. The key "a]" is
    // accepted, as the bracket matters only in section names. "two\nlines" has to be stored on one
    // line, and "=x" gives a line with two equals signs.
    const QStringList sectionNames = {"S", "s", " A ", "New"};
    const QStringList keyNames = {"k", "K", " x", "new", "a]"};
    const QStringList values = {"v", "", "  padded ", "two\nlines", QStringLiteral("ä"), "=x"};
    for (const QByteArray &content : contents) {
        writeRaw(content);
        TIniFile ini(path);
        // Names the file holds already, and new ones.
        const QStringList sections = ini.ReadSections() + sectionNames;
        // The fixed names are always in the list, so pick() never gets a count of 0 even if the
        // file has no section. The same holds for the keys below.
        const QString section = sections[int(pick(sections.size()))];
        const QStringList keys = ini.ReadSection(section) + keyNames;
        const QString key = keys[int(pick(keys.size()))];
        const QString value = values[int(pick(values.size()))];

        // This call does the write. It reads the file first, then writes, and applies the change
        // to its own copy, so the file has to be read again only after it.
        const IniMeaning expected = writeAndExpect(ini, section, key, value);
        const IniMeaning after = readIniMeaning(ini);
        // The first file that fails ends the test. Its bytes are printed as hex, since many of
        // them cannot be shown as text.
        ASSERT_EQ(after.sections.join('|').toStdString(), expected.sections.join('|').toStdString())
            << content.toHex().toStdString();
        ASSERT_EQ(after.values, expected.values)
            << content.toHex().toStdString() << ", writing " << section.toStdString() << "/"
            << key.toStdString();
        // Compares the raw lines, which also covers what the reads above do not see: comments,
        // lines without a key and the encoding of each line.
        ASSERT_TRUE(onlyTheWrittenLineChanged(content, readRaw()))
            << content.toHex().toStdString() << " became " << readRaw().toHex().toStdString();
    }
}

TEST_F(IniFileTest, UpdateWritesAllChangesAtOnceOrNone) {
    writeRaw("[Mount]\r\nLines=2\r\nLine1=a\r\nLine2=b\r\n[UserScripts]\r\nx=1\r\n");
    const QByteArray before = readRaw();
    TIniFile ini(path);

    // A change that fails after some edits leaves the file as it was.
    EXPECT_THROW(ini.Update([](TIniContent &content) {
        // The first two edits are valid, and the third is refused for the "]" in its section name.
        // The exception passes out of Update, and the two edits before it must not reach the file.
        content.EraseSection(QStringLiteral("Mount"));
        content.WriteInteger(QStringLiteral("UserScripts"), QStringLiteral("y"), 0);
        content.WriteString(QStringLiteral("y]"), QStringLiteral("Line1"), QStringLiteral("c"));
    }),
                 EIniFileError);
    EXPECT_EQ(readRaw(), before);

    // Reads inside the change see its own edits; the file gets them in one rewrite.
    ini.Update([](TIniContent &content) {
        content.EraseSection(QStringLiteral("mount"));
        // The file on the disc still holds [Mount] at this point; only the content passed to the
        // change has lost it.
        EXPECT_FALSE(content.SectionExists(QStringLiteral("Mount")));
        content.WriteInteger(QStringLiteral("Mount"), QStringLiteral("Lines"), 1);
        content.WriteString(QStringLiteral("Mount"), QStringLiteral("Line1"), QStringLiteral("c"));
        content.DeleteKey(QStringLiteral("userscripts"), QStringLiteral("X"));
        EXPECT_EQ(content.ReadInteger(QStringLiteral("Mount"), QStringLiteral("Lines"), 0), 1);
    });
    // [Mount] was erased and then added anew, so it now stands after [UserScripts] at the end.
    // Deleting the only key of [UserScripts] leaves its section line in place.
    EXPECT_EQ(readRaw(), QByteArray("[UserScripts]\r\n[Mount]\r\nLines=1\r\nLine1=c\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"test.ini"}));

    const TIniContent content = ini.Read();
    EXPECT_EQ(content.ReadSections(), QStringList({"UserScripts", "Mount"}));
    EXPECT_EQ(content.ReadString(QStringLiteral("MOUNT"), QStringLiteral("line1"), QString()),
              QStringLiteral("c"));
}

TEST_F(IniFileTest, UpdateThatChangesNothingWritesNothing) {
    TIniFile ini(path);
    ini.Update([](TIniContent &content) {
        content.EraseSection(QStringLiteral("A"));
        content.DeleteKey(QStringLiteral("A"), QStringLiteral("k"));
    });
    // A rewrite without changes would show here, because it would create the missing file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFileTest, DiscTakingOnlyPartOfTheRewriteLeavesTheFileAsItWas) {
    writeRaw("[Network]\r\nLogin=root\r\n");
    const QByteArray before = readRaw();
    TIniFile ini(path);
    {
        // The old file has 23 bytes and the rewrite would have 234, so under this limit it cannot
        // be completed. The limit object is destroyed at the end of the block, before the checks
        // below.
        const FileSizeLimit limit(64);
        EXPECT_THROW(ini.WriteString(QStringLiteral("Network"), QStringLiteral("LastPath"),
                                     QString(200, QLatin1Char('x'))),
                     EIniFileError);
    }
    EXPECT_EQ(readRaw(), before);
    // The part that was written must be gone as well: only the old file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"test.ini"}));
}

} // namespace
