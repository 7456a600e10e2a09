// The transfer routines of the real main window against the simulated box
// whose FTP server misbehaves on demand (tests/box/box fault): transfers cut
// short and refused SIZE. Runs inside the PC namespace of the box; needs root.

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "Application.h"
#include "BoxSession.h"

namespace {

using namespace boxsession;

// A finished transfer leaves its outcome in this status label, so the tests read it right after
// the call.
QString label() {
    return Form1->ui->FTPInfo->text();
}

} // namespace

// The tests share one window and session with the box, while each gets a local folder of its own.
class TransfersE2ETest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<QTemporaryDir> m_local;

private Q_SLOTS:
    void initTestCase() {
        if (boxEnv("TAVREL_BOX_IP").isEmpty())
            QSKIP("needs root and the simulated box (run through tests/box/with-box)");
        m_config = std::make_unique<QTemporaryDir>();
        startWithBox(*m_config);
        // Written straight into the file tree of the box, not uploaded. Both download tests expect
        // exactly these 200000 bytes.
        QVERIFY(writeFile(boxPath(QStringLiteral("tmp/data.bin")), QByteArray(200000, 'd')));
    }

    void init() { m_local = std::make_unique<QTemporaryDir>(); }

    // Lifts the fault even when a test stopped at a failed check, so the next one meets a
    // well-behaved server.
    void cleanup() { setBoxFaults(QString()); }

    void cleanupTestCase() {
        if (Form1)
            destroyWindows();
    }

    void aDownloadCutShortFailsAndKeepsTheOldFile() {
        const QString target = m_local->filePath(QStringLiteral("data.bin"));
        QVERIFY(writeFile(target, "old"));
        setBoxFaults(QStringLiteral(R"({"retr_cut_after": 50000})"));
        QVERIFY(!Form1->transfers->DownloadFile(QStringLiteral("/tmp/data.bin"), target, true));
        // The server reports success although it sent only 50000 bytes. The reply alone is not
        // enough; the count has to be compared with the 200000 bytes announced by SIZE.
        QVERIFY(ftpLog().contains(QStringLiteral("< 226")));
        QVERIFY(ftpLog().contains(QStringLiteral("incomplete: 50000 of 200000 bytes arrived")));
        QCOMPARE(label(), QStringLiteral("Transfer failed."));
        QCOMPARE(readFile(target), QByteArray("old"));
        // Hidden files are listed too, so a partial file left under another name would also be
        // found.
        QCOMPARE(QDir(m_local->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("data.bin")});
    }

    // Without SIZE there is no length to compare with, so a download the server reports as
    // complete has to count as done.
    void withoutSizeTheRequestDecides() {
        const QString target = m_local->filePath(QStringLiteral("data.bin"));
        setBoxFaults(QStringLiteral(R"({"refuse": {"SIZE": "550 not here"}})"));
        QVERIFY(Form1->transfers->DownloadFile(QStringLiteral("/tmp/data.bin"), target, true));
        QCOMPARE(readFile(target), QByteArray(200000, 'd'));
        QCOMPARE(label(), QStringLiteral("Transfer done."));
    }

    void anUploadCutShortFails() {
        const QString source = m_local->filePath(QStringLiteral("up.bin"));
        QVERIFY(writeFile(source, QByteArray(300000, 'u')));
        setBoxFaults(QStringLiteral(R"({"stor_cut_after": 20000})"));
        QVERIFY(!Form1->transfers->UploadFile(source, QStringLiteral("/tmp/up.bin"), false));
        QCOMPARE(label(), QStringLiteral("Transfer failed."));
        // The same upload without the fault shows that the session survived the failure and that
        // the file on the box ends up complete.
        setBoxFaults(QString());
        QVERIFY(Form1->transfers->UploadFile(source, QStringLiteral("/tmp/up.bin"), false));
        QCOMPARE(readFile(boxPath(QStringLiteral("tmp/up.bin"))), QByteArray(300000, 'u'));
        QCOMPARE(label(), QStringLiteral("Transfer done."));
    }
};

int main(int argc, char **argv) {
    TApplication application(argc, argv);
    TransfersE2ETest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_e2e_transfers.moc"
