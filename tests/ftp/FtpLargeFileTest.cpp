/*
 * Sends a sparse file just over 4 GiB to a test server and fetches it back, to show that no size
 * or count wraps at 32 bits. The source is hashed before the upload and deleted after it, so the
 * download is compared by digest alone. HashSink hashes the incoming bytes without storing them.
 * The order matters: Size and Get both ask for the file that Put stored.
 */
#include "FtpClient.h"
#include "FtpTestServer.h"
#include "TestHelpers.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

namespace {

// A write-only device that keeps only a running hash of what it receives,
// in the form of fileDigest.
class HashSink : public QIODevice {
public:
    HashSink() : m_hash(QCryptographicHash::Sha256) { open(QIODevice::WriteOnly); }
    QByteArray result() const { return m_hash.result().toHex(); }
    qint64 received() const { return m_received; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override {
        m_hash.addData(QByteArrayView(data, size));
        m_received += size;
        return size;
    }

private:
    QCryptographicHash m_hash;
    qint64 m_received = 0;
};

// Writes marks at a few places of a sparse file, so that a shifted or
// truncated copy shows in the checksum.
bool makeSparseFile(const QString &path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return false;
    // The third mark straddles the 4 GiB boundary, three bytes before it and two after. The last
    // ends exactly at size, so no write makes the file longer.
    for (qint64 at : {qint64(0), qint64(1) << 31, (qint64(1) << 32) - 3, size - 5}) {
        if (!file.seek(at) || file.write("MARK!") != 5)
            return false;
    }
    return true;
}

} // namespace

class FtpLargeFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void uploadAndDownloadBeyondFourGiB() {
        FtpTestServer server;
        QVERIFY(server.running());
        const qint64 size = (qint64(1) << 32) + 1460 * 3 + 17;
        const QString source = server.localPath(QStringLiteral("source.bin"));
        QVERIFY(makeSparseFile(source, size));
        const QByteArray sourceHash = fileDigest({source});

        TFtpClient ftp;
        server.prepareClient(ftp, 30000);
        QVERIFY(ftp.Connect());

        qint64 lastCount = -1;
        QObject::connect(&ftp, &TFtpClient::progress,
                         [&](qint64 count, bool &) { lastCount = count; });
        ftp.LocalFileName = source;
        ftp.HostFileName = QStringLiteral("big.bin");
        QVERIFY(ftp.Put());
        // A count cut to 32 bits would end at 4397 instead of 4294971693, and -1 would mean that
        // progress was never reported.
        QCOMPARE(lastCount, size);
        const QString stored = server.path(QStringLiteral("big.bin"));
        QCOMPARE(QFileInfo(stored).size(), size);
        QFile::remove(source);

        ftp.LocalFileName.clear();
        QVERIFY(ftp.Size());
        QCOMPARE(ftp.ReplySize, size);

        HashSink sink;
        ftp.LocalStream = &sink;
        QVERIFY(ftp.Get());
        QCOMPARE(sink.received(), size);
        QCOMPARE(sink.result(), sourceHash);
        QFile::remove(stored);
    }
};

QTEST_GUILESS_MAIN(FtpLargeFileTest)
#include "FtpLargeFileTest.moc"
