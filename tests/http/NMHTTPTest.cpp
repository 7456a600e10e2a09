// The HTTP client against a local server: the request on the wire, the one
// event per reply, redirections, and the errors of a box that cannot be
// reached, stays silent or trickles its reply.

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "HttpTestServer.h"
#include "NMHTTP.h"

namespace {

// The error text of a Get that throws, or an empty text.
QString getError(TNMHTTP &http, const QString &url) {
    try {
        http.Get(url);
    } catch (const std::runtime_error &error) {
        // The text of the exception is in the local 8-bit encoding, so it is decoded as such
        // before it is compared.
        return QString::fromLocal8Bit(error.what());
    }
    return QString();
}

} // namespace

// One server and one client serve all the tests. init() gives each test fresh event counts and the
// usual limits, but nothing here clears the server's list of requests. A test that looks at that
// list takes the last entry or notes its size first.
class NMHTTPTest : public QObject {
    Q_OBJECT

private:
    HttpTestServer m_server;
    TNMHTTP m_http;
    // The spies watch m_http and are declared after it, so they are destroyed before it.
    std::unique_ptr<QSignalSpy> m_successes, m_failures;

    QString url(const char *path) const { return m_server.address() + QLatin1String(path); }

    // A failed QCOMPARE returns from this helper only. The calling test is marked as failed but
    // goes on with its next line.
    void expectEvents(int successes, int failures) {
        QCOMPARE(m_successes->count(), successes);
        QCOMPARE(m_failures->count(), failures);
    }

private Q_SLOTS:
    // Runs once before the first test; if the server cannot start, Qt Test runs none of the
    // others.
    void initTestCase() { QVERIFY(m_server.start()); }

    // Runs before each test and before each data row. Silence, trickle and short limits set by one
    // test would otherwise slow down or fail the next, and new spies start counting from zero.
    void init() {
        m_server.setSilent(false);
        m_server.setTrickle(0);
        m_http.setTimeoutMs(15000);
        m_http.setTotalLimitMs(60000);
        m_successes = std::make_unique<QSignalSpy>(&m_http, &TNMHTTP::success);
        m_failures = std::make_unique<QSignalSpy>(&m_http, &TNMHTTP::failure);
    }

    void getSendsHttp10WithHostAndNoCredentials() {
        m_server.setReply(QStringLiteral("/cgi-bin/reloadSettings"), "200 OK", "reloaded\n");
        m_http.Get(url("/cgi-bin/reloadSettings"));
        expectEvents(1, 0);
        QCOMPARE(m_http.Body, QStringLiteral("reloaded\n"));
        // The split takes away the LF only, so each line keeps its CR. The comparisons below
        // thereby check the CR LF on the wire too.
        const QList<QByteArray> lines = m_server.heads().last().split('\n');
        QCOMPARE(lines.first(), QByteArray("GET /cgi-bin/reloadSettings HTTP/1.0\r"));
        QVERIFY(lines.contains("Host: " + m_server.address().toLatin1() + "\r"));
        QVERIFY(!m_server.heads().last().contains("Authorization"));
    }

