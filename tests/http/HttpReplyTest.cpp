// The request address, the request's bytes and the reading of replies that
// arrive whole, in pieces, cut short or malformed.

#include <gtest/gtest.h>

#include "HttpReply.h"

namespace {

// One address with either the start of the error text expected for it or the parts it splits into.
// A row with a non-empty error is not compared any further, so its host, port and path stay empty
// or 0.
struct TargetCase {
    const char *address;
    const char *error; // start of the error text, or empty
    const char *host;
    quint16 port;
    const char *path;
};

const TargetCase targetCases[] = {
    {"10.0.0.2/cgi-bin/reloadSettings", "", "10.0.0.2", 80, "/cgi-bin/reloadSettings"},
    {"box:8080/x", "", "box", 8080, "/x"},
    {"10.0.0.2", "", "10.0.0.2", 80, "/"},
    {"[::1]:81/a", "", "::1", 81, "/a"},
    {"/cgi-bin/reloadSettings", "No host address given", "", 0, ""},
    {"", "No host address given", "", 0, ""},
    {"box:0/x", "Invalid port", "", 0, ""},
    {"box:99999/x", "Invalid port", "", 0, ""},
    {"box:http/x", "Invalid port", "", 0, ""},
    {"bo x/x", "Invalid host address", "", 0, ""},
    {"user@box/x", "Invalid host address", "", 0, ""},
    {"box\r\nX-Evil: 1/x", "Invalid host address", "", 0, ""},
    {"box/x\r\nX-Evil: 1", "Invalid request path", "", 0, ""},
    {"box/a b", "Invalid request path", "", 0, ""},
};

TEST(HttpTarget, SplitsHostPortAndPathAndRefusesWhatWouldChangeTheRequest) {
    for (const TargetCase &c : targetCases) {
        SCOPED_TRACE(c.address);
        HttpTarget target;
        const QString error = parseHttpTarget(QString::fromUtf8(c.address), 80, target);
        // Tests the first character of the expected text: a refused address is finished here, and
        // the parts in target are looked at only for an accepted one.
        if (*c.error) {
            EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << error.toStdString();
            continue;
        }
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(target.host, QLatin1String(c.host));
        EXPECT_EQ(target.port, c.port);
        EXPECT_EQ(target.path, QLatin1String(c.path));
    }
}

TEST(HttpTarget, RequestIsAnHttp10GetWithHostAndNoCredentials) {
    EXPECT_EQ(httpGetRequest(
                  {QStringLiteral("10.0.0.2"), 80, QStringLiteral("/cgi-bin/reloadRecordings")}),
              QByteArray("GET /cgi-bin/reloadRecordings HTTP/1.0\r\nHost: 10.0.0.2\r\n"
                         "Accept: */*\r\nUser-Agent: Tavrel\r\nConnection: close\r\n\r\n"));
    // The path goes out as percent-encoded UTF-8, so "ä" becomes the two bytes C3 A4. The IPv6
    // host gets its brackets back, which keeps its colons apart from the one before the port. Port
    // 8080 is named in the Host line, while port 80 in the request above is not.
    const QByteArray other = httpGetRequest({QStringLiteral("::1"), 8080, QStringLiteral("/ä")});
    EXPECT_TRUE(other.startsWith("GET /%C3%A4 HTTP/1.0\r\nHost: [::1]:8080\r\n"));
}

HttpReplyReader readWhole(const QByteArray &reply, bool close) {
    HttpReplyReader reader;
    reader.feed(reply);
    // finish() tells the reader that the connection has closed. Without it, a reply that has no
    // Content-Length stays in the state Body, since more bytes could still follow.
    if (close)
        reader.finish();
    return reader;
}

// One reply and what the reader should make of it. For a row in the state Invalid only a non-empty
// error text is required; its status and body are not compared.
struct ReplyCase {
    const char *name;
    QByteArray reply;
    bool close;
    HttpReplyReader::State state;
    int status;
    QByteArray body;
};

TEST(HttpReplyReader, ReadsStatusAndBodyByLengthOrByClose) {
    using S = HttpReplyReader::State;
    // With a Content-Length the reply is complete without a close, and bytes past the length are
    // left out: of "ok\nrest" the first 3 are the body. Without one, only the close completes it.
    // "cut short" promises 10 bytes and closes after 3, which is an error and not a shorter body.
    // A status code must have exactly three digits, so 20 and 2000 both fail.
    const ReplyCase cases[] = {
        {"length", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nok\nrest", false, S::Complete, 200,
         "ok\n"},
        {"until close", "HTTP/1.1 404 Not Found\r\n\r\nnone", true, S::Complete, 404, "none"},
        {"open without length", "HTTP/1.0 200 OK\r\n\r\npart", false, S::Body, 200, "part"},
        {"empty body", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", false, S::Complete, 200, ""},
        {"bare line feeds", "HTTP/1.0 500 Oops\nServer: x\n\nbad", true, S::Complete, 500, "bad"},
        {"no reason", "HTTP/1.0 204\r\n\r\n", true, S::Complete, 204, ""},
        {"cut short", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", true, S::Invalid, 200,
         ""},
        {"closed in head", "HTTP/1.0 200 OK\r\nServer", true, S::Invalid, 0, ""},
        {"not http", "SSH-2.0-OpenSSH\r\n\r\n", false, S::Invalid, 0, ""},
        {"short code", "HTTP/1.0 20 OK\r\n\r\n", false, S::Invalid, 0, ""},
        {"long code", "HTTP/1.0 2000 OK\r\n\r\n", false, S::Invalid, 0, ""},
        {"bad length", "HTTP/1.0 200 OK\r\nContent-Length: -1\r\n\r\n", false, S::Invalid, 200, ""},
        {"huge length", "HTTP/1.0 200 OK\r\nContent-Length: 99999999999\r\n\r\n", false, S::Invalid,
         200, ""},
    };
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReplyReader reader = readWhole(c.reply, c.close);
        EXPECT_EQ(reader.state(), c.state);
        if (c.state == S::Invalid) {
            EXPECT_FALSE(reader.error().isEmpty());
            continue;
        }
        EXPECT_EQ(reader.status(), c.status);
        EXPECT_EQ(reader.body(), c.body);
    }
}

TEST(HttpReplyReader, ReplyInOneBytePiecesReadsLikeTheWhole) {
    const QByteArray reply =
        "HTTP/1.0 302 Found\r\nlocation:  /next \r\nContent-Length: 4\r\n\r\nbody";
    HttpReplyReader reader;
    // There is no finish() here: the fourth body byte reaches the Content-Length of 4 and
    // completes the reply by itself.
    for (const char byte : reply)
        reader.feed(QByteArray(1, byte));
    EXPECT_EQ(reader.state(), HttpReplyReader::State::Complete);
    EXPECT_EQ(reader.status(), 302);
    // The reply spells the name "location" and puts blanks on both sides of the value, so this
    // checks that the lookup ignores case and that the value is trimmed.
    EXPECT_EQ(reader.header("LOCATION"), QByteArray("/next"));
    EXPECT_EQ(reader.body(), QByteArray("body"));
}

// The end of the head is found wherever the pieces cut it, with either line
// end, and the first end counts.
TEST(HttpReplyReader, HeadEndCutByPiecesIsFoundWhereItStands) {
    // The first three bodies contain an empty line themselves. A reader that took a later line end
    // pair for the end of the head would lose "body" and keep only "more". The last two mix both
    // kinds of line end within the head.
    const QByteArray replies[] = {
        "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nbody\r\n\r\nmore",
        "HTTP/1.0 200 OK\nServer: x\n\nbody\n\nmore",
        "HTTP/1.0 200 OK\r\nServer: x\r\n\nbody\r\n\r\nmore",
        "HTTP/1.0 200 OK\nServer: x\r\n\r\nbody",
    };
    for (const QByteArray &reply : replies) {
        const HttpReplyReader whole = readWhole(reply, true);
        ASSERT_EQ(whole.state(), HttpReplyReader::State::Complete) << reply.toStdString();
        // Pieces of one byte cut the head end at every point. In the first reply CR LF CR LF
        // stands at bytes 26 to 29, so pieces of 4 split it in the middle and pieces of 6 deliver
        // it whole.
        for (qsizetype piece = 1; piece <= 6; ++piece) {
            HttpReplyReader reader;
            for (qsizetype at = 0; at < reply.size(); at += piece)
                reader.feed(reply.mid(at, piece));
            reader.finish();
            EXPECT_EQ(reader.body(), whole.body()) << reply.toStdString() << " in " << piece;
            EXPECT_EQ(reader.header("Server"), QByteArray("x"));
        }
    }
}

TEST(HttpReplyReader, EndlessHeadOrBodyIsRefusedAtItsLimit) {
    HttpReplyReader head;
    head.feed("HTTP/1.0 200 OK\r\n");
    // Each line has 1005 bytes, so 100 of them come to about 100 KB. The head limit has to apply
    // before that; the count also ends the loop if the state never changes.
    const QByteArray line = "X: " + QByteArray(1000, 'a') + "\r\n";
    for (int i = 0; i < 100 && head.state() == HttpReplyReader::State::Head; ++i)
        head.feed(line);
    EXPECT_EQ(head.state(), HttpReplyReader::State::Invalid);

    HttpReplyReader body;
    // Without a Content-Length nothing but the size limit can end this body before the close. Five
    // blocks of 1 MiB have to be enough to reach it.
    body.feed("HTTP/1.0 200 OK\r\n\r\n");
    const QByteArray block(1 << 20, 'b');
    for (int i = 0; i < 5 && body.state() == HttpReplyReader::State::Body; ++i)
        body.feed(block);
    EXPECT_EQ(body.state(), HttpReplyReader::State::Invalid);
    // The blocks taken before the limit are not handed out as a partial body.
    EXPECT_TRUE(body.body().isEmpty());
}

TEST(HttpRedirect, FollowsOnlyTheSameHostAndPort) {
    const HttpTarget target{QStringLiteral("10.0.0.2"), 80, QStringLiteral("/a")};
    const struct {
        const char *location;
        const char *path;
    } cases[] = {
        {"/b", "/b"},
        {"http://10.0.0.2/c", "/c"},
        {"HTTP://10.0.0.2:80/d", "/d"},
        {"http://10.0.0.2:81/e", ""},
        {"http://10.0.0.3/f", ""},
        {"https://10.0.0.2/g", ""},
        {"//10.0.0.3/h", ""},
        {"relative", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(sameHostRedirect(target, c.location), QLatin1String(c.path));
    }
}

TEST(HttpBody, ShowsEveryByteAsUtf8OrElseLatin1) {
    // FC and DF are "ü" and "ß" in Latin-1 but do not form valid UTF-8, so the second and third
    // row give the same text from different bytes.
    const struct {
        QByteArray body;
        QString text;
    } cases[] = {
        {"ok\n", QStringLiteral("ok\n")},
        {"Gr\xc3\xbc\xc3\x9f!", QStringLiteral("Grüß!")},
        {"Gr\xfc\xdf!", QStringLiteral("Grüß!")},
        // One stray byte makes the whole body Latin-1.
        {"\xc3\xbc \xff", QStringLiteral("Ã¼ ÿ")},
        {"", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toHex().toStdString());
        EXPECT_EQ(httpBodyText(c.body), c.text);
    }
}

} // namespace
