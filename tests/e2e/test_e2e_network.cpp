// The real main window against the simulated box (tests/box): the start-up
// connection check, the outcomes of later checks per connection type, and
// the active image read from the box's image.info. Runs inside the PC
// namespace of the box; needs root.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "Application.h"
#include "BoxSession.h"
#include "Entry.h"
#include "MAEditEx.h"
#include "SucheIP.h"
#include "TestHelpers.h"
#include "TnEmulVT.h"
#include "Unit1.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

namespace {

using namespace boxsession;

// The tests compare these texts whole with what the window shows, so they must match it to the
// letter. lanOk fits language 0 only; startup swaps in the English wording itself when the run
// asks for language 1.
const QString noAddress = QStringLiteral("Keine IP-Adresse für die Dreambox eingetragen!");
const QString loginFailed = QStringLiteral("Dreambox login failed!");
const QString lanOk = QStringLiteral("Netzwerk OK");
const QString lanNotOk = QStringLiteral("Netzwerk nicht ok!");
const QString reconLan = QStringLiteral("IP-Adresse Router prüfen!");
const QString reconDream = QStringLiteral("IP-Adresse Dreambox prüfen!");

// Yields at least one entry, because splitting an empty text gives a single empty string, so
// constLast() is valid before anything is logged. List searches on the result match whole lines,
// which keeps "Telnet Connected" apart from "Telnet Disconnected".
QStringList protocol() {
    return Form1->ui->CfgProtokoll->toPlainText().split(QLatin1Char('\n'));
}

QString status() {
    return Form1->ui->CfgStatus->text();
}

// Index 0 to 4, unchecked. The array is rebuilt on each call, so it follows the Form1 that exists
// at that moment.
QFrame *lamp(int index) {
    QFrame *const lamps[] = {Form1->ui->CfgK0, Form1->ui->CfgK1, Form1->ui->CfgK2, Form1->ui->CfgK3,
                             Form1->ui->CfgK4};
    return lamps[index];
}

// The lamps as a word: G green, R red, per lamp CfgK0..CfgK4.
QString lamps() {
    QString word;
    for (int i = 0; i < 5; ++i) {
        const QColor colour = lamp(i)->palette().color(QPalette::Window);
        // Only pure green and pure red get a letter. Another shade becomes a question mark, so a
        // lamp that was never set cannot pass for either result in a comparison such as "GGGRR".
        word += colour == QColor(0, 255, 0)   ? QLatin1Char('G')
                : colour == QColor(255, 0, 0) ? QLatin1Char('R')
                                              : QLatin1Char('?');
    }
    return word;
}

// Looks at every screen row, since the prompt may stand below other output, and matches only the
// start of the row, so the working directory after the colon does not matter.
bool terminalShowsPrompt() {
    const QStringList lines = Form1->ui->Telnet1->screenLines();
    return std::any_of(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith(QLatin1String("root@dreambox:"));
    });
}

void setBoxSilent(bool silent) {
    boxCommand(QStringLiteral("silent"), {silent ? QStringLiteral("on") : QStringLiteral("off")});
}

// Callers read the status and the lamps as soon as this returns, so they rely on the click running
// the whole check. The telnet login may still be under way then, which is why they go on to
// expectSessionsUp().
void reconnect() {
    Form1->ui->CfgReconnect->click();
}

} // namespace

