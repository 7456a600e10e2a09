/*
 * Runs the telnet session against a real TCP peer on the loopback address and checks which bytes
 * arrive on either side and which signals are emitted. One listening server is shared by the
 * tests; most get a connected pair from the accept helper and then read or write raw bytes on the
 * peer's socket. Failed attempts are provoked with a port that was opened and closed again just
 * before. Session and peer live in the same thread, so waiting must keep the event loop running.
 */
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <stdexcept>

#include "TelnetSession.h"

class TelnetSessionTest : public QObject {
    Q_OBJECT

private:
    QTcpServer m_server;

    // Returns the server's end of the connection, or null after a timeout. The socket belongs to
    // m_server, which outlives the single test, so callers delete it themselves when they are
    // done.
    QTcpSocket *accept(TelnetSession &session) {
        session.open(QStringLiteral("127.0.0.1"), m_server.serverPort());
        if (!m_server.waitForNewConnection(5000))
            return nullptr;
        QTcpSocket *peer = m_server.nextPendingConnection();
        QSignalSpy connected(&session, &TelnetSession::connected);
        // The spy misses a signal emitted before it existed, so isOpen is asked first; waiting on
        // an open session would only run into the timeout.
        if (!session.isOpen() && !connected.wait(5000))
            return nullptr;
        return peer;
    }

    static QByteArray readFor(QTcpSocket *peer, int expected) {
        QByteArray got;
        // A timeout shows in the caller's comparison of what arrived.
        (void)QTest::qWaitFor(
            [&] {
                // TCP may deliver the bytes in pieces, so they are gathered until enough have
                // come. Surplus bytes are returned too and make the caller's comparison fail.
                got += peer->readAll();
                return got.size() >= expected;
            },
            5000);
        return got;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.listen(QHostAddress::LocalHost)); }

    void negotiatesAndDeliversPlainData() {
        TelnetSession session;
        QTcpSocket *peer = accept(session);
        QVERIFY(peer);
        QSignalSpy data(&session, &TelnetSession::dataReceived);
        // The 13 bytes are DO 24 (3), the text with its space (7), a doubled 255 (2) and the
        // exclamation mark (1).
        peer->write(QByteArray("\xff\xfd\x18login: \xff\xff!", 13));
        QVERIFY(data.wait(5000));
        QCOMPARE(data.at(0).at(0).toByteArray(), QByteArray("login: \xff!"));
        QCOMPARE(readFor(peer, 3), QByteArray("\xff\xfb\x18"));
        delete peer;
    }

    void sendDoublesIac() {
        TelnetSession session;
        QTcpSocket *peer = accept(session);
        QVERIFY(peer);
        // The literal is split because a hex escape swallows all hex digits after it, and the b
        // would be one of them.
        session.send(QByteArray("a\xff"
                                "b\n"));
        QCOMPARE(readFor(peer, 5), QByteArray("a\xff\xff"
                                              "b\n"));
        delete peer;
    }

    void closeReportsClosedOnce() {
        TelnetSession session;
        QTcpSocket *peer = accept(session);
        QVERIFY(peer);
        QSignalSpy closed(&session, &TelnetSession::closed);
        session.close();
        // No event loop has run since close(), so the signal must come from within the call. The
        // wait afterwards gives a second one from the socket the chance to show.
        QCOMPARE(closed.size(), 1);
        QTest::qWait(100);
        QCOMPARE(closed.size(), 1);
        QVERIFY(!session.isOpen());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, session.send("x"));
        delete peer;
    }

    void serverCloseReportsClosed() {
        TelnetSession session;
        QTcpSocket *peer = accept(session);
        QVERIFY(peer);
        QSignalSpy closed(&session, &TelnetSession::closed);
        peer->disconnectFromHost();
        QVERIFY(closed.wait(5000));
        QVERIFY(!session.isOpen());
        delete peer;
    }

    void refusedConnectionFails() {
        QTcpServer closedPort;
        QVERIFY(closedPort.listen(QHostAddress::LocalHost));
        // The port was free a moment ago and nobody listens on it any more, so the attempt is
        // refused quickly instead of timing out.
        const quint16 port = closedPort.serverPort();
        closedPort.close();
        TelnetSession session;
        QSignalSpy failed(&session, &TelnetSession::connectFailed);
        QSignalSpy connected(&session, &TelnetSession::connected);
        session.open(QStringLiteral("127.0.0.1"), port);
        QVERIFY(failed.wait(5000));
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
        QVERIFY(failed.at(0).at(1).toInt() != 0);
        QCOMPARE(connected.size(), 0);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, session.send("x"));
    }

    void failureHandlerMayStartTheNextAttempt() {
        QTcpServer closedPort;
        QVERIFY(closedPort.listen(QHostAddress::LocalHost));
        const quint16 port = closedPort.serverPort();
        closedPort.close();
        TelnetSession session;
        QSignalSpy connected(&session, &TelnetSession::connected);
        // The handler calls open while the session is still emitting connectFailed, so the session
        // must have finished with the old attempt before it emits.
        connect(&session, &TelnetSession::connectFailed, this,
                [&] { session.open(QStringLiteral("127.0.0.1"), m_server.serverPort()); });
        session.open(QStringLiteral("127.0.0.1"), port);
        QVERIFY(connected.wait(5000));
        QVERIFY(session.isOpen());
        delete m_server.nextPendingConnection();
    }
};

QTEST_GUILESS_MAIN(TelnetSessionTest)
#include "TelnetSessionTest.moc"
