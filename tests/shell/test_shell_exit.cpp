// The exit of the real main window under the program's own application
// object: by the exit panel or the close button, and by a termination signal.
// Every box address used here is refused before any probe, so nothing leaves
// the machine.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

#include "Application.h"
#include "ClickPanel.h"
#include "Entry.h"
#include "IniFile.h"
#include "TestHelpers.h"
#include "Unit1.h"
#include "ui_Unit1.h"

namespace {

const QString noAddress = QStringLiteral("Keine IP-Adresse für die Dreambox eingetragen!");

// At namespace level because a Qt message handler is a plain function and cannot carry state;
// init() empties it for the next test.
QStringList criticalMessages;

void keepCriticalMessages(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtCriticalMsg)
        criticalMessages << message;
}

} // namespace

class ExitTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;
    QStringList m_boxes;
    bool m_loopRunning = false;
    QTimer m_boxWatch;

    QString folder() const { return m_config->path() + QStringLiteral("/tavrel"); }
    QString settingsPath() const { return folder() + QStringLiteral("/tavrel.ini"); }

    // The settings must be on disk before the windows come up, since start-up reads them. Without
    // an argument the file exists but is empty. The wait for the protocol line makes sure start-up
    // has got that far before a test goes on.
    void start(const QByteArray &settings = {}) {
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(writeFile(settingsPath(), settings));
        createWindows();
        Form1->show();
        QTRY_VERIFY_WITH_TIMEOUT(
            Form1->ui->CfgProtokoll->toPlainText().split(QLatin1Char('\n')).contains(noAddress),
            10000);
    }

    // Nothing can be written into the configuration folder any more: a file
    // stands where it was.
    void breakTheFolder() {
        // The rename keeps the old contents and frees the name for the blocking file.
        QVERIFY(QDir().rename(folder(), folder() + QStringLiteral(".away")));
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

    // The flag covers exec() alone, so a box shown by a later destroyWindows() is recorded as
    // after the loop.
    int runLoop() {
        m_loopRunning = true;
        const int status = QApplication::exec();
        m_loopRunning = false;
        return status;
    }

    // Opens the file anew on each call, so the answer comes from the disk; a missing key gives an
    // empty string.
    QString stored(const QString &key) const {
        return TIniFile(settingsPath()).ReadString(QStringLiteral("Network"), key, QString());
    }

private Q_SLOTS:
    void initTestCase() {
        // A message box blocks its caller in a nested event loop. This timer still fires there,
        // notes the text and closes the box, so the test goes on without a user.
        connect(&m_boxWatch, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            m_boxes << (m_loopRunning ? QStringLiteral("while running: ")
                                      : QStringLiteral("after the loop: ")) +
                           box->text();
            box->close();
        });
        m_boxWatch.start(20);
    }

    void init() {
        m_config = std::make_unique<QTemporaryDir>();
        // Must be set before start() creates the windows: it places tavrel/tavrel.ini below the
        // temporary folder.
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        m_boxes.clear();
        criticalMessages.clear();
    }

    void cleanup() {
        if (Form1)
            destroyWindows();
    }

    // An older clear-text password is stored protected, as at every exit.
    void aTerminationSignalQuitsAsTheExitDoes_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void aTerminationSignalQuitsAsTheExitDoes() {
        QFETCH(int, signalNumber);
        start("[Network]\nPassword=secret\n");
        // The signal is raised before the loop runs, so the request to quit has to last until
        // exec() starts.
        QCOMPARE(std::raise(signalNumber), 0);
        QCOMPARE(runLoop(), 0);
        // No destroyWindows() has run yet: the settings were stored before exec() returned.
        QVERIFY(stored(QStringLiteral("Password")).startsWith(QStringLiteral("enc1:")));
        QCOMPARE(stored(QStringLiteral("LastPath")), QDir::homePath());
        QVERIFY(m_boxes.isEmpty());
    }

    void aFailureOnASignalGoesToStandardErrorAndTheStatus() {
        start();
        breakTheFolder();
        const QtMessageHandler previous = qInstallMessageHandler(keepCriticalMessages);
        QCOMPARE(std::raise(SIGTERM), 0);
        const int status = runLoop();
        // Put back before the checks, because a failed QCOMPARE returns at once and would leave
        // the handler installed.
        qInstallMessageHandler(previous);
        QCOMPARE(status, 1);
        QCOMPARE(criticalMessages.size(), 1);
        QVERIFY(criticalMessages.first().contains(QStringLiteral("tavrel.ini")));
        // Taking the windows down after the failure must not open a box either.
        destroyWindows();
        QVERIFY(m_boxes.isEmpty());
    }

    // A box that no longer answers (a pulled cable) holds the exit only
    // briefly, not for the minutes a transfer may wait.
    void aSilentBoxDoesNotHoldTheExit() {
        // A small FTP server that answers login and TYPE and leaves all else unanswered, QUIT
        // included. It lives in this thread, so it replies only while events are processed here.
        QTcpServer box;
        QVERIFY(box.listen(QHostAddress::LocalHost));
        QByteArray commands;
        connect(&box, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *peer = box.nextPendingConnection();
            peer->write("220 box\r\n");
            connect(peer, &QTcpSocket::readyRead, peer, [peer, &commands] {
                // One readyRead can bring several commands or part of one; an unfinished line
                // stays buffered.
                while (peer->canReadLine()) {
                    const QByteArray line = peer->readLine();
                    commands += line;
                    if (line.startsWith("USER"))
                        peer->write("331 password\r\n");
                    else if (line.startsWith("PASS"))
                        peer->write("230 in\r\n");
                    else if (line.startsWith("TYPE"))
                        peer->write("200 binary\r\n");
                }
            });
        });
        start();
        Form1->Ftp1->HostName = QStringLiteral("127.0.0.1");
        Form1->Ftp1->Port = box.serverPort();
        Form1->Ftp1->UserName = QStringLiteral("root");
        Form1->Ftp1->PassWord = QStringLiteral("secret");
        QVERIFY(Form1->Ftp1->Connect());
        QVERIFY(Form1->FtpConnected);
        QElapsedTimer exiting;
        exiting.start();
        QCOMPARE(std::raise(SIGTERM), 0);
        QCOMPARE(runLoop(), 0);
        QVERIFY2(exiting.elapsed() < 20000, qPrintable(QString::number(exiting.elapsed())));
        QVERIFY(commands.contains("QUIT\r\n"));
        QCOMPARE(stored(QStringLiteral("LastPath")), QDir::homePath());
    }

    void aFailureAtTheExitIsShownWhileTheWindowStands_data() {
        QTest::addColumn<bool>("exitPanel");
        QTest::newRow("exit panel") << true;
        QTest::newRow("close button") << false;
    }
    void aFailureAtTheExitIsShownWhileTheWindowStands() {
        QFETCH(bool, exitPanel);
        start();
        breakTheFolder();
        // The zero timer fires once exec() runs, so the exit starts inside the loop as a user's
        // click would.
        QTimer::singleShot(0, Form1, [exitPanel] {
            if (exitPanel)
                QTest::mouseClick(Form1->ui->Beenden, Qt::LeftButton);
            else
                Form1->close();
        });
        // The status stays 0 here, unlike after a signal, where the failure gives 1.
        QCOMPARE(runLoop(), 0);
        // Done before counting, so that a second box during the teardown would be noticed.
        destroyWindows();
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(QStringLiteral("while running: ")),
                 qPrintable(m_boxes.first()));
        QVERIFY(m_boxes.first().contains(QStringLiteral("tavrel.ini")));
    }
};

// Written out in place of QTEST_MAIN, so that the windows run under TApplication.
int main(int argc, char **argv) {
    TApplication application(argc, argv);
    ExitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_shell_exit.moc"
