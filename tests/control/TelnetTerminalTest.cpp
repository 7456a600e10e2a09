// The telnet page of the real main window: automatic login, protocol lines,
// copy, paste and the drive boxes, against the test telnet server on
// 127.0.0.1.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QtTest>
#include <stdexcept>

#include "Entry.h"
#include "MAEditEx.h"
#include "TerminalScreen.h"
#include "TestTelnetServer.h"
#include "TnEmulVT.h"
#include "Unit1.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

namespace {

// Given both to the server and to the window's password field, so the automatic login succeeds.
// Tests also search the screen and the protocol for it.
const QString password = QStringLiteral("s3cr3t");

// Counts entries equal to the whole text, not those merely containing it.
int count(const QStringList &lines, const QString &entry) {
    return int(lines.count(entry));
}

} // namespace

// The tests share one set of windows, while those that need a server start their own, so
// connection state and protocol text must be reset between tests. Checks pair what the window
// shows with what the server logged; waiting runs the event loop, which lets the terminal receive
// and answer.
class TelnetTerminalTest : public QObject {
    Q_OBJECT

private:
    // Takes the list by value, so the password option is appended to a copy and the caller's
    // options stay as they were.
    static QStringList serverOptions(QStringList options) {
        return options << QStringLiteral("--password") << password;
    }

    // Does not wait for the login. Callers wait for a screen text or a state before they check
    // anything.
    static void connectTo(quint16 port) {
        ui().Telnet1->setHostName(QStringLiteral("127.0.0.1"));
        ui().Telnet1->setPort(port);
        ui().Telnet1->Connect();
    }

    // The check makes this usable after tests that have already disconnected or never connected.
    static void disconnectIfUp() {
        if (Form1->TelnetConnected)
            ui().Telnet1->Disconnect();
    }

    // Nothing more arrives at the server within a short while.
    static void settle() { QTest::qWait(400); }

private Q_SLOTS:
    // Runs once before the tests. The name and password entered here are what the automatic login
    // sends.
    void initTestCase() {
        createWindows();
        QVERIFY(Form1);
        ui().CfgName->setText(QStringLiteral("root"));
        ui().CfgPass->setText(password);
    }

    void cleanupTestCase() { destroyWindows(); }

    // Runs after every test, failed ones included. Disconnecting comes first because it adds a
    // protocol line; clearing first would leave that line for the next test's exact comparison.
    void cleanup() {
        disconnectIfUp();
        ui().CfgProtokoll->clear();
    }

    void logsInOnceAndLeavesLaterPromptsAlone() {
        TestTelnetServer server(serverOptions({}));
        // Checked before connecting, so the enabled state below is known to come from the
        // connection.
        QVERIFY(!ui().RunTN->isEnabled());
        connectTo(server.port());
        QVERIFY(waitForScreen(*ui().Telnet1, QStringLiteral("root@dreambox:~#")));
        QVERIFY(Form1->TelnetConnected);
        QVERIFY(ui().RunTN->isEnabled());
        QCOMPARE(Form1->LoginPhase, TLoginPhase::Idle);
        QCOMPARE(ui().CfgProtokoll->toPlainText(), QStringLiteral("Telnet Connected"));
        // The log must hold exactly the name and then the password: a repeated answer or a wrong
        // order fails.
        QCOMPARE(server.log().filter(QStringLiteral("line ")),
                 QStringList({QStringLiteral("line root"), QStringLiteral("line ") + password}));
        // The password must not be visible on the terminal after login.
        QVERIFY(!screenContains(*ui().Telnet1, password));

        // A command that asks for a new password gets no answer.
        ui().Telnet1->SendStr(QStringLiteral("passwd\n"));
        QVERIFY(waitForScreen(*ui().Telnet1, QStringLiteral("New password:")));
        // A missing answer can only be shown by giving a wrong one time to arrive; without this
        // wait the next check could pass too early.
        settle();
        // The one entry is from the login. A second would mean the new password prompt had been
        // answered too.
        QCOMPARE(count(server.log(), QStringLiteral("line ") + password), 1);

        ui().Telnet1->Disconnect();
        QVERIFY(!Form1->TelnetConnected);
        QVERIFY(!ui().RunTN->isEnabled());
        QCOMPARE(ui().CfgProtokoll->toPlainText(),
                 QStringLiteral("Telnet Connected\nTelnet Disconnected"));
        QVERIFY(!ui().CfgProtokoll->toPlainText().contains(password));
    }

