// The FTP core without sockets: the wire text of names, the reply parser and
// the command sequence of each request, as tables of bytes in and commands
// out.

#include <gtest/gtest.h>

#include "FtpCommandSequence.h"
#include "FtpReplyParser.h"
#include "FtpText.h"

#include <QList>
#include <QString>
#include <string>

namespace {

// Turns each result of the FTP core into plain text (hex, UTF-16 units, parser lines or a
// transcript) and compares it with a table row, so a failure prints something readable. Name rows
// run decode, encode and display in turn. Reply rows are fed to a parser and drained through one
// helper, both whole and byte by byte. Sequence rows are replayed event by event on a copy of the
// row's sequence, and each returned step is flattened into the transcript. The tests build their
// own parser or sequence, so none depends on what another left behind.
std::string hex(const QByteArray &bytes) {
    return bytes.toHex(' ').toStdString();
}

// Prints code units rather than characters because escaped bytes are lone surrogates, which a
// conversion to UTF-8 for printing would not keep apart. A decoded é gives "00e9 ", the escaped
// byte e9 gives "dce9 ".
std::string units(const QString &text) {
    std::string out;
    for (const QChar c : text)
        out += QString::asprintf("%04x ", c.unicode()).toStdString();
    return out;
}

// ---------------------------------------------------------------------------
// Wire text

struct TextCase {
    // Becomes the last part of the test name, so it must be unique within the table and hold only
    // letters and digits.
    const char *name;
    // A plain literal ends at its first NUL when it becomes a QByteArray, which is why the Nul row
    // passes the length 3 explicitly.
    QByteArray wire;
    // A byte that is not part of valid UTF-8 stands here as the unit 0xDC00 plus its value: e9
    // becomes U+DCE9.
    QString text;    // the decoded text
    QString display; // what the user sees
};

QString escaped(const char16_t *units) {
    return QString::fromUtf16(units);
}

// Fixture of the table rows only. The plain TEST cases with the same suite name do not use it; the
// rows run as Table/WireText and those as WireText.
class WireText : public testing::TestWithParam<TextCase> {};

TEST_P(WireText, DecodesAndGoesBackByteForByte) {
    const TextCase &c = GetParam();
    const QString text = ftpTextFromWire(c.wire);
    EXPECT_EQ(units(text), units(c.text));
    // Encodes the text just decoded, not the expected one from the row, so this line checks the
    // real round trip. For the Latin1 row the bytes 63 61 66 e9 become 0063 0061 0066 dce9 and
    // must come back as the same four bytes.
    EXPECT_EQ(hex(ftpTextToWire(text)), hex(c.wire));
    EXPECT_EQ(units(ftpDisplayText(text)), units(c.display));
}

// In the PairLikeEscape row the bytes f0 90 82 80 are U+10080, in UTF-16 the pair D800 DC80. Its
// second unit equals the escape of byte 80, so the encoder has to recognise the pair before it
// looks for escapes. Invalid sequences are escaped byte by byte: the truncated e2 82 gives DCE2
// DC82. In the Mixed row the valid c3 a9 still decodes to 00E9, although the display shows those
// two bytes as separate Latin-1 characters.
INSTANTIATE_TEST_SUITE_P(
    Table, WireText,
    testing::Values(
        TextCase{"Ascii", "movie.ts", QStringLiteral("movie.ts"), QStringLiteral("movie.ts")},
        TextCase{"Nul", QByteArray("a\0b", 3), QString(QLatin1String("a\0b", 3)),
                 QString(QLatin1String("a\0b", 3))},
        TextCase{"Utf8", "caf\xc3\xa9", QString::fromUtf8("caf\xc3\xa9"),
                 QString::fromUtf8("caf\xc3\xa9")},
        TextCase{"FourBytes", "\xf0\x9f\x98\x80", QString::fromUtf8("\xf0\x9f\x98\x80"),
                 QString::fromUtf8("\xf0\x9f\x98\x80")},
        // The low half of this pair lies in the escape range.
        TextCase{"PairLikeEscape", "\xf0\x90\x82\x80", QString::fromUtf8("\xf0\x90\x82\x80"),
                 QString::fromUtf8("\xf0\x90\x82\x80")},
        TextCase{"Latin1", "caf\xe9", escaped(u"caf\xdce9"), QString::fromUtf8("caf\xc3\xa9")},
        // Once a byte is not UTF-8, the whole name shows as Latin-1.
        TextCase{"Mixed", "\xe9\xc3\xa9", escaped(u"\xdce9\x00e9"),
                 QString::fromLatin1("\xe9\xc3\xa9")},
        TextCase{"Truncated", "a\xe2\x82", escaped(u"a\xdce2\xdc82"),
                 QString::fromLatin1("a\xe2\x82")},
        TextCase{"TruncatedBeforeAscii", "\xe2\x82z", escaped(u"\xdce2\xdc82z"),
                 QString::fromLatin1("\xe2\x82z")},
        TextCase{"OverlongTwo", "\xc0\xaf", escaped(u"\xdcc0\xdcaf"),
                 QString::fromLatin1("\xc0\xaf")},
        TextCase{"OverlongThree", "\xe0\x80\xaf", escaped(u"\xdce0\xdc80\xdcaf"),
                 QString::fromLatin1("\xe0\x80\xaf")},
        TextCase{"EncodedSurrogate", "\xed\xa0\x80", escaped(u"\xdced\xdca0\xdc80"),
                 QString::fromLatin1("\xed\xa0\x80")},
        TextCase{"AboveUnicode", "\xf4\x90\x80\x80", escaped(u"\xdcf4\xdc90\xdc80\xdc80"),
                 QString::fromLatin1("\xf4\x90\x80\x80")},
        TextCase{"LoneContinuationAndFF", "\x80x\xff", escaped(u"\xdc80x\xdcff"),
                 QString::fromLatin1("\x80x\xff")}),
    [](const testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

// ASSERT rather than EXPECT, so the first broken sequence ends the test instead of printing up to
// 131072 failures.
TEST(WireText, EveryByteSequenceGoesBackUnchanged) {
    // All one- and two-byte sequences, and three-byte ones from a lead byte.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            // The lead byte e1 announces three bytes. When both others lie in 80 to bf (64 * 64 =
            // 4096 cases) the sequence is valid UTF-8; in the other cases at least the e1 must
            // survive as an escape. The two-byte sequence is the same array without its first
            // byte.
            const char bytes[] = {char(0xe1), char(a), char(b)};
            const QByteArray two(bytes + 1, 2);
            ASSERT_EQ(hex(ftpTextToWire(ftpTextFromWire(two))), hex(two));
            const QByteArray three(bytes, 3);
            ASSERT_EQ(hex(ftpTextToWire(ftpTextFromWire(three))), hex(three));
        }
    }
}

// Only bytes from 80 up are ever escaped, so escapes lie in DC80 to DCFF. DC41 would stand for the
// ASCII letter A, and D800 is a high half without its partner; each is sent as ef bf bd, the UTF-8
// form of U+FFFD.
TEST(WireText, SurrogatesThatNoDecodingGivesBecomeReplacementCharacters) {
    EXPECT_EQ(hex(ftpTextToWire(escaped(u"a\xd800"))), hex("a\xef\xbf\xbd"));
    EXPECT_EQ(hex(ftpTextToWire(escaped(u"\xdc41"))), hex("\xef\xbf\xbd"));
}

// ---------------------------------------------------------------------------
// Replies

// Every line taken, as "line" or "line => code|text" when it ends a reply.
QStringList parse(FtpReplyParser &parser) {
    QStringList out;
    QByteArray line;
    bool completed = false;
    FtpReply reply;
    // Drains the lines that are complete so far. An unfinished line stays in the parser for the
    // next feed, so callers may feed and parse in turn.
    while (parser.nextLine(line, completed, reply)) {
        QString entry = QString::fromLatin1(line);
        // The reply is read only when this line completed one; for other lines it may still hold
        // an earlier reply.
        if (completed)
            entry += QStringLiteral(" => %1|%2").arg(reply.code).arg(QLatin1String(reply.text));
        out << entry;
    }
    return out;
}

struct ReplyCase {
    const char *name;
    QByteArray bytes;
    // Expected entries in the notation of parse, including lines that belong to no reply.
    QStringList lines;
};

class Replies : public testing::TestWithParam<ReplyCase> {};

// Feeding single bytes cuts the stream at every possible place, also between CR and LF, and the
// result must not depend on the cut.
TEST_P(Replies, InOneFeedAndByteByByte) {
    const ReplyCase &c = GetParam();
    FtpReplyParser whole;
    whole.feed(c.bytes);
    EXPECT_EQ(parse(whole).join(QLatin1Char('\n')).toStdString(),
              c.lines.join(QLatin1Char('\n')).toStdString());
    // Holds for every row because each one ends with a finished reply; a row that stops in the
    // middle would fail here.
    EXPECT_FALSE(whole.replyPending());

    FtpReplyParser split;
    QStringList lines;
    for (const char byte : c.bytes) {
        split.feed(&byte, 1);
        lines += parse(split);
    }
    EXPECT_EQ(lines, c.lines);
}

// A reply opened with "220-" ends only at a line that starts with the same code and a space. So "
// 220 indented", "220-more" and, within a 257 reply, "200 inner" are passed on without ending it.
// The text reported is that of the first line: "220 ready" closes the reply with the text Welcome.
INSTANTIATE_TEST_SUITE_P(
    Table, Replies,
    testing::Values(
        ReplyCase{"SingleLine", "220 ready\r\n", {"220 ready => 220|ready"}},
        ReplyCase{"LineFeedOnly", "200 ok\n", {"200 ok => 200|ok"}},
        ReplyCase{"CodeOnly", "200\r\n", {"200 => 200|"}},
        ReplyCase{
            "TwoReplies", "331 pass\r\n230 in\r\n", {"331 pass => 331|pass", "230 in => 230|in"}},
        ReplyCase{"MultiLine",
                  "220-Welcome\r\n 220 indented\r\n220-more\r\n220 ready\r\n",
                  {"220-Welcome", " 220 indented", "220-more", "220 ready => 220|Welcome"}},
        ReplyCase{"InnerLinesWithOtherCodes",
                  "257-\"/first\" is current\r\n200 inner\r\n250 x\r\n257 \"/last\"\r\n",
                  {"257-\"/first\" is current", "200 inner", "250 x",
                   "257 \"/last\" => 257|\"/first\" is current"}},
        ReplyCase{"EmptyInnerLine", "211-a\r\n\r\n211 end\r\n", {"211-a", "", "211 end => 211|a"}},
        ReplyCase{"NotACodeOutsideAReply",
                  "hello\r\n12 x\r\n200 ok\r\n",
                  {"hello", "12 x", "200 ok => 200|ok"}}),
    [](const testing::TestParamInfo<ReplyCase> &info) { return std::string(info.param.name); });

TEST(Replies, PendingUntilTheReplyEnds) {
    FtpReplyParser parser;
    EXPECT_FALSE(parser.replyPending());
    parser.feed("22");
    // Two digits without a line end give no line, yet the buffered bytes already count as pending.
    EXPECT_TRUE(parse(parser).isEmpty());
    EXPECT_TRUE(parser.replyPending());
    parser.feed("0-a\r\n");
    parse(parser);
    // The line "220-a", joined from two feeds, has been taken, so it is now the open multi-line
    // reply that keeps the parser pending.
    EXPECT_TRUE(parser.replyPending());
    parser.feed("220 b\r\n");
    EXPECT_EQ(parse(parser).last(), QStringLiteral("220 b => 220|a"));
    EXPECT_FALSE(parser.replyPending());
}

struct LimitCase {
    const char *name;
    QByteArray bytes;
    FtpReplyParser::Fault fault;
};

class ReplyLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(ReplyLimits, EndTheStream) {
    FtpReplyParser parser;
    // In order: longest line, lines per reply, bytes per reply. With these values 101 characters
    // are too long even before a line end arrives, and "220-a" plus five lines makes 6 lines. The
    // ManyBytes row reaches 7 + 3 * 100 = 307 bytes in only four lines, so no other limit hides
    // the byte count.
    parser.setLimits({100, 5, 300});
    parser.feed(GetParam().bytes);
    parse(parser);
    EXPECT_EQ(int(parser.fault()), int(GetParam().fault));
    // Once out of step, nothing more is taken.
    parser.feed("200 ok\r\n");
    EXPECT_TRUE(parse(parser).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplyLimits,
    testing::Values(
        LimitCase{"LineWithoutEnd", QByteArray(101, 'x'), FtpReplyParser::Fault::LineTooLong},
        LimitCase{"LongLine", QByteArray(101, 'x') + "\r\n", FtpReplyParser::Fault::LineTooLong},
        LimitCase{"EndlessMultiLine", "220-a\r\n" + QByteArray(" b\r\n").repeated(5),
                  FtpReplyParser::Fault::TooManyLines},
        LimitCase{"LinesOutsideAReply", QByteArray("junk\r\n").repeated(6),
                  FtpReplyParser::Fault::TooManyLines},
        LimitCase{"ManyBytes", "220-a\r\n" + (QByteArray(98, 'y') + "\r\n").repeated(3),
                  FtpReplyParser::Fault::TooManyBytes}),
    [](const testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.name); });

// One reply has 1 + 3 + 1 = 5 lines, exactly the limit, and 26 bytes. Twenty of them make 100
// lines and 520 bytes, which would exceed both limits if the counts ran on from one reply to the
// next.
TEST(ReplyLimits, CountAnewForEveryReply) {
    FtpReplyParser parser;
    parser.setLimits({100, 5, 300});
    parser.feed(("220-a\r\n" + QByteArray(" b\r\n").repeated(3) + "220 c\r\n").repeated(20));
    EXPECT_EQ(parse(parser).size(), 100);
    EXPECT_EQ(int(parser.fault()), int(FtpReplyParser::Fault::None));
}

// ---------------------------------------------------------------------------
// Command sequences

// A reply, or an event of the data connection: code 0 is its orderly end,
// -1 its failure, -2 a failure on this side.
struct Event {
    int code;
    // Filler for rows where only the code matters; the PWD row brings its own text.
    QByteArray text = "x";
};

// Writes one step in a fixed order, so a step that does several things gives several entries: the
// 220 greeting yields "greeted" and then "> USER root". An empty step adds nothing.
void record(const FtpCommandSequence::Step &step, QStringList &out) {
    if (step.greeted)
        out << QStringLiteral("greeted");
    for (const QByteArray &line : step.send)
        out << QStringLiteral("> ") + QString::fromLatin1(line);
    if (step.dataMayFlow)
        out << QStringLiteral("flow");
    if (step.finished)
        out << (step.success ? QStringLiteral("done")
                             : QStringLiteral("fail %1").arg(step.errCode));
}

// Takes the sequence by value, as running it changes it and the table row is const. Events go on
// after the end, so an extra entry caused by a late reply would show in the transcript.
QStringList drive(FtpCommandSequence sequence, const QList<Event> &events) {
    QStringList out;
    record(sequence.start(), out);
    for (const Event &event : events) {
        if (event.code == 0)
            record(sequence.onDataEnd(FtpCommandSequence::DataEnd::Orderly), out);
        else if (event.code == -1)
            record(sequence.onDataEnd(FtpCommandSequence::DataEnd::Failed), out);
        else if (event.code == -2)
            sequence.failLocally();
        else
            record(sequence.onReply({event.code, event.text}), out);
    }
    return out;
}

struct SequenceCase {
    const char *name;
    // Not started yet; drive calls start on its own copy.
    FtpCommandSequence sequence;
    QList<Event> events;
    QStringList transcript;
};

FtpCommandSequence login() {
    return FtpCommandSequence::login(QStringLiteral("root"), QStringLiteral("pw"));
}

// The last two numbers of PORT give the port, 4 * 256 + 1 = 1025. It is only text here, nothing
// listens on it.
FtpCommandSequence retr() {
    return FtpCommandSequence::transfer(ftpGetAsync, "PORT 127,0,0,1,4,1", "RETR f");
}

class Sequences : public testing::TestWithParam<SequenceCase> {};

TEST_P(Sequences, SendAndEndAsTheRepliesSay) {
    const SequenceCase &c = GetParam();
    EXPECT_EQ(drive(c.sequence, c.events).join(QStringLiteral(", ")).toStdString(),
              c.transcript.join(QStringLiteral(", ")).toStdString());
}

// A login waits for the greeting before it sends USER, skips PASS when USER is answered with 230,
// and succeeds even if TYPE is refused with 504. A transfer succeeds with a good final reply and
// an orderly data end, in either order. A failed data connection gives "fail 1" despite the 226,
// while a refused or aborted transfer reports the code of the reply. A local failure adds no entry
// of its own; it turns the later end into "fail 1".
INSTANTIATE_TEST_SUITE_P(
    Table, Sequences,
    testing::Values(
        SequenceCase{"Login",
                     login(),
                     {{220}, {331}, {230}, {200}},
                     {"greeted", "> USER root", "> PASS pw", "> TYPE I", "done"}},
        SequenceCase{"LoginWithoutPassword",
                     login(),
                     {{220}, {230}, {200}},
                     {"greeted", "> USER root", "> TYPE I", "done"}},
        SequenceCase{"TypeRefused",
                     login(),
                     {{220}, {331}, {230}, {504}},
                     {"greeted", "> USER root", "> PASS pw", "> TYPE I", "done"}},
        SequenceCase{"GreetingAfterDelay", login(), {{120}, {220}}, {"greeted", "> USER root"}},
        SequenceCase{"GreetingRefused", login(), {{421}}, {"fail 421"}},
        SequenceCase{"WrongPassword",
                     login(),
                     {{220}, {331}, {530}},
                     {"greeted", "> USER root", "> PASS pw", "fail 530"}},
        SequenceCase{
            "UserRefused", login(), {{220}, {530}}, {"greeted", "> USER root", "fail 530"}},
        SequenceCase{"Cwd",
                     FtpCommandSequence::single(ftpCwdAsync, "CWD /x"),
                     {{250}},
                     {"> CWD /x", "done"}},
        SequenceCase{"CwdRefused",
                     FtpCommandSequence::single(ftpCwdAsync, "CWD /x"),
                     {{550}},
                     {"> CWD /x", "fail 550"}},
        SequenceCase{"PwdWithoutQuotes",
                     FtpCommandSequence::single(ftpPwdAsync, "PWD"),
                     {{257, "/x is current"}},
                     {"> PWD", "fail 257"}},
        SequenceCase{"QuoteAccepted",
                     FtpCommandSequence::single(ftpQuoteAsync, "SITE chmod 755 f"),
                     {{200}},
                     {"> SITE chmod 755 f", "done"}},
        SequenceCase{"QuoteRefused",
                     FtpCommandSequence::single(ftpQuoteAsync, "SITE chmod 755 f"),
                     {{500}},
                     {"> SITE chmod 755 f", "fail 500"}},
        SequenceCase{"Rename",
                     FtpCommandSequence::rename("RNFR a", "RNTO b"),
                     {{350}, {250}},
                     {"> RNFR a", "> RNTO b", "done"}},
        SequenceCase{"RenameFromRefused",
                     FtpCommandSequence::rename("RNFR a", "RNTO b"),
                     {{550}},
                     {"> RNFR a", "fail 550"}},
        SequenceCase{"Transfer",
                     retr(),
                     {{200}, {150}, {226}, {0}},
                     {"> PORT 127,0,0,1,4,1", "> RETR f", "flow", "done"}},
        SequenceCase{"DataEndsBeforeTheReply",
                     retr(),
                     {{200}, {150}, {0}, {226}},
                     {"> PORT 127,0,0,1,4,1", "> RETR f", "flow", "done"}},
        SequenceCase{"NoPreliminaryReply",
                     retr(),
                     {{200}, {226}, {0}},
                     {"> PORT 127,0,0,1,4,1", "> RETR f", "flow", "done"}},
        SequenceCase{"DataResetDespite226",
                     retr(),
                     {{200}, {150}, {-1}, {226}},
                     {"> PORT 127,0,0,1,4,1", "> RETR f", "flow", "fail 1"}},
        SequenceCase{"LocalFailureEndsAtTheReply",
                     retr(),
                     {{200}, {150}, {-2}, {0}, {226}},
                     {"> PORT 127,0,0,1,4,1", "> RETR f", "flow", "fail 1"}},
        SequenceCase{"TransferRefused",
                     retr(),
                     {{200}, {550}},
                     {"> PORT 127,0,0,1,4,1", "> RETR f", "fail 550"}},
        SequenceCase{"TransferAborted",
                     retr(),
                     {{200}, {150}, {0}, {426}},
                     {"> PORT 127,0,0,1,4,1", "> RETR f", "flow", "fail 426"}},
        SequenceCase{"PortRefused", retr(), {{500}}, {"> PORT 127,0,0,1,4,1", "fail 500"}},
        SequenceCase{"LateRepliesIgnored",
                     FtpCommandSequence::single(ftpMkdAsync, "MKD d"),
                     {{257}, {200}, {-1}},
                     {"> MKD d", "done"}}),
    [](const testing::TestParamInfo<SequenceCase> &info) { return std::string(info.param.name); });

// The folder is what stands between the outer quotes, with each doubled quote inside read as one,
// and its bytes are decoded like any other name: e9 becomes U+DCE9.
TEST(Sequences, PwdGivesTheQuotedFolder) {
    FtpCommandSequence pwd = FtpCommandSequence::single(ftpPwdAsync, "PWD");
    pwd.start();
    EXPECT_TRUE(pwd.onReply({257, "\"/a \"\"q\"\" caf\xe9\" is current"}).success);
    EXPECT_EQ(units(pwd.directory().value_or(QString())), units(escaped(u"/a \"q\" caf\xdce9")));
}

TEST(Sequences, SizeIsACountOrNothing) {
    const struct {
        QByteArray text;
        // No value means that the step must fail too, even though the reply code is 213 in every
        // row.
        std::optional<qint64> size;
    } cases[] = {{"12345", 12345},
                 {" 7 ", 7},
                 {"0", 0},
                 {"-5", std::nullopt},
                 {"abc", std::nullopt},
                 {"", std::nullopt},
                 {"12x", std::nullopt},
                 {"+5", std::nullopt},
                 {"99999999999999999999", std::nullopt}};
    for (const auto &c : cases) {
        // A new sequence for each row, since a finished one ignores further replies.
        FtpCommandSequence size = FtpCommandSequence::single(ftpSizeAsync, "SIZE f");
        size.start();
        const FtpCommandSequence::Step step = size.onReply({213, c.text});
        EXPECT_EQ(step.success, c.size.has_value()) << c.text.constData();
        EXPECT_EQ(size.size(), c.size) << c.text.constData();
    }
}

// An empty result means the argument may be sent; blanks are allowed. A CR LF inside it would end
// the command line early and make "DELE b" a command of its own, and a single LF is refused as
// well.
TEST(Arguments, LineBreaksAndNulAreRefusedWithTheirOwnText) {
    EXPECT_EQ(ftpArgumentFault(QStringLiteral("a b")), QString());
    EXPECT_EQ(ftpArgumentFault(QStringLiteral("a\r\nDELE b")),
              QStringLiteral("Command argument contains a line break; not sent"));
    EXPECT_EQ(ftpArgumentFault(QStringLiteral("a\nb")),
              QStringLiteral("Command argument contains a line break; not sent"));
    EXPECT_EQ(ftpArgumentFault(QString(QLatin1String("a\0b", 3))),
              QStringLiteral("Command argument contains a NUL character; not sent"));
    // Arguments go through the same encoding as names, so the escape U+DCE9 leaves as the single
    // byte e9. The line comes back without its line end.
    EXPECT_EQ(hex(ftpCommandLine("RETR", escaped(u"caf\xdce9"))), hex("RETR caf\xe9"));
}

} // namespace
