/*
 * Checks the two halves of the automatic telnet login: which answer a received chunk calls for,
 * and how that answer is turned into bytes to send. The chunk cases form a table that runs one
 * test body, so a new case needs only a new row. What is being waited for is part of each case,
 * because the same text can call for an answer in one state and for none in the other.
 */
#include <gtest/gtest.h>

#include <QString>

#include "AutoLogin.h"

namespace {

using AutoLogin::Answer;
using AutoLogin::Waiting;

struct ChunkCase {
    const char *name;
    Waiting waiting;
    // A byte array rather than a C string, so that a case can hold a zero byte.
    QByteArray chunk;
    Answer answer;
};

class Chunks : public testing::TestWithParam<ChunkCase> {};

TEST_P(Chunks, GetTheExpectedAnswer) {
    const ChunkCase &c = GetParam();
    EXPECT_EQ(AutoLogin::answerFor(c.waiting, c.chunk.constData(), int(c.chunk.size())), c.answer);
}

// Fills the chunk with 'x' and overwrites 16 bytes, the length of the prompt with its blank. The
// size stays the same as long as offset + 16 does not exceed it.
QByteArray withPromptAt(int offset, int size) {
    QByteArray chunk(size, 'x');
    chunk.replace(offset, 16, "dreambox login: ");
    return chunk;
}

// The rows at byte 511 mark the end of the searched part. The prompt up to its colon is 15 bytes:
// from offset 497 the colon is byte 511 and is found, from 498 it is byte 512 and is not. The zero
// byte row gives its length, 19, because the literal would otherwise end after "ab".
INSTANTIATE_TEST_SUITE_P(
    Table, Chunks,
    testing::Values(
        ChunkCase{"LoginPrompt", Waiting::ForLoginPrompt,
                  "\r\ndreambox login: ", Answer::LoginName},
        ChunkCase{"LoginPromptInCapitals", Waiting::ForLoginPrompt,
                  "DREAMBOX LOGIN: ", Answer::LoginName},
        ChunkCase{"LoginPromptMixedCase", Waiting::ForLoginPrompt,
                  "DreamBox Login: ", Answer::LoginName},
        ChunkCase{"PasswordOnlyBox", Waiting::ForLoginPrompt, "Password: ", Answer::Password},
        ChunkCase{"BothAnswersLoginFirst", Waiting::ForLoginPrompt,
                  "dreambox login: Password:", Answer::LoginName},
        ChunkCase{"OtherText", Waiting::ForLoginPrompt, "Welcome to the box\r\n", Answer::None},
        ChunkCase{"OtherHostsPrompt", Waiting::ForLoginPrompt, "router login: ", Answer::None},
        ChunkCase{"PasswordPrompt", Waiting::ForPasswordPrompt, "PassWord: ", Answer::Password},
        ChunkCase{"RepeatedLoginPromptNotAnswered", Waiting::ForPasswordPrompt,
                  "Login incorrect\r\ndreambox login: ", Answer::None},
        ChunkCase{"PromptBehindZeroByte", Waiting::ForLoginPrompt,
                  QByteArray("ab\0dreambox login: ", 19), Answer::None},
        ChunkCase{"PromptAt600Of2000", Waiting::ForLoginPrompt, withPromptAt(600, 2000),
                  Answer::None},
        ChunkCase{"PromptEndingAtByte511", Waiting::ForLoginPrompt, withPromptAt(511 - 14, 2000),
                  Answer::LoginName},
        ChunkCase{"PromptCutAtByte511", Waiting::ForLoginPrompt, withPromptAt(511 - 13, 2000),
                  Answer::None},
        ChunkCase{"EmptyChunk", Waiting::ForLoginPrompt, "", Answer::None}),
    [](const testing::TestParamInfo<ChunkCase> &info) { return std::string(info.param.name); });

TEST(AutoLogin, AnswerLineEndsInOneLineFeed) {
    EXPECT_EQ(AutoLogin::answerLine(QStringLiteral("root"), true), QByteArray("root\n"));
    EXPECT_EQ(AutoLogin::answerLine(QString(), true), QByteArray("\n"));
    // The flag selects the encoding: the same letter is sent as two bytes in UTF-8 when true and
    // as one Latin-1 byte when false.
    EXPECT_EQ(AutoLogin::answerLine(QStringLiteral("gr\u00fcn"), true),
              QByteArray("gr\xc3\xbcn\n"));
    EXPECT_EQ(AutoLogin::answerLine(QStringLiteral("gr\u00fcn"), false), QByteArray("gr\xfcn\n"));
}

} // namespace