    void promptInCapitals() {
        // The prompt differs from the usual one in case, so the login has to recognise it without
        // regard to case.
        TestTelnetServer server(
            serverOptions({QStringLiteral("--prompt"), QStringLiteral("DREAMBOX LOGIN: ")}));
        connectTo(server.port());
        QVERIFY(waitForScreen(*ui().Telnet1, QStringLiteral("root@dreambox:~#")));
        QVERIFY(server.log().contains(QStringLiteral("line root")));
    }

    void passwordOnlyBox() {
        TestTelnetServer server(serverOptions({QStringLiteral("--password-only")}));
        connectTo(server.port());
        QVERIFY(waitForScreen(*ui().Telnet1, QStringLiteral("root@dreambox:~#")));
        // With no name prompt, the password must go out first and alone; a name sent anyway would
        // appear in this list.
        QCOMPARE(server.log().filter(QStringLiteral("line ")),
                 QStringList({QStringLiteral("line ") + password}));
        QCOMPARE(Form1->LoginPhase, TLoginPhase::Idle);
    }

    void secondPromptAfterRejectedLoginNotAnswered() {
        // The server turns down one login and then prompts again.
        TestTelnetServer server(serverOptions({QStringLiteral("--reject"), QStringLiteral("1")}));
        connectTo(server.port());
        QVERIFY(waitForScreen(*ui().Telnet1, QStringLiteral("Login incorrect")));
        // The rejection text arrives before the new prompt, so the test also waits until two rows
        // contain the prompt. Stopping earlier would not show how the second one is treated.
        QVERIFY(QTest::qWaitFor(
            [] {
                return ui().Telnet1->screenLines()
                           .filter(QStringLiteral("dreambox login:"))
                           .size() == 2;
            },
            5000));
        settle();
        // The two lines are the name and password of the first attempt. Answering again would send
        // wrong credentials over and over.
        QCOMPARE(server.log().filter(QStringLiteral("line ")).size(), 2);
        QCOMPARE(Form1->LoginPhase, TLoginPhase::Idle);
    }

    void typedKeyEndsTheLoginPhase() {
        // The half-second delay leaves time to press a key after the connection is up but before
        // the prompt arrives.
        TestTelnetServer server(
            serverOptions({QStringLiteral("--prompt-delay"), QStringLiteral("0.5")}));
        connectTo(server.port());
        // The phase is checked only once connected; right after Connect it may not have been set
        // yet.
        QVERIFY(QTest::qWaitFor([] { return Form1->TelnetConnected; }, 5000));
        QCOMPARE(Form1->LoginPhase, TLoginPhase::WaitLogin);
        QTest::keyClick(ui().Telnet1, Qt::Key_Q);
        QCOMPARE(Form1->LoginPhase, TLoginPhase::Idle);
        QVERIFY(waitForScreen(*ui().Telnet1, QStringLiteral("dreambox login:")));
        settle();
        // The prompt came after the key press, so it must go unanswered even though name and
        // password are filled in.
        QVERIFY(server.log().filter(QStringLiteral("line ")).isEmpty());
        // The user answers by typing.
        QTest::keyClicks(ui().Telnet1, QStringLiteral("root"));
        QTest::keyClick(ui().Telnet1, Qt::Key_Return);
        // The earlier q is still in the server's unfinished line, so typing root completes it as
        // "qroot". This also shows that the key itself was sent.
        QVERIFY(server.waitForLog(QStringLiteral("line qroot")));
    }

    void promptDeepInABigChunkNotAnswered() {
        TestTelnetServer server(serverOptions({QStringLiteral("--big-chunk")}));
        int received = 0;
        // Counts the bytes as they arrive, because a prompt that goes unanswered gives no other
        // sign that the chunk is in.
        const auto counter = connect(ui().Telnet1, &TTnEmulVT::dataAvailable, ui().Telnet1,
                                     [&](const char *, int len) { received += len; });
        connectTo(server.port());
        QVERIFY(QTest::qWaitFor([&] { return received >= 2000; }, 5000));
        // The terminal outlives this test, and the lambda refers to a local variable, so a
        // connection left in place would later write to a dead variable.
        disconnect(counter);
        settle();
        QVERIFY(server.log().filter(QStringLiteral("line ")).isEmpty());
        // The phase is still waiting, so the prompt inside the chunk was passed over rather than
        // ending the login.
        QCOMPARE(Form1->LoginPhase, TLoginPhase::WaitLogin);
        // The whole chunk is shown: its last line is on the screen.
        QVERIFY(screenContains(*ui().Telnet1, QString(80, QLatin1Char('x'))));
    }

