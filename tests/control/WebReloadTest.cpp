// The reload page of the real main window against a local web server: the
// lines each button writes into the Tools log for replies that succeed,
// fail or carry no body, and for a box that cannot be reached.

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "Entry.h"
#include "HttpTestServer.h"
#include "ModalAnswers.h"
#include "Unit1.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

namespace {

// Last line the log is expected to hold once a box has answered, after "Success." as well as after
// "Error!"; an unreachable box leaves it out.
const QString closing(108, QLatin1Char('-'));
const QString settings = QStringLiteral("/cgi-bin/reloadSettings");
const QString bouquets = QStringLiteral("/cgi-bin/reloadUserBouquets");
const QString recordings = QStringLiteral("/cgi-bin/reloadRecordings");

} // namespace

class WebReloadTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<HttpTestServer> m_web;
    std::unique_ptr<ModalAnswers> m_answers;

private Q_SLOTS:
    // Runs before each test, so every test gets a new server, an empty settings folder and a new
    // main window. The folder variable is set before createWindows(), so that settings looked up
    // through it come from the empty folder.
    void init() {
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        m_web = std::make_unique<HttpTestServer>();
        QVERIFY(m_web->start());
        m_answers = std::make_unique<ModalAnswers>();
        createWindows();
        ui().CfgDreamIP->setText(m_web->address());
        ui().ToolsMemo->clear();
    }

    void cleanup() {
        // The windows go first, while the server and the dialog answers they may still use exist.
        // The settings folder stays until the next init() replaces it.
        destroyWindows();
        m_answers.reset();
        m_web.reset();
    }

    void bouquetsAsksForTheBouquetsOnlyAfterTheSettings() {
        m_web->setReply(settings, "200 OK", "settings done");
        m_web->setReply(bouquets, "200 OK", "");
        ui().BitBtn1->click();
        // The empty body still takes a line of its own, the "" before the second "Success.". The
        // log is compared without waiting, so the click has to return with both requests finished.
        QCOMPARE(toolsLines(),
                 (QStringList{"Send reload settings...", "settings done", "Success.",
                              "Send reload user bouquets...", "", "Success.", closing}));
        QVERIFY(Form1->HttpOk);

        ui().ToolsMemo->clear();
        m_web->setReply(settings, "404 Not Found", "none");
        ui().BitBtn1->click();
        QCOMPARE(toolsLines(), (QStringList{"Send reload settings...", "Error!", closing}));
        // The server's list covers both clicks: two requests from the first, one from the second.
        // A fourth entry would mean the bouquets were asked for after the failed settings.
        QCOMPARE(m_web->paths(), (QStringList{settings, bouquets, settings}));
        QVERIFY(!Form1->HttpOk);
        QVERIFY(m_answers->boxes().isEmpty());
    }

    void recordingsLogsItsReply() {
        m_web->setReply(recordings, "200 OK", "ok\n");
        ui().BitBtn2->click();
        // The line end of the body "ok\n" is kept, which gives the two entries "ok" and "".
        QCOMPARE(toolsLines(),
                 (QStringList{"Send reload recordings...", "ok", "", "Success.", closing}));
        // The first 44 characters end right after "Host"; the address behind it has a port that
        // differs from run to run.
        QCOMPARE(m_web->heads().last().left(44),
                 QByteArray("GET /cgi-bin/reloadRecordings HTTP/1.0\r\nHost"));
    }

    // A body that is not UTF-8 shows each of its bytes, read as Latin-1.
    void latin1BodyIsLoggedWithItsBytes() {
        m_web->setReply(recordings, "200 OK", "Aufnahmen gelesen: Gr\xfc\xdf!");
        ui().BitBtn2->click();
        QCOMPARE(toolsLines().value(1), QStringLiteral("Aufnahmen gelesen: Grüß!"));
    }

    void unreachableBoxShowsTheErrorAndOnlyTheFirstLine() {
        // Listening makes the system hand out a free port; closing the server again leaves a port
        // where nothing answers, so the connection is refused quickly.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        ui().CfgDreamIP->setText(QStringLiteral("127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
        // Set beforehand to show that a failed connection leaves the flag as it was, whereas the
        // 404 reply above clears it.
        Form1->HttpOk = true;
        for (QPushButton *button : {ui().BitBtn1, ui().BitBtn2})
            button->click();
        QCOMPARE(toolsLines(),
                 (QStringList{"Send reload settings...", "Send reload recordings..."}));
        QCOMPARE(m_answers->boxes().size(), 2);
        QVERIFY(
            m_answers->boxes().first().contains(QStringLiteral("Cannot connect to 127.0.0.1:")));
        QVERIFY(Form1->HttpOk);
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(WebReloadTest)
#include "WebReloadTest.moc"