    // Success ends at 298, so 299 is already a failure. The 303 is set up without a Location line
    // and counts as a failure like 404 and 500.
    void statusDecidesTheOneEvent_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("success");
        QTest::newRow("200") << QByteArray("200 OK") << true;
        QTest::newRow("298") << QByteArray("298 Odd") << true;
        QTest::newRow("299") << QByteArray("299 Odd") << false;
        QTest::newRow("303 not followed") << QByteArray("303 See Other") << false;
        QTest::newRow("404") << QByteArray("404 Not Found") << false;
        QTest::newRow("500") << QByteArray("500 Error") << false;
    }
    void statusDecidesTheOneEvent() {
        QFETCH(QByteArray, status);
        QFETCH(bool, success);
        m_server.setReply(QStringLiteral("/status"), status, "x");
        m_http.Get(url("/status"));
        // Both counts are checked, so a reply that raised both events would fail as well.
        expectEvents(success ? 1 : 0, success ? 0 : 1);
    }

    void emptyBodyIsASuccessWithEmptyText() {
        m_server.setReply(QStringLiteral("/empty"), "200 OK", "");
        // The old text would still be there if Get left Body alone when no body bytes arrive.
        m_http.Body = QStringLiteral("old");
        m_http.Get(url("/empty"));
        expectEvents(1, 0);
        QVERIFY(m_http.Body.isEmpty());
    }

    void redirectionsOnTheSameHostAreFollowed() {
        m_server.setReply(QStringLiteral("/old"), "302 Found", "", "Location: /new\r\n");
        m_server.setReply(QStringLiteral("/new"), "200 OK", "here");
        m_server.setReply(QStringLiteral("/away"), "301 Moved", "",
                          "Location: http://127.0.0.2/new\r\n");
        m_server.setReply(QStringLiteral("/loop"), "302 Found", "", "Location: /loop\r\n");
        // The list still holds the requests of earlier tests, so only what follows this position
        // is compared.
        const int before = m_server.paths().size();
        m_http.Get(url("/old"));
        // The 302 in between raises no event: two requests on the wire give one success.
        expectEvents(1, 0);
        QCOMPARE(m_http.Body, QStringLiteral("here"));
        QCOMPARE(m_server.paths().mid(before), (QStringList{"/old", "/new"}));

        // Another host is not asked; an endless chain ends.
        m_http.Get(url("/away"));
        m_http.Get(url("/loop"));
        // The spies count over the whole test: one success from /old, then one failure each from
        // /away and /loop.
        expectEvents(1, 2);
        QCOMPARE(m_server.paths().mid(before + 2).count(QStringLiteral("/away")), 1);
        // Six requests are the first one and five followed redirections; the sixth 302 is reported
        // as a failure.
        QCOMPARE(m_server.paths().mid(before + 2).count(QStringLiteral("/loop")), 6);
    }

    void refusedConnectionThrowsWithoutEvent() {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString address = QStringLiteral("127.0.0.1:%1/x").arg(closed.serverPort());
        // Listening made the system choose a free port. Once it is closed, nothing answers there
        // and the connection is refused.
        closed.close();
        const QString error = getError(m_http, address);
        QVERIFY2(error.startsWith(QStringLiteral("Cannot connect to 127.0.0.1:")),
                 qPrintable(error));
        // A request without a reply is reported by the exception alone, and the client must be
        // free for the next one afterwards.
        expectEvents(0, 0);
        QVERIFY(!m_http.busy());
    }

    void silentBoxEndsWithAnErrorAndTheWindowKeepsRunning() {
        m_server.setSilent(true);
        m_http.setTimeoutMs(400);
        // The timer can fire only if Get runs an event loop while it waits. About 20 ticks fit
        // into the 400 ms, so asking for 5 leaves room for a slow machine.
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(20);
        const QString error = getError(m_http, url("/silent"));
        QVERIFY2(error.startsWith(QStringLiteral("No reply from")), qPrintable(error));
        QVERIFY(ticks >= 5);
        expectEvents(0, 0);
    }

    // One byte every 20 ms keeps the silence limit from firing; the overall
    // limit ends the request all the same, with a text of its own.
    void tricklingBoxEndsAtTheOverallLimit() {
        // At 20 ms a byte, the 300 bytes would take about 6 seconds, well past the overall limit
        // of 1000 ms, while each gap stays far below the 400 ms of silence allowed. The error text
        // gives the limit in seconds, hence the 1.
        m_server.setReply(QStringLiteral("/trickle"), "200 OK", QByteArray(300, 'x'));
        m_server.setTrickle(20);
        m_http.setTimeoutMs(400);
        m_http.setTotalLimitMs(1000);
        const QString error = getError(m_http, url("/trickle"));
        QCOMPARE(error, QStringLiteral("The reply from 127.0.0.1:%1 took longer than 1 seconds")
                            .arg(m_server.serverPort()));
        expectEvents(0, 0);
        QVERIFY(!m_http.busy());
    }

    void secondRequestWhileOneWaitsIsRefused() {
        m_server.setSilent(true);
        m_http.setTimeoutMs(500);
        QString nested;
        // Fires while the first Get waits in its event loop, so the second Get starts inside the
        // first one. nested is captured by reference and is still alive then, as the first Get has
        // up to 500 ms to wait.
        QTimer::singleShot(50, [this, &nested] { nested = getError(m_http, url("/second")); });
        // This request ends with an error of its own, since the server is silent; its text does
        // not matter here.
        getError(m_http, url("/first"));
        QVERIFY2(nested.startsWith(QStringLiteral("HTTP component busy")), qPrintable(nested));
        QVERIFY(!m_server.paths().contains(QStringLiteral("/second")));
    }

    void addressWithoutHostOrWithLineBreaksIsNotSent() {
        const int before = m_server.paths().size();
        QCOMPARE(getError(m_http, QStringLiteral("/cgi-bin/reloadSettings")),
                 QStringLiteral("No host address given"));
        QVERIFY(getError(m_http, url("/x\r\nInjected: 1")).startsWith(QStringLiteral("Invalid")));
        // The unchanged count shows that both addresses were refused before anything reached the
        // server.
        QCOMPARE(m_server.paths().size(), before);
        expectEvents(0, 0);
    }
};

QTEST_MAIN(NMHTTPTest)
#include "NMHTTPTest.moc"