    void failedAttemptLeavesBothProtocolLines() {
        // Listening briefly gets a free port from the system; once closed, connecting to it is
        // refused.
        QTcpServer closedPort;
        QVERIFY(closedPort.listen(QHostAddress::LocalHost));
        // Read before close, since a server that is not listening reports port 0.
        const quint16 port = closedPort.serverPort();
        closedPort.close();
        connectTo(port);
        QVERIFY(QTest::qWaitFor(
            [] {
                return ui().CfgProtokoll->toPlainText().contains(QStringLiteral("Disconnected"));
            },
            5000));
        // A refused attempt also writes "Telnet Connected", so that line alone does not prove that
        // a connection existed.
        QCOMPARE(ui().CfgProtokoll->toPlainText(),
                 QStringLiteral("Telnet Connected\nTelnet Disconnected"));
        QVERIFY(!Form1->TelnetConnected);
        QVERIFY(!ui().RunTN->isEnabled());
        QCOMPARE(Form1->LoginPhase, TLoginPhase::Idle);
        QVERIFY(screenContains(*ui().Telnet1, QStringLiteral("Connection failed: ")));
    }

    void copyAndPaste() {
        // The doubled backslash passes a literal \n to the server, which turns it into a line
        // break; the rows are looked up separately below.
        TestTelnetServer server(
            serverOptions({QStringLiteral("--greeting"),
                           QStringLiteral("first row\\nsecond row\\nthird row\\n")}));
        connectTo(server.port());
        QVERIFY(waitForScreen(*ui().Telnet1, QStringLiteral("root@dreambox:~#")));
        const QStringList lines = ui().Telnet1->screenLines();
        const int row = int(lines.indexOf(QStringLiteral("first row")));
        // indexOf gives -1 when no row equals the text, so this also catches a missing greeting.
        QVERIFY(row > 0);
        // From column 0 of the first row to column 80 two rows down, which covers three full rows.
        ui().Telnet1->selectCells(row, 0, row + 2, 80);
        ui().TNCopy->click();
        // Rows are joined with CR LF, without the blanks that fill each row and without a line
        // break at the end.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("first row\r\nsecond row\r\nthird row"));

        // Paste goes out exactly as it is, CR LF included, and ends no
        // more than the phase.
        QGuiApplication::clipboard()->setText(QStringLiteral("echo one\r\necho two\n"));
        ui().TNPaste->click();
        // The second line is waited for because it arrives last; the first must then be in the log
        // already.
        QVERIFY(server.waitForLog(QStringLiteral("line echo two")));
        QVERIFY(server.log().contains(QStringLiteral("line echo one")));

        // Nothing selected: the clipboard stays.
        ui().Telnet1->selectCells(0, 0, 0, 0);
        ui().TNCopy->click();
        // The clipboard still holds the pasted text, so copying an empty selection did not
        // overwrite it with nothing.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("echo one\r\necho two\n"));

        ui().Telnet1->Disconnect();
        // The handler is called directly so that the exception reaches the macro without passing
        // through Qt's signal delivery.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 Form1->telnetTerminal->TNPasteClick(ui().TNPaste));
        QGuiApplication::clipboard()->clear();
        // With an empty clipboard the handler returns without throwing, even though the terminal
        // is still disconnected.
        Form1->telnetTerminal->TNPasteClick(ui().TNPaste);
    }

    void copyIsLimitedTo511Characters() {
        // The 600 characters exceed the limit by themselves and wrap over several rows of 80.
        TestTelnetServer server(
            serverOptions({QStringLiteral("--greeting"),
                           QString(600, QLatin1Char('y')) + QStringLiteral("\\n")}));
        connectTo(server.port());
        QVERIFY(waitForScreen(*ui().Telnet1, QString(80, QLatin1Char('y'))));
        // Selects far more than fits, so the copied length depends on the limit and not on the
        // selection.
        ui().Telnet1->selectCells(0, 0, 24, 80);
        ui().TNCopy->click();
        // The size covers every copied character, line breaks included.
        QCOMPARE(QGuiApplication::clipboard()->text().size(), 511);
    }

    void usbBoxEnablesTheTypeButtons() {
        ui().TN_USB->setChecked(true);
        QVERIFY(ui().TN_TYP0->isEnabled());
        QVERIFY(ui().TN_TYP1->isEnabled());
        // Chosen while the box is ticked, so the check at the end can tell a kept choice from a
        // reset one.
        ui().TN_TYP1->setChecked(true);
        ui().TN_USB->setChecked(false);
        QVERIFY(!ui().TN_TYP0->isEnabled());
        QVERIFY(!ui().TN_TYP1->isEnabled());
        // Clearing the box disables the type buttons but keeps the choice, ready for when the box
        // is ticked again.
        QVERIFY(ui().TN_TYP1->isChecked());
    }
};

// Supplies main with a QApplication, which the widgets need. The moc include below is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TelnetTerminalTest)
#include "TelnetTerminalTest.moc"
