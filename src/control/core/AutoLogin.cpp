/*
 * Recognises login and password prompts in a chunk of telnet data and builds the line that answers
 * them, keeping no state between chunks.
 */
#include "AutoLogin.h"

#include <QString>
#include <algorithm>
#include <cstring>

namespace AutoLogin {

QByteArray promptText(const char *buffer, int len) {
    if (!buffer || len <= 0)
        return {};
    const int limit = std::min(len, ScanLimit);
    const void *zero = std::memchr(buffer, 0, size_t(limit));
    const int size = zero ? int(static_cast<const char *>(zero) - buffer) : limit;
    return QByteArray(buffer, size).toLower();
}

Answer answerFor(Waiting waiting, const char *buffer, int len) {
    const QByteArray text = promptText(buffer, len);
    if (waiting == Waiting::ForLoginPrompt && text.contains(LoginPrompt))
        return Answer::LoginName;
    // Checked in both waiting states, so a box that asks only for a password is answered without a
    // login name first.
    if (text.contains("password"))
        return Answer::Password;
    return Answer::None;
}

QByteArray answerLine(const QString &text, bool utf8) {
    return (utf8 ? text.toUtf8() : text.toLatin1()) + '\n';
}

} // namespace AutoLogin
