// The HTTP reply reader on any bytes, fed in pieces whose size the first
// byte chooses: the same outcome as the whole at once, an end state that
// stays, a body within its limit and of the announced length; and request
// addresses that are accepted give one request head without stray breaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QList>

#include "HttpReply.h"

namespace {

HttpReplyReader read(const QByteArray &reply, qsizetype piece, bool close) {
    HttpReplyReader reader;
    for (qsizetype at = 0; at < reply.size(); at += piece) {
        const HttpReplyReader::State before = reader.state();
        const HttpReplyReader::State after = reader.feed(reply.mid(at, piece));
        const bool ended =
            before == HttpReplyReader::State::Complete || before == HttpReplyReader::State::Invalid;
        if (ended && after != before)
            std::abort();
    }
    if (close)
        reader.finish();
    return reader;
}

void checkReply(const QByteArray &reply, qsizetype piece, bool close) {
    const HttpReplyReader whole = read(reply, qMax<qsizetype>(1, reply.size()), close);
    const HttpReplyReader pieces = read(reply, piece, close);
    if (whole.state() != pieces.state() || whole.body() != pieces.body())
        std::abort();
    if (whole.state() == HttpReplyReader::State::Invalid)
        return;
    if (whole.body().size() > HttpReplyReader::BodyLimit)
        std::abort();
    if (whole.state() == HttpReplyReader::State::Head)
        return;
    if (whole.status() < 0 || whole.status() > 999 || whole.status() != pieces.status())
        std::abort();
    bool known = false;
    const qint64 length = whole.header("Content-Length").toLongLong(&known);
    if (whole.state() == HttpReplyReader::State::Complete && known && whole.body().size() != length)
        std::abort();
}

void checkAddress(const QByteArray &bytes) {
    HttpTarget target;
    if (!parseHttpTarget(QString::fromUtf8(bytes), 80, target).isEmpty())
        return;
    const QByteArray request = httpGetRequest(target);
    if (request.indexOf("\r\n\r\n") != request.size() - 4)
        std::abort();
    // Every line of the head ends in CR LF and holds no other break.
    QList<QByteArray> lines = request.chopped(2).split('\n');
    lines.removeLast();
    for (const QByteArray &line : lines) {
        if (!line.endsWith('\r') || line.chopped(1).contains('\r'))
            std::abort();
    }
    const QString next = sameHostRedirect(target, bytes);
    if (!next.isEmpty() && !next.startsWith(QLatin1Char('/')))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    checkReply(rest, data[0] % 64 + 1, data[0] & 0x80);
    checkAddress(rest);
    return 0;
}