// One main window and one box serve all tests, which run in the order of declaration: startup must
// come first because it judges the check triggered by showing the window. The later tests follow
// one pattern: useType() sets type and addresses, reconnect() runs a check, and status, lamps and
// protocol are compared. silentBox and wrongAddress leave the sessions down, and the next
// reconnect with the right address brings them back. Dialogs that pop up meanwhile are collected
// by a timer and judged in cleanupTestCase.
class NetworkE2ETest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;
    QTimer m_dialogWatch;
    QStringList m_dialogs;
    QString m_boxIp;

    // A modal box would stop the test; note it and close it.
    void closeModalDialogs() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Null for a modal window that is not a message box; the note then holds just the title
        // and a colon, which is still enough to fail the run at the end.
        const auto *box = qobject_cast<QMessageBox *>(modal);
        m_dialogs << modal->windowTitle() + QStringLiteral(": ") + (box ? box->text() : QString());
        modal->close();
    }

    // Must run before createWindows(), so that the window finds the box address when it is first
    // activated. An unset language counts as 0. The two-argument arg() fills both places in one
    // pass, so a value is never searched for placeholders itself.
    void writeSettings() {
        const QString folder = m_config->path() + QStringLiteral("/tavrel");
        QVERIFY(QDir().mkpath(folder));
        const QString language = boxEnv("TAVREL_E2E_LANGUAGE");
        QVERIFY(writeFile(folder + QStringLiteral("/tavrel.ini"),
                          QStringLiteral("[Network]\nLanType=0\nLogin=root\nPassword=quilnest\n"
                                         "DreamIP=%1\n[System]\nLanguage=%2\n")
                              .arg(m_boxIp, language.isEmpty() ? QStringLiteral("0") : language)
                              .toUtf8()));
    }

    // Writes both address fields each time, so nothing typed by an earlier test or data row
    // carries over. Without a router argument the router field ends up empty, and a test that
    // wants another box address must set it after this call.
    void useType(QRadioButton *radio, const QString &router = QString()) {
        radio->setChecked(true);
        Form1->ui->CfgRouterIP->setText(router);
        Form1->ui->CfgDreamIP->setText(m_boxIp);
    }

    // Telnet and FTP come up independently of each other, so both flags are polled together until
    // the timeout rather than read once.
    void expectSessionsUp() {
        QTRY_VERIFY_WITH_TIMEOUT(Form1->TelnetConnected && Form1->FtpConnected, slow);
    }

    void writeImageInfo(const QString &name, const QByteArray &content) {
        const QDir root(boxEnv("TAVREL_BOX_ROOT"));
        // QDir name filters ignore letter case by default, so this also finds the IMAGE.INFO that
        // one activeImage row writes. An old file in either spelling would otherwise decide the
        // result of the next row.
        for (const QString &old : root.entryList({QStringLiteral("image.info")}, QDir::Files))
            QFile::remove(root.filePath(old));
        if (name.isEmpty())
            return;
        QVERIFY(writeFile(root.filePath(name), content));
    }

