#include "FtpClient.h"
#include "FtpTestServer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

// A call that is waiting when the application quits gives up at once. This
// has its own program: after the quit no event loop of the process runs.
class FtpQuitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void waitingCallGivesUpWhenTheApplicationQuits() {
        FtpTestServer server;
        QVERIFY(server.running());
        QFile big(server.path(QStringLiteral("big")));
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(200 * 1024 * 1024));
        big.close();
        TFtpClient ftp;
        server.prepareClient(ftp, 0);
        QVERIFY(ftp.Connect());

        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        bool quitSent = false;
        QObject::connect(&ftp, &TFtpClient::progress, [&](qint64 count, bool &) {
            if (quitSent || count < 1024 * 1024)
                return;
            quitSent = true;
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        });
        ftp.LocalStream = &sink;
        ftp.HostFileName = QStringLiteral("big");
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!ftp.Get());
        QVERIFY(quitSent);
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(!ftp.busy());
        QVERIFY(!ftp.connected());
        QVERIFY(sink.size() < 200 * 1024 * 1024);
    }
};

QTEST_GUILESS_MAIN(FtpQuitTest)
#include "FtpQuitTest.moc"
