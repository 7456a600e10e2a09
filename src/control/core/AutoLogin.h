#pragma once

#include <QByteArray>

// The automatic telnet login: which answer a received chunk calls for.
namespace AutoLogin {

// The box's factory login prompt, in lower case.
inline constexpr char LoginPrompt[] = "dreambox login";
// Only the start of a chunk is looked at, as much as a 512-byte buffer holds.
inline constexpr int ScanLimit = 511;

enum class Waiting { ForLoginPrompt, ForPasswordPrompt };
enum class Answer { None, LoginName, Password };

// The part of a chunk that is searched: at most ScanLimit bytes, up to the
// first zero byte, in lower case.
QByteArray promptText(const char *buffer, int len);

// The answer to a chunk. Waiting for the login prompt, the login prompt
// wins over a password prompt in the same chunk; waiting for the password,
// a repeated login prompt gets nothing.
Answer answerFor(Waiting waiting, const char *buffer, int len);

// The line sent as the answer: the text and one LF, no CR.
QByteArray answerLine(const QString &text, bool utf8);

} // namespace AutoLogin