private Q_SLOTS:
    void initTestCase() {
        m_boxIp = boxEnv("TAVREL_BOX_IP");
        // A skip in initTestCase skips every test of the class, so none of them has to ask for the
        // box again.
        if (m_boxIp.isEmpty())
            QSKIP("needs root and the simulated box (run through tests/box/with-box)");
        m_config = std::make_unique<QTemporaryDir>();
        // The folder has to be set before the windows are created, and writeSettings() puts its
        // file in the tavrel folder below the same path. The dialog watch starts before them too,
        // so a message raised during start-up is closed instead of blocking the run.
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        writeSettings();
        connect(&m_dialogWatch, &QTimer::timeout, this, &NetworkE2ETest::closeModalDialogs);
        m_dialogWatch.start(100);
        createWindows();
        Form1->show();
    }

    void cleanupTestCase() {
        // Form1 is still null when initTestCase was left early.
        if (Form1)
            destroyWindows();
        // A dialog fails the run here, after all tests, and not in the test during which it
        // appeared; the joined list of titles and texts tells which one it was.
        QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(QLatin1Char('\n'))));
    }

    // The check that the first activation runs with the stored box address.
    void startup() {
        // Only the value 0 means a box without telnet; an unset variable counts as telnet being
        // up. A refused login is decided first because its text is the same in both languages.
        const bool telnetUp = boxEnv("TAVREL_BOX_TELNET") != QLatin1String("0");
        const bool english = boxEnv("TAVREL_E2E_LANGUAGE") == QLatin1String("1");
        const QString expected = !telnetUp ? loginFailed
                                 : english ? QStringLiteral("Network OK")
                                           : lanOk;
        QTRY_COMPARE_WITH_TIMEOUT(status(), expected, slow);
        QTRY_VERIFY_WITH_TIMEOUT(protocol().contains(QStringLiteral("FTP Connected")), slow);
        // The listing arrives after the FTP connection is logged, so the first name is waited for.
        // The other two belong to the same listing and are checked at once.
        QTRY_VERIFY_WITH_TIMEOUT(remoteNames().contains(QStringLiteral("hdd")), slow);
        QVERIFY(remoteNames().contains(QStringLiteral("tmp")));
        QVERIFY(remoteNames().contains(QStringLiteral("var")));
        QVERIFY(Form1->ui->CfgK0->isVisible());
        if (!telnetUp) {
            // Only the first three lamps are compared while the direct type is set. Without telnet
            // the middle one alone is green, because FTP is up and the box can be reached, yet the
            // status reports a failed login.
            QCOMPARE(lamps().left(3), QStringLiteral("RGR"));
            // A refused attempt reports itself connected, then closed at once.
            QVERIFY(!Form1->TelnetConnected);
            QVERIFY(protocol().lastIndexOf(QStringLiteral("Telnet Disconnected")) >
                    protocol().lastIndexOf(QStringLiteral("Telnet Connected")));
            return;
        }
        QCOMPARE(lamps().left(3), QStringLiteral("GGG"));
        QVERIFY(protocol().contains(QStringLiteral("Telnet Connected")));
        QTRY_VERIFY_WITH_TIMEOUT(terminalShowsPrompt(), slow);
        QVERIFY(boxLog(QStringLiteral("telnet")).contains(QStringLiteral("password: accepted")));
    }

    void refusedAddressesKeepSessions_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        QTest::newRow("zero address") << QStringLiteral("0.0.0.0");
        QTest::newRow("host name") << QStringLiteral("dreambox");
    }

    void refusedAddressesKeepSessions() {
        QFETCH(QString, address);
        expectSessionsUp();
        const QString before = status();
        const QString lampsBefore = lamps();
        Form1->ui->CfgDreamIP->setText(address);
        reconnect();
        // The refusal is the last protocol line, so no connection attempt was logged after it.
        // Status, lamps and both sessions staying as they were shows that the address is judged
        // before anything is closed.
        QCOMPARE(protocol().constLast(), noAddress);
        QCOMPARE(status(), before);
        QCOMPARE(lamps(), lampsBefore);
        QVERIFY(Form1->TelnetConnected && Form1->FtpConnected);
        // The next tests reconnect with whatever this field holds.
        Form1->ui->CfgDreamIP->setText(m_boxIp);
    }

    void reconnectWhileUp() {
        expectSessionsUp();
        // Protocol and box log keep growing through the whole run, so the counts are taken
        // beforehand and the test expects exactly one more of each.
        const int telnetLogins = boxLog(QStringLiteral("telnet")).count(QStringLiteral("connect:"));
        const int closedBefore = protocol().count(QStringLiteral("Telnet Disconnected"));
        const int ftpClosedBefore = protocol().count(QStringLiteral("FTP Disconnected"));
        reconnect();
        QCOMPARE(status(), lanOk);
        const QStringList lines = protocol();
        QCOMPARE(lines.count(QStringLiteral("Telnet Disconnected")), closedBefore + 1);
        QCOMPARE(lines.count(QStringLiteral("FTP Disconnected")), ftpClosedBefore + 1);
        // The last FTP line must be a connect: the old session is closed before the new one opens,
        // not the other way round.
        QVERIFY(lines.lastIndexOf(QStringLiteral("FTP Disconnected")) <
                lines.lastIndexOf(QStringLiteral("FTP Connected")));
        expectSessionsUp();
        // The box writes its log in its own time, so this count is polled while the window's
        // protocol above is read at once.
        QTRY_COMPARE_WITH_TIMEOUT(
            boxLog(QStringLiteral("telnet")).count(QStringLiteral("connect:")), telnetLogins + 1,
            slow);
    }

    // A click while a check waits for FTP is ignored; the hourglass shows
    // during the check and every override is gone after it.
    void secondReconnectDuringACheck() {
        expectSessionsUp();
        const int telnetLogins = boxLog(QStringLiteral("telnet")).count(QStringLiteral("connect:"));
        const int ftpConnects = protocol().count(QStringLiteral("FTP Connected"));
        bool clickedInside = false;
        Qt::CursorShape cursorInside = Qt::ArrowCursor;
        // Closing telnet is the check's first step after the hourglass; later
        // FTP requests set the default cursor again when they complete.
        QMetaObject::Connection closing =
            connect(Form1->ui->Telnet1, &TTnEmulVT::sessionClosed, this, [&] {
                const QCursor *cursor = QGuiApplication::overrideCursor();
                cursorInside = cursor ? cursor->shape() : Qt::ArrowCursor;
            });
        // The signal fires in the middle of the outer reconnect(), so the nested click reaches the
        // window while its check is still running. clickedInside proves later that this moment
        // really came.
        QMetaObject::Connection inside =
            connect(Form1->Ftp1, &TFtpClient::sessionConnected, this, [&](int) {
                clickedInside = true;
                reconnect();
            });
        reconnect();
        // Both lambdas hold references to locals of this test, so they are cut off before a later
        // session signal could call them.
        disconnect(inside);
        disconnect(closing);
        QVERIFY(clickedInside);
        QCOMPARE(cursorInside, Qt::WaitCursor);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(status(), lanOk);
        QCOMPARE(protocol().count(QStringLiteral("FTP Connected")), ftpConnects + 1);
        expectSessionsUp();
        // A second login would arrive late, so it gets 300 ms to show up before the exact count is
        // taken. With 4 logins before, the box must then have 5, not 6.
        QTest::qWait(300);
        QCOMPARE(boxLog(QStringLiteral("telnet")).count(QStringLiteral("connect:")),
                 telnetLogins + 1);
    }

    // The connection-type display runs for a newly checked radio only, and
    // only a sender marks the type as changed.
    void connectionTypeDisplay() {
        // Checking the radio first makes the click below hit one that is already checked, and
        // clearing the flag afterwards removes what this step may have set. Only the click on
        // CfgV3 then changes the checked radio and sets the flag.
        Form1->ui->CfgV1->setChecked(true);
        Form1->LanTypeChanged = false;
        Form1->networkPage->CfgV1Click(nullptr);
        QVERIFY(!Form1->LanTypeChanged);
        Form1->ui->CfgV1->click();
        QVERIFY(!Form1->LanTypeChanged);
        QVERIFY(Form1->ui->CfgK0->isVisible());
        QVERIFY(!Form1->ui->CfgK1->isVisible());
        QVERIFY(!Form1->ui->CfgImage3->isVisible());
        QVERIFY(!Form1->ui->CfgSucheRouter->isVisible());
        Form1->ui->CfgV3->click();
        QVERIFY(Form1->LanTypeChanged);
        QVERIFY(!Form1->ui->CfgK0->isVisible());
        QVERIFY(Form1->ui->CfgK4->isVisible());
        QCOMPARE(Form1->ui->CfgTitel3->text(), QStringLiteral("Router"));
    }

    // The search dialog is asked for the box with the PC's address; a dialog
    // confirmed without a picked row leaves the field as it was.
    void searchWithoutPick() {
        Form1->ui->CfgDreamIP->setText(m_boxIp);
        QString searchName, localAddress;
        // The click further down returns only once the dialog is done, so this zero timer fires
        // inside the dialog's own event loop. That is the one moment when its fields can be read
        // and result 1 given without a picked row.
        QTimer::singleShot(0, SucheIPDlg, [&] {
            searchName = SucheIPDlg->SearchName;
            localAddress = SucheIPDlg->LocalAddress;
            SucheIPDlg->done(1);
        });
        Form1->ui->CfgSucheDream->click();
        QCOMPARE(searchName, QStringLiteral("DREAMBOX"));
        QCOMPARE(localAddress, boxEnv("TAVREL_BOX_PC_IP"));
        QCOMPARE(Form1->ui->CfgDreamIP->text(), m_boxIp);
        QVERIFY(!Form1->ui->CfgDreamIP->isModified());
    }

    void switchMode() {
        // The router field gets an address that does not answer, and the check still ends with
        // five green lamps: for this type the router address has no influence on the outcome.
        useType(Form1->ui->CfgV2, boxEnv("TAVREL_BOX_SILENT_IP"));
        QVERIFY(Form1->LanTypeChanged);
        QVERIFY(!Form1->ui->CfgK0->isVisible());
        QVERIFY(Form1->ui->CfgK3->isVisible());
        QCOMPARE(Form1->ui->CfgTitel3->text(), QStringLiteral("Switch/Hub"));
        QVERIFY(!Form1->ui->CfgRouterIP->isVisible());
        reconnect();
        QCOMPARE(status(), lanOk);
        QCOMPARE(lamps(), QStringLiteral("GGGGG"));
        expectSessionsUp();
    }

    void routerMode_data() {
        QTest::addColumn<QString>("router");
        QTest::addColumn<QString>("expectedStatus");
        QTest::addColumn<QString>("expectedLamps");
        QTest::newRow("silent router")
            << boxEnv("TAVREL_BOX_SILENT_IP") << reconLan << QStringLiteral("GGGRR");
        QTest::newRow("no router address") << QString() << reconLan << QStringLiteral("GGGRR");
        // This row exists only when the box was set up with a router that answers; without one the
        // two failing rows still run.
        if (!boxEnv("TAVREL_BOX_ROUTER_IP").isEmpty())
            QTest::newRow("router answers")
                << boxEnv("TAVREL_BOX_ROUTER_IP") << lanOk << QStringLiteral("GGGGG");
    }

    void routerMode() {
        QFETCH(QString, router);
        QFETCH(QString, expectedStatus);
        QFETCH(QString, expectedLamps);
        useType(Form1->ui->CfgV3, router);
        QCOMPARE(Form1->ui->CfgTitel3->text(), QStringLiteral("Router"));
        QVERIFY(Form1->ui->CfgRouterIP->isVisible());
        QVERIFY(Form1->ui->CfgSucheRouter->isVisible());
        const int lines = protocol().size();
        reconnect();
        QCOMPARE(status(), expectedStatus);
        QCOMPARE(lamps(), expectedLamps);
        // At least two lines must be added and the last must be empty, so a failed check also ends
        // with a blank line. From 10 lines before, 12 or more are needed.
        QVERIFY(protocol().size() > lines + 1);
        QCOMPARE(protocol().constLast(), QString());
    }

    void silentBox_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expectedStatus");
        QTest::addColumn<QString>("expectedLamps");
        // The length of the expected word sets how many lamps are compared: three for the direct
        // type, all five for the switch, where the lamps besides CfgK0 and CfgK2 stay green
        // although the box is silent.
        QTest::newRow("direct") << 0 << lanNotOk << QStringLiteral("RRR");
        QTest::newRow("switch") << 1 << reconDream << QStringLiteral("RGRGG");
    }

    void silentBox() {
        QFETCH(int, type);
        QFETCH(QString, expectedStatus);
        QFETCH(QString, expectedLamps);
        useType(type == 0 ? Form1->ui->CfgV1 : Form1->ui->CfgV2);
        setBoxSilent(true);
        reconnect();
        // The box answers again before the first comparison, because a failing QCOMPARE leaves the
        // function and would keep the box silent for the tests that follow.
        setBoxSilent(false);
        QCOMPARE(status(), expectedStatus);
        QCOMPARE(lamps().left(expectedLamps.size()), expectedLamps);
        QVERIFY(!Form1->TelnetConnected && !Form1->FtpConnected);
    }

    void wrongAddress() {
        useType(Form1->ui->CfgV1);
        Form1->ui->CfgDreamIP->setText(boxEnv("TAVREL_BOX_SILENT_IP"));
        reconnect();
        QCOMPARE(status(), lanNotOk);
        QCOMPARE(lamps().left(3), QStringLiteral("RRR"));
        QVERIFY(!Form1->TelnetConnected && !Form1->FtpConnected);
        Form1->ui->CfgDreamIP->setText(m_boxIp);
    }

    void activeImage_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("dreamFlash");
        const QString base = QStringLiteral("DreamFlash Image");
        QTest::newRow("name line") << QStringLiteral("image.info") << QByteArray("name=Test2\n")
                                   << base + QStringLiteral(" -> Test2") << true;
        // Lines are split at the line feed alone, so the carriage return stays part of the image
        // name in the caption.
        QTest::newRow("CR LF") << QStringLiteral("image.info") << QByteArray("name=Test2\r\nx=1\n")
                               << base + QStringLiteral(" -> Test2\r") << true;
        QTest::newRow("key in capitals") << QStringLiteral("image.info") << QByteArray("NAME=Big\n")
                                         << base + QStringLiteral(" -> Big") << true;
        QTest::newRow("file name in capitals")
            << QStringLiteral("IMAGE.INFO") << QByteArray("name=Caps\n")
            << base + QStringLiteral(" -> Caps") << true;
        // The file's presence decides which radio is checked, and the name line only the caption:
        // an empty file or one without a name still selects ImgUSB, while no file at all selects
        // ImgFlash.
        QTest::newRow("empty") << QStringLiteral("image.info") << QByteArray() << base << true;
        QTest::newRow("other key")
            << QStringLiteral("image.info") << QByteArray("version=2\n") << base << true;
        QTest::newRow("absent") << QString() << QByteArray() << base << false;
    }

    void activeImage() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, caption);
        QFETCH(bool, dreamFlash);
        useType(Form1->ui->CfgV1);
        writeImageInfo(fileName, content);
        reconnect();
        // The check has read the file by now. It is removed before the comparisons, so a failing
        // row leaves nothing behind for the next one.
        writeImageInfo(QString(), QByteArray());
        QCOMPARE(status(), lanOk);
        QCOMPARE(Form1->ui->ImgUSB->isChecked(), dreamFlash);
        QCOMPARE(Form1->ui->ImgFlash->isChecked(), !dreamFlash);
        QCOMPARE(Form1->ui->ImgUSB->text(), caption);
        // Reading the image information must leave no local copy in the program folder, under this
        // name or with something appended to it.
        const QStringList leftovers =
            QDir(AppPath).entryList({QStringLiteral("image.info*")}, QDir::Files);
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(QLatin1Char(' '))));
    }
};

int main(int argc, char **argv) {
    // QTEST_MAIN would not create a TApplication, under which these windows run. It is built
    // before the test object and so outlives it.
    TApplication application(argc, argv);
    NetworkE2ETest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_e2e_network.moc"
