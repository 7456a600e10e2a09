/*
 * Tests the terminal widget from outside: its signals, its screen text, the pixels it paints and
 * the bytes it sends. Two kinds of peer serve it. The test telnet server plays a login with a
 * shell and keeps a log of what it received, while the raw peer sends exact escape sequences and
 * reads back what a key produced. Connecting only starts the attempt, so the tests wait for a
 * signal, a screen text or a log line before they go on. The drawing tests paint the unshown
 * widget into an image and look for pixels that differ from the background.
 */
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

#include "TerminalScreen.h"
#include "TestTelnetServer.h"
#include "TnEmulVT.h"

namespace {

// Gives the row, counted from 0, of the first screen line with this beginning, or -1. Only the
// lines on the screen are searched, so text that has scrolled off counts as not found.
int rowOf(const TTnEmulVT &term, const QString &start) {
    const QStringList lines = term.screenLines();
    for (int r = 0; r < lines.size(); ++r) {
        if (lines[r].startsWith(start))
            return r;
    }
    return -1;
}

// A bare TCP peer in place of the box: what it writes reaches the screen as
// it is, and it reads what the terminal sends.
class RawPeer {
public:
    // Waiting for the new connection serves only the server's side; the terminal learns of the
    // connection in the event loop that qWaitFor runs afterwards. The terminal is held by
    // reference and must outlive the peer, so tests declare it first.
    explicit RawPeer(TTnEmulVT &term) : m_term(term) {
        if (!m_server.listen(QHostAddress::LocalHost))
            return;
        term.setHostName(QStringLiteral("127.0.0.1"));
        term.setPort(m_server.serverPort());
        term.Connect();
        if (m_server.waitForNewConnection(5000))
            m_socket = m_server.nextPendingConnection();
        // A failure shows in ok().
        (void)QTest::qWaitFor([&] { return term.IsConnected(); }, 5000);
    }

    bool ok() const { return m_socket && m_term.IsConnected(); }

    // Writes the bytes and waits until the terminal has taken all of them.
    bool show(const QByteArray &bytes) {
        // Counting starts before the write, so no chunk is missed. The terminal takes telnet
        // commands out before it emits dataAvailable, so the bytes given here must not contain
        // any, or the count would stay short and the wait time out.
        int taken = 0;
        const QMetaObject::Connection counter = QObject::connect(
            &m_term, &TTnEmulVT::dataAvailable, [&](const char *, int len) { taken += len; });
        m_socket->write(bytes);
        const bool done = QTest::qWaitFor([&] { return taken >= bytes.size(); }, 5000);
        // The lambda refers to the local counter, so it must be disconnected before this method
        // returns.
        QObject::disconnect(counter);
        return done;
    }

