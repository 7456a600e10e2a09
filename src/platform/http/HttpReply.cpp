#include "HttpReply.h"

#include <QUrl>

namespace {

bool isPlainText(const QString &text) {
    for (const QChar c : text) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// "1.2.3.4", "box:8080", "[::1]:80": the host and the port text after it.
void splitHostPort(const QString &authority, QString &host, QString &port) {
    // The brackets keep the address's own colons apart from the port's: "[::1]:80" gives "::1" and
    // "80". Text after the bracket without a colon is kept as the port, so "[::1]x" fails the
    // number check.
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        host = authority.mid(1, close < 0 ? -1 : close - 1);
        const QString rest = close < 0 ? QString() : authority.mid(close + 1);
        port = rest.startsWith(QLatin1Char(':')) ? rest.mid(1) : rest;
        return;
    }
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    host = colon < 0 ? authority : authority.left(colon);
    port = colon < 0 ? QString() : authority.mid(colon + 1);
}

QByteArray trimmedValue(const QByteArray &line, qsizetype colon) {
    return line.mid(colon + 1).trimmed();
}

// Puts back the brackets that splitHostPort() took off an IPv6 host. Port 80 is HTTP's default and
// may be left out.
QByteArray authority(const HttpTarget &target) {
    const QByteArray host = target.host.contains(QLatin1Char(':'))
                                ? "[" + target.host.toUtf8() + "]"
                                : target.host.toUtf8();
    return target.port == 80 ? host : host + ':' + QByteArray::number(target.port);
}

} // namespace

QString parseHttpTarget(const QString &address, quint16 defaultPort, HttpTarget &target) {
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    const QString hostPart = slash < 0 ? address : address.left(slash);
    const QString path = slash < 0 ? QStringLiteral("/") : address.mid(slash);
    QString host;
    QString portText;
    splitHostPort(hostPart, host, portText);
    if (host.isEmpty())
        return QStringLiteral("No host address given");
    if (!isPlainText(host) || host.contains(QLatin1Char('@')))
        return QStringLiteral("Invalid host address \"%1\"").arg(hostPart);
    if (!isPlainText(path))
        return QStringLiteral("Invalid request path \"%1\"").arg(path);
    quint16 port = defaultPort;
    // "box:" has an empty port text and gets the default port, like "box".
    if (!portText.isEmpty()) {
        bool ok = false;
        const uint number = portText.toUInt(&ok);
        if (!ok || number == 0 || number > 65535)
            return QStringLiteral("Invalid port \"%1\"").arg(portText);
        port = quint16(number);
    }
    // Written only on success, so target is unchanged when a reason is returned.
    target = {host, port, path};
    return QString();
}

QByteArray httpGetRequest(const HttpTarget &target) {
    // "%" is left as it is, so an escape such as %20 in the path is not encoded twice; "é" goes
    // out as %C3%A9.
    const QByteArray path = QUrl::toPercentEncoding(target.path, "/?&=:;@!$'()*+,~%#");
    return "GET " + path + " HTTP/1.0\r\nHost: " + authority(target) +
           "\r\nAccept: */*\r\nUser-Agent: Tavrel\r\nConnection: close\r\n\r\n";
}

HttpReplyReader::State HttpReplyReader::invalid(const QString &reason) {
    m_error = reason;
    // Drops what was read so far, so an invalid reply leaves no partial body.
    m_body.clear();
    return m_state = State::Invalid;
}

HttpReplyReader::State HttpReplyReader::feed(const QByteArray &bytes) {
    if (m_state == State::Body)
        return takeBody(bytes.constData(), bytes.size());
    if (m_state != State::Head)
        return m_state;
    const qsizetype before = m_head.size();
    m_head += bytes;
    // The head held no end before these bytes, so an end starts at most
    // three bytes before them: a head in small pieces is searched once.
    qsizetype end = m_head.indexOf("\r\n\r\n", qMax<qsizetype>(0, before - 3));
    qsizetype separator = 4;
    const qsizetype bare = m_head.indexOf("\n\n", qMax<qsizetype>(0, before - 1));
    if (bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        separator = 2;
    }
    if (end < 0) {
        if (m_head.size() > HeadLimit)
            return invalid(QStringLiteral("The reply's head is too long"));
        return m_state;
    }
    if (end > HeadLimit)
        return invalid(QStringLiteral("The reply's head is too long"));
    const qsizetype bodyStart = end + separator;
    m_head.truncate(end);
    if (!readHead())
        return m_state;
    m_state = State::Body;
    if (m_contentLength == 0)
        return m_state = State::Complete;
    // The part of this piece after the head is the body's start.
    const qsizetype offset = bodyStart - before;
    return takeBody(bytes.constData() + offset, bytes.size() - offset);
}

