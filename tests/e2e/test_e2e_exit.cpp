// The exit of the real main window while its FTP and telnet sessions with the
// simulated box are up: the box sees QUIT and the end of the telnet
// connection before the settings are written. Runs inside the PC namespace of
// the box; needs root.

#include <QApplication>
#include <QTimer>

#include "Application.h"
#include "BoxSession.h"
#include "ClickPanel.h"
#include "TnEmulVT.h"

using namespace boxsession;

class ExitE2ETest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;

private Q_SLOTS:
    void initTestCase() {
        if (boxEnv("TAVREL_BOX_IP").isEmpty())
            QSKIP("needs root and the simulated box (run through tests/box/with-box)");
        m_config = std::make_unique<QTemporaryDir>();
        startWithBox(*m_config);
    }

    void cleanupTestCase() {
        if (Form1)
            destroyWindows();
    }

    void exitClosesBothSessionsBeforeTheSettingsAreWritten() {
        const QByteArray settingsBefore = readFile(settingsPath(*m_config));
        QStringList seen;
        // What the box had seen, and whether the settings were still as
        // they were, when each session ended on our side.
        const auto note = [&](const QString &session) {
            seen << QStringLiteral("%1 closed: QUIT %2, telnet end %3, settings %4")
                        .arg(session)
                        .arg(boxLog(QStringLiteral("ftp")).contains(QStringLiteral("QUIT")))
                        .arg(
                            boxLog(QStringLiteral("telnet")).contains(QStringLiteral("disconnect")))
                        .arg(readFile(settingsPath(*m_config)) == settingsBefore
                                 ? QStringLiteral("unchanged")
                                 : QStringLiteral("written"));
        };
        connect(Form1->ui->Telnet1, &TTnEmulVT::sessionClosed, this, [&] {
            // The box notes the end once its side of the connection has seen it.
            QTRY_VERIFY_WITH_TIMEOUT(
                boxLog(QStringLiteral("telnet")).contains(QStringLiteral("disconnect")), slow);
            note(QStringLiteral("telnet"));
        });
        connect(Form1->Ftp1, &TFtpClient::sessionClosed, this,
                [&] { note(QStringLiteral("ftp")); });
        QTimer::singleShot(0, Form1, [] { QTest::mouseClick(Form1->ui->Beenden, Qt::LeftButton); });
        QCOMPARE(QApplication::exec(), 0);

        QCOMPARE(
            seen,
            (QStringList{QStringLiteral("telnet closed: QUIT 0, telnet end 1, settings unchanged"),
                         QStringLiteral("ftp closed: QUIT 1, telnet end 1, settings unchanged")}));
        QVERIFY(readFile(settingsPath(*m_config)) != settingsBefore);
        QVERIFY(!Form1->TelnetConnected && !Form1->FtpConnected);
    }
};

int main(int argc, char **argv) {
    TApplication application(argc, argv);
    ExitE2ETest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_e2e_exit.moc"