    // Types the key into the terminal and returns what arrives.
    QByteArray typed(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(&m_term, key, modifiers);
        QByteArray got;
        // A timeout shows in the caller's comparison of what arrived.
        (void)QTest::qWaitFor(
            [&] {
                got += m_socket->readAll();
                return !got.isEmpty();
            },
            2000);
        // The first read may hold only part of a sequence, so a short wait collects the rest.
        // Bytes the terminal had sent before the key was typed are returned in front.
        QTest::qWait(20);
        return got + m_socket->readAll();
    }

private:
    TTnEmulVT &m_term;
    QTcpServer m_server;
    // Belongs to m_server and is deleted with it. It stays null when listening or connecting
    // fails, which ok() reports.
    QTcpSocket *m_socket = nullptr;
};

// Where the view's pixels differ from the background within a screen row.
QRect inkOfRow(const QImage &view, int row, const QColor &background) {
    // Starts as a null rectangle and grows to the box around all differing pixels, in the
    // coordinates of the whole image. A blank row therefore gives QRect(). The right and bottom of
    // a QRect are the last pixels inside it, so ink filling row 6 down to its edge has the bottom
    // 7 * LineHeight - 1.
    QRect ink;
    for (int y = row * TTnEmulVT::LineHeight; y < (row + 1) * TTnEmulVT::LineHeight; ++y) {
        for (int x = 0; x < view.width(); ++x) {
            if (view.pixelColor(x, y) != background)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

const QColor Black(0, 0, 0);

} // namespace

class TnEmulVTTest : public QObject {
    Q_OBJECT

private:
    static void connectTo(TTnEmulVT &term, const TestTelnetServer &server) {
        term.setHostName(QStringLiteral("127.0.0.1"));
        term.setPort(server.port());
        term.Connect();
    }

private Q_SLOTS:
    void defaults() {
        TTnEmulVT term;
        QCOMPARE(term.Port(), 23);
        QCOMPARE(term.Location(), QStringLiteral("TNCNX"));
        QCOMPARE(term.Rows(), 25);
        QCOMPARE(term.Cols(), 80);
        QCOMPARE(term.BackRows(), 100);
        QVERIFY(term.Xlat());
        QCOMPARE(term.font().pixelSize(), 12);
        QVERIFY(QFontInfo(term.font()).fixedPitch());
        QCOMPARE(term.screenLines().size(), 25);
        QVERIFY(!term.IsConnected());
    }

    void connectsAndNegotiates() {
        TestTelnetServer server;
        QVERIFY(server.port());
        TTnEmulVT term;
        QSignalSpy connected(&term, &TTnEmulVT::sessionConnected);
        connectTo(term, server);
        // Checked before any waiting: the line must be on the screen when Connect returns.
        QVERIFY(screenContains(term, QStringLiteral("Connecting to '127.0.0.1'")));
        QVERIFY(connected.wait(5000));
        // The argument is an error number, and 0 means that the connection stands; a failed
        // attempt emits the same signal with another value.
        QCOMPARE(connected.at(0).at(0).toInt(), 0);
        QVERIFY(term.IsConnected());
        QVERIFY(waitForScreen(term, QStringLiteral("dreambox login:")));
        QCOMPARE(term.screenLines().at(1), QStringLiteral("Connected"));
        QVERIFY(server.waitForLog(QStringLiteral("ttype VT100")));
        QVERIFY(server.waitForLog(QStringLiteral("naws 80x25")));
        QVERIFY(server.waitForLog(QStringLiteral("location TNCNX")));
    }

    void dataEventComesBeforeTheScreenAndWithoutCommands() {
        TestTelnetServer server({QStringLiteral("--greeting"), QStringLiteral("hello\\n")});
        TTnEmulVT term;
        QByteArray received;
        bool shownBefore = false;
        connect(&term, &TTnEmulVT::dataAvailable, &term, [&](const char *buffer, int len) {
            received += QByteArray(buffer, len);
            // Once set, the flag stays set, so the single check at the end covers every signal
            // that came in before it.
            shownBefore = shownBefore || screenContains(term, QStringLiteral("hello"));
        });
        connectTo(term, server);
        QVERIFY(waitForScreen(term, QStringLiteral("dreambox login:")));
        QVERIFY(received.contains("hello\r\n"));
        // The negotiation contains the byte 255, so its absence shows that commands were removed
        // before the signal.
        QVERIFY(!received.contains('\xff'));
        QVERIFY(!shownBefore);
    }

    void sendsAndAnnouncesUserData() {
        TestTelnetServer server;
        TTnEmulVT term;
        QSignalSpy userData(&term, &TTnEmulVT::sendingUserData);
        connectTo(term, server);
        QVERIFY(waitForScreen(term, QStringLiteral("dreambox login:")));
        // Text of internal origin is sent without the sendingUserData signal; the password further
        // down uses the default origin and is announced.
        term.SendStr(QByteArray("root\n"), TTnEmulVT::SendOrigin::Internal);
        QCOMPARE(userData.size(), 0);
        QVERIFY(server.waitForLog(QStringLiteral("line root")));
        QVERIFY(waitForScreen(term, QStringLiteral("Password:")));
        term.SendStr(QStringLiteral("secret\n"));
        QCOMPARE(userData.size(), 1);
        QVERIFY(waitForScreen(term, QStringLiteral("root@dreambox:~#")));
        term.setFocus();
        // Built by hand so that the event carries the character itself as its text.
        QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Udiaeresis, Qt::NoModifier,
                         QStringLiteral("\u00fc"));
        QApplication::sendEvent(&term, &umlaut);
        QTest::keyClick(&term, Qt::Key_X);
        QTest::keyClick(&term, Qt::Key_Return);
        QVERIFY(server.waitForLog(QStringLiteral("line \u00fcx")));
        // One announcement for the password and one for each of the three keys, the umlaut, x and
        // Return: 1 + 3 = 4.
        QCOMPARE(userData.size(), 4);
        QVERIFY(waitForScreen(term, QStringLiteral("you typed: \u00fcx")));
    }

    void keysBecomeVt100Sequences() {
        TTnEmulVT term;
        RawPeer peer(term);
        QVERIFY(peer.ok());
        QCOMPARE(peer.typed(Qt::Key_Up), QByteArray("\x1b[A"));
        QCOMPARE(peer.typed(Qt::Key_Left), QByteArray("\x1b[D"));
        QCOMPARE(peer.typed(Qt::Key_Backspace), QByteArray("\x7f"));
        // The length of 2 makes the NUL count, which telnet requires after a CR that no LF
        // follows.
        QCOMPARE(peer.typed(Qt::Key_Return), QByteArray("\r\0", 2));
        QCOMPARE(peer.typed(Qt::Key_Tab), QByteArray("\t"));
        QCOMPARE(peer.typed(Qt::Key_F1), QByteArray("\x1bOP"));
        QCOMPARE(peer.typed(Qt::Key_Delete), QByteArray("\x1b[3~"));
        QCOMPARE(peer.typed(Qt::Key_C, Qt::ControlModifier), QByteArray("\x03"));
        QCOMPARE(peer.typed(Qt::Key_X, Qt::AltModifier), QByteArray("\x1bx"));
        QCOMPARE(peer.typed(Qt::Key_5, Qt::KeypadModifier), QByteArray("5"));
        QCOMPARE(peer.typed(Qt::Key_Enter, Qt::KeypadModifier), QByteArray("\r\0", 2));
        // The host switches the cursor keys to application mode and asks
        // where the cursor is.
        QVERIFY(peer.show("ab\x1b[?1h\x1b[6n"));
        // The answer to the cursor query was sent before the key, so both arrive together. The two
        // connection messages fill rows 1 and 2 and "ab" fills two cells, which puts the cursor at
        // row 3, column 3. The arrow then comes as ESC O A instead of ESC [ A.
        QCOMPARE(peer.typed(Qt::Key_Up), QByteArray("\x1b[3;3R\x1bOA"));
    }

    void keypadAndNewLineModes() {
        TTnEmulVT term;
        RawPeer peer(term);
        QVERIFY(peer.ok());
        // ESC = switches the keypad to application mode and ESC [20h turns on new-line mode, in
        // which Return sends CR LF instead of CR NUL. The two are independent and are switched off
        // one after the other below.
        QVERIFY(peer.show("\x1b=\x1b[20h"));
        QCOMPARE(peer.typed(Qt::Key_Return), QByteArray("\r\n"));
        QCOMPARE(peer.typed(Qt::Key_5, Qt::KeypadModifier), QByteArray("\x1bOu"));
        QCOMPARE(peer.typed(Qt::Key_Minus, Qt::KeypadModifier), QByteArray("\x1bOm"));
        QCOMPARE(peer.typed(Qt::Key_Enter, Qt::KeypadModifier), QByteArray("\x1bOM"));
        // With Num Lock off the keypad's keys are cursor keys.
        QCOMPARE(peer.typed(Qt::Key_Home, Qt::KeypadModifier), QByteArray("\x1b[1~"));
        // The main keyboard's digits stay digits.
        QCOMPARE(peer.typed(Qt::Key_5), QByteArray("5"));
        // Ends only the keypad mode: the digit is plain again, while Enter still sends CR LF until
        // new-line mode is reset.
        QVERIFY(peer.show("\x1b>"));
        QCOMPARE(peer.typed(Qt::Key_5, Qt::KeypadModifier), QByteArray("5"));
        QCOMPARE(peer.typed(Qt::Key_Enter, Qt::KeypadModifier), QByteArray("\r\n"));
        QVERIFY(peer.show("\x1b[20l"));
        QCOMPARE(peer.typed(Qt::Key_Return), QByteArray("\r\0", 2));
    }

    void drawsReverseScreenAndDoubleSizeLines() {
        TTnEmulVT term;
        // The widget is not shown and gets no size from a window, so it is given the one that
        // holds the whole screen before it is painted.
        term.resize(term.sizeHint());
        RawPeer peer(term);
        QVERIFY(peer.ok());
        // The cursor is hidden first because it would count as ink. Escape sequences count rows
        // from 1 and inkOfRow from 0, so the text placed at row 3 is looked for in row 2. ESC #6
        // makes a line double width; ESC #3 and ESC #4 make the upper and lower half of a
        // double-height line.
        QVERIFY(peer.show("\x1b[?25l\x1b[2J\x1b[3;1HWWWW\x1b[5;1H\x1b#6WWWW"
                          "\x1b[7;1H\x1b#3WW\x1b[8;1H\x1b#4WW"));
        const QImage view = term.viewport()->grab().toImage();
        const QRect single = inkOfRow(view, 2, Black);
        const QRect wide = inkOfRow(view, 4, Black);
        QVERIFY(!single.isEmpty());
        // Four letters of normal width end within the first four columns. At double width the last
        // one covers columns 6 and 7, so the ink must reach column 6 but stay left of column 8.
        QVERIFY(single.right() < 4 * TTnEmulVT::CharWidth);
        QVERIFY(wide.right() >= 6 * TTnEmulVT::CharWidth);
        QVERIFY(wide.right() < 8 * TTnEmulVT::CharWidth);
        // The pair of double-height rows shows one glyph over both of them:
        // the top row's ink reaches its bottom edge, the bottom row's its top.
        const QRect upper = inkOfRow(view, 6, Black);
        const QRect lower = inkOfRow(view, 7, Black);
        // Double-height letters are double width too, so the second W covers columns 2 and 3.
        QVERIFY(upper.right() >= 3 * TTnEmulVT::CharWidth);
        QVERIFY(upper.bottom() == 7 * TTnEmulVT::LineHeight - 1);
        QVERIFY(lower.top() == 7 * TTnEmulVT::LineHeight);
        QCOMPARE(inkOfRow(view, 10, Black), QRect());

        QVERIFY(peer.show("\x1b[?5h"));
        const QImage reversed = term.viewport()->grab().toImage();
        // The reversed background colour is not fixed here but read at column 70 of row 20, where
        // nothing was written, and then serves as the background for the comparisons.
        const QColor screenColour =
            reversed.pixelColor(70 * TTnEmulVT::CharWidth, 20 * TTnEmulVT::LineHeight);
        QVERIFY(screenColour.lightness() > 150);
        QCOMPARE(inkOfRow(reversed, 20, screenColour), QRect());
        QVERIFY(!inkOfRow(reversed, 2, screenColour).isEmpty());
    }

    void blinksOnlyWhileBlinkingTextIsShown() {
        TTnEmulVT term;
        term.resize(term.sizeHint());
        RawPeer peer(term);
        QVERIFY(peer.ok());
        // The timer is found by its object name, so renaming it in the widget makes this test
        // fail.
        auto *timer = term.findChild<QTimer *>(QStringLiteral("blinkTimer"));
        QVERIFY(timer);
        QVERIFY(peer.show("\x1b[?25l\x1b[2J\x1b[3;1Hsteady \x1b[5mBLINK\x1b[m"));
        const auto blinkInk = [&] {
            const QImage view = term.viewport()->grab().toImage();
            // "steady " takes seven cells, so BLINK lies in columns 7 to 11. Cutting out these
            // five keeps the steady word from counting as ink; the full height is kept so that row
            // 2 stays at its place.
            return inkOfRow(
                view.copy(7 * TTnEmulVT::CharWidth, 0, 5 * TTnEmulVT::CharWidth, view.height()), 2,
                Black);
        };
        QVERIFY(!blinkInk().isEmpty());
        QVERIFY(timer->isActive());
        // Every other phase hides the blinking text, and only that.
        QSignalSpy phases(timer, &QTimer::timeout);
        QVERIFY(phases.wait(2000));
        // The phase is told from the number of timeouts so far and not assumed to be one per wait:
        // after an odd number the text is hidden, after an even number it is back.
        QCOMPARE(blinkInk().isEmpty(), phases.size() % 2 == 1);
        QVERIFY(!inkOfRow(term.viewport()->grab().toImage(), 2, Black).isEmpty());
        QVERIFY(phases.wait(2000));
        QCOMPARE(blinkInk().isEmpty(), phases.size() % 2 == 1);

        QVERIFY(peer.show("\x1b[2J"));
        // Nothing paints an unshown widget by itself, so it is painted once without blinking text
        // before the timer is checked.
        term.viewport()->grab();
        QVERIFY(!timer->isActive());
    }

    void sendWhileDownThrows() {
        TTnEmulVT term;
        QSignalSpy userData(&term, &TTnEmulVT::sendingUserData);
        // A caller learns from the exception that nothing was sent. The key path has to stay
        // silent instead, because Qt does not support exceptions leaving an event handler.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, term.SendStr(QByteArray("ls\n")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, term.Send("x", 1));
        // A key typed while down is dropped quietly.
        QTest::keyClick(&term, Qt::Key_A);
    }

    void failedAttemptReportsConnectedThenClosed() {
        QTcpServer closedPort;
        QVERIFY(closedPort.listen(QHostAddress::LocalHost));
        const quint16 port = closedPort.serverPort();
        closedPort.close();
        TTnEmulVT term;
        QStringList events;
        // The error is reduced to 0 or 1, so the expected list does not depend on the system's
        // error number.
        connect(&term, &TTnEmulVT::sessionConnected, &term,
                [&](int error) { events << QStringLiteral("connected %1").arg(error != 0); });
        connect(&term, &TTnEmulVT::sessionClosed, &term,
                [&] { events << QStringLiteral("closed"); });
        term.setHostName(QStringLiteral("127.0.0.1"));
        term.setPort(port);
        term.Connect();
        QVERIFY(QTest::qWaitFor([&] { return events.size() == 2; }, 5000));
        QCOMPARE(events, QStringList({QStringLiteral("connected 1"), QStringLiteral("closed")}));
        QVERIFY(screenContains(term, QStringLiteral("Connection failed: ")));
        QVERIFY(!term.IsConnected());
    }

    void serverCloseAndDisconnect() {
        TestTelnetServer server;
        TTnEmulVT term;
        QSignalSpy closed(&term, &TTnEmulVT::sessionClosed);
        connectTo(term, server);
        QVERIFY(waitForScreen(term, QStringLiteral("dreambox login:")));
        term.Disconnect();
        // The signal must come from within Disconnect, as no event loop runs before this check.
        QCOMPARE(closed.size(), 1);
        QCOMPARE(term.screenLines().at(3), QStringLiteral("*** Server has closed ***"));

        term.Connect();
        QVERIFY(waitForScreen(term, QStringLiteral("dreambox login:")));
        // Name, password and command go out in one piece; the shell's exit then makes the server
        // close the connection.
        term.SendStr(QByteArray("root\nsecret\nexit\n"));
        QVERIFY(closed.wait(5000));
        QCOMPARE(closed.size(), 2);
        QVERIFY(screenContains(term, QStringLiteral("*** Server has closed ***")));
        QVERIFY(!term.IsConnected());
    }

    void connectWhileOpenClosesFirst() {
        TestTelnetServer server;
        TTnEmulVT term;
        QStringList events;
        connect(&term, &TTnEmulVT::sessionConnected, &term,
                [&](int) { events << QStringLiteral("connected"); });
        connect(&term, &TTnEmulVT::sessionClosed, &term,
                [&] { events << QStringLiteral("closed"); });
        connectTo(term, server);
        QVERIFY(QTest::qWaitFor([&] { return events.size() == 1; }, 5000));
        term.Connect();
        // The old session's end is reported before Connect returns, whereas the new connection
        // comes later through the event loop, as the third event.
        QCOMPARE(events.last(), QStringLiteral("closed"));
        QVERIFY(QTest::qWaitFor([&] { return events.size() == 3; }, 5000));
        QCOMPARE(events, QStringList({QStringLiteral("connected"), QStringLiteral("closed"),
                                      QStringLiteral("connected")}));
        QCOMPARE(term.screenLines().at(0), QStringLiteral("Connecting to '127.0.0.1'"));
    }

    void copiesAThreeRowSelection() {
        TestTelnetServer server({QStringLiteral("--greeting"),
                                 QStringLiteral("alpha one\\nbeta two\\ngamma three\\n")});
        TTnEmulVT term;
        term.resize(term.sizeHint());
        connectTo(term, server);
        QVERIFY(waitForScreen(term, QStringLiteral("dreambox login:")));
        const int first = rowOf(term, QStringLiteral("alpha"));
        // Rules out both a line that was not found (-1) and row 0, which holds the connecting
        // message.
        QVERIFY(first > 0);
        // Drag with the mouse from "one" to the end of "gamma".
        QWidget *view = term.viewport();
        const auto at = [](int row, int col) {
            // The small offsets put the point inside the cell and not on its border.
            return QPoint(col * TTnEmulVT::CharWidth + 1, row * TTnEmulVT::LineHeight + 7);
        };
        QTest::mousePress(view, Qt::LeftButton, {}, at(first, 6));
        // A move event names no button of its own; the left button is passed as held down, which
        // makes it a drag.
        QMouseEvent move(QEvent::MouseMove, at(first + 2, 5), view->mapToGlobal(at(first + 2, 5)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, at(first + 2, 5));
        // The end column is not included: in "alpha one" column 6 is the o, and ending at column 5
        // takes columns 0 to 4, which is "gamma".
        QCOMPARE(term.selectedText(), QStringLiteral("one\r\nbeta two\r\ngamma"));

        char buffer[512];
        // The length leaves out the closing NUL: 3 + 2 for "one" and its line end, 8 + 2 for "beta
        // two", 5 for "gamma", together 20.
        QCOMPARE(term.GetSelTextBuf(buffer, sizeof buffer), 20);
        QCOMPARE(QByteArray(buffer), QByteArray("one\r\nbeta two\r\ngamma"));
        char small[8];
        // One of the eight bytes is kept for the NUL, so the text is cut after seven characters.
        QCOMPARE(term.GetSelTextBuf(small, sizeof small), 7);
        QCOMPARE(QByteArray(small), QByteArray("one\r\nbe"));

        // Dragged upwards, the same cells give the same text.
        term.selectCells(first + 2, 5, first, 6);
        QCOMPARE(term.selectedText(), QStringLiteral("one\r\nbeta two\r\ngamma"));

        // Start and end are the same cell, which selects nothing because the end is not included.
        // The buffer must still be set to an empty string, as it holds the earlier text.
        term.selectCells(first, 0, first, 0);
        QCOMPARE(term.GetSelTextBuf(buffer, sizeof buffer), 0);
        QCOMPARE(buffer[0], '\0');
    }

    void selectionFollowsScrollingText() {
        TestTelnetServer server({QStringLiteral("--greeting"), QStringLiteral("marker line\\n")});
        TTnEmulVT term;
        connectTo(term, server);
        QVERIFY(waitForScreen(term, QStringLiteral("dreambox login:")));
        const int row = rowOf(term, QStringLiteral("marker"));
        term.selectCells(row, 0, row, 6);
        term.SendStr(QByteArray("root\nsecret\n"));
        QVERIFY(waitForScreen(term, QStringLiteral("root@dreambox:~#")));
        // Thirty lines are more than the 25 rows of the screen, so the marker moves up into the
        // back rows, of which 100 are kept by default. The selection has to move with its text;
        // tied to screen positions it would now return other characters.
        for (int i = 0; i < 30; ++i)
            term.SendStr(QByteArray("x\n"));
        QVERIFY(QTest::qWaitFor([&] { return rowOf(term, QStringLiteral("marker")) < 0; }, 5000));
        QCOMPARE(term.selectedText(), QStringLiteral("marker"));
    }
};

QTEST_MAIN(TnEmulVTTest)
#include "TnEmulVTTest.moc"
