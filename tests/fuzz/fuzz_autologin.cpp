// The login prompt scan on any chunk: only the text before the first zero
// byte within the first 511 bytes counts, in any letter case, and the login
// prompt wins over a password prompt only while the login is awaited.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QString>

#include "AutoLogin.h"

using AutoLogin::Answer;
using AutoLogin::Waiting;

namespace {

Answer expectedAnswer(Waiting waiting, const std::string &text) {
    if (waiting == Waiting::ForLoginPrompt &&
        text.find(AutoLogin::LoginPrompt) != std::string::npos)
        return Answer::LoginName;
    if (text.find("password") != std::string::npos)
        return Answer::Password;
    return Answer::None;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *chunk = reinterpret_cast<const char *>(data);
    const int len = int(size);
    std::string text(chunk, std::min(size, size_t(AutoLogin::ScanLimit)));
    text = text.substr(0, text.find('\0'));
    for (char &c : text)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);

    if (AutoLogin::promptText(chunk, len).toStdString() != text)
        std::abort();
    for (Waiting waiting : {Waiting::ForLoginPrompt, Waiting::ForPasswordPrompt}) {
        if (AutoLogin::answerFor(waiting, chunk, len) != expectedAnswer(waiting, text))
            std::abort();
    }
    // The answer is the text and one line feed, whatever the text holds.
    const QString answer = QString::fromUtf8(chunk, len);
    for (bool utf8 : {true, false}) {
        const QByteArray line = AutoLogin::answerLine(answer, utf8);
        if (line.isEmpty() || line.back() != '\n')
            std::abort();
    }
    return 0;
}