bool HttpReplyReader::readStatusLine(const QByteArray &line) {
    // HTTP/1.x SP 3DIGIT [SP reason]
    if (!line.startsWith("HTTP/"))
        return false;
    const qsizetype space = line.indexOf(' ');
    if (space < 0)
        return false;
    const QByteArray code = line.mid(space + 1, 3);
    if (code.size() != 3)
        return false;
    for (const char c : code) {
        if (c < '0' || c > '9')
            return false;
    }
    // In "HTTP/1.0 200 OK" the space is at 8, the code at 9 to 11 and after is 12; a fourth digit
    // there refuses the line.
    const qsizetype after = space + 4;
    if (after < line.size() && line.at(after) != ' ')
        return false;
    m_status = code.toInt();
    return true;
}

bool HttpReplyReader::readHead() {
    QList<QByteArray> lines = m_head.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (!readStatusLine(lines.first())) {
        invalid(QStringLiteral("The reply is not HTTP"));
        return false;
    }
    lines.removeFirst();
    m_headers = lines.join('\n');
    // header() reads m_headers, so that has to be set first. Without a length m_contentLength
    // stays -1 and the body runs to the close.
    const QByteArray length = header("Content-Length");
    if (length.isEmpty())
        return true;
    bool ok = false;
    m_contentLength = length.toLongLong(&ok);
    if (!ok || m_contentLength < 0) {
        invalid(QStringLiteral("The reply's length is not a number"));
        return false;
    }
    if (m_contentLength > BodyLimit) {
        invalid(QStringLiteral("The reply is too long"));
        return false;
    }
    return true;
}

HttpReplyReader::State HttpReplyReader::takeBody(const char *data, qsizetype size) {
    // Bytes beyond the announced length are dropped.
    if (m_contentLength >= 0)
        size = qMin<qint64>(size, m_contentLength - m_body.size());
    // Bounds a body without a length; an announced one was checked in readHead().
    if (m_body.size() + size > BodyLimit)
        return invalid(QStringLiteral("The reply is too long"));
    m_body.append(data, size);
    if (m_contentLength >= 0 && m_body.size() == m_contentLength)
        m_state = State::Complete;
    return m_state;
}

HttpReplyReader::State HttpReplyReader::finish() {
    if (m_state == State::Head)
        return invalid(QStringLiteral("The connection closed before a reply"));
    if (m_state != State::Body)
        return m_state;
    // A body that reached its length would be Complete by now, so bytes are lacking.
    if (m_contentLength >= 0)
        return invalid(QStringLiteral("The reply was cut short"));
    return m_state = State::Complete;
}

QByteArray HttpReplyReader::header(const QByteArray &name) const {
    for (const QByteArray &line : m_headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return trimmedValue(line, colon);
    }
    return QByteArray();
}

QString httpBodyText(const QByteArray &body) {
    return body.isValidUtf8() ? QString::fromUtf8(body) : QString::fromLatin1(body);
}

QString sameHostRedirect(const HttpTarget &target, const QByteArray &location) {
    const QString text = QString::fromUtf8(location);
    // "//other/x" names another host, so it is not taken for a path.
    if (text.startsWith(QLatin1Char('/')) && !text.startsWith(QLatin1String("//")))
        return isPlainText(text) ? text : QString();
    const QLatin1String scheme("http://");
    if (!text.startsWith(scheme, Qt::CaseInsensitive))
        return QString();
    HttpTarget next;
    // An address without a port means port 80 here, so it does not match a target on port 8080.
    if (!parseHttpTarget(text.mid(scheme.size()), 80, next).isEmpty())
        return QString();
    if (next.host.compare(target.host, Qt::CaseInsensitive) != 0 || next.port != target.port)
        return QString();
    return next.path;
}
