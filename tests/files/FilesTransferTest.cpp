/*
 * Runs the FTP client against a test server and compares what lands on the server's disc, or what
 * its listing parses to, with expected values. init() starts a server and connects a new client
 * for each test. The upload test feeds one open file through Put() part by part while the progress
 * handler decides where a part is cut; the listing test turns the raw output of Dir() into sorted
 * text rows.
 */
#include "FtpClient.h"
#include "FtpTestServer.h"
#include "RemoteEntry.h"
#include "SplitParts.h"
#include "TestHelpers.h"

#include <QBuffer>
#include <QFile>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

QByteArray patterned(qint64 size) {
    QByteArray data(size, Qt::Uninitialized);
    // The i / 509 term breaks the 256-byte period that i * 13 alone would have, so swapped or
    // shifted parts show. Byte 7300, the first of a second part, is (94900 + 14) & 0xff = 194;
    // byte 0 is 0.
    for (qint64 i = 0; i < size; ++i)
        data[i] = char((i * 13 + i / 509) & 0xff);
    return data;
}

// The content goes in first, then resize() cuts or zero-fills the file to size, so a file of
// 5,000,000,000 bytes needs no such buffer in memory.
bool makeFile(const QString &path, qint64 size, const QByteArray &content = {}) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           file.resize(size);
}

} // namespace

class FilesTransferTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FtpTestServer> m_server;
    std::unique_ptr<TFtpClient> m_ftp;

private Q_SLOTS:
    void init() {
        m_server = std::make_unique<FtpTestServer>();
        QVERIFY(m_server->running());
        m_ftp = std::make_unique<TFtpClient>();
        m_server->prepareClient(*m_ftp);
        QVERIFY(m_ftp->Connect());
    }
    void cleanup() {
        // The client goes first so that it does not outlive the server it is connected to.
        m_ftp.reset();
        m_server.reset();
    }

    // A limit of 6600 bytes cuts after five 1460-byte blocks (7300 bytes),
    // as the product's limit cuts after 735,485 blocks.
    void splitUploadBoundaries_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<qint64>>("parts");
        QTest::newRow("exactly the limit: no split") << qint64(6600) << QList<qint64>{6600};
        // 6601 exceeds the limit, so splitting starts, but four blocks (5840 bytes) stay below
        // 6600 and the fifth holds the rest: the first part takes everything and an empty one
        // follows.
        QTest::newRow("limit + 1: all in N, N.001 empty") << qint64(6601) << QList<qint64>{6601, 0};
        QTest::newRow("one full part: N.001 empty") << qint64(7300) << QList<qint64>{7300, 0};
        QTest::newRow("one byte more") << qint64(7301) << QList<qint64>{7300, 1};
        QTest::newRow("three parts") << qint64(19600) << QList<qint64>{7300, 7300, 5000};
        QTest::newRow("exact multiple: empty last")
            << qint64(14600) << QList<qint64>{7300, 7300, 0};
    }
    void splitUploadBoundaries() {
        QFETCH(qint64, size);
        QFETCH(QList<qint64>, parts);
        const qint64 limit = 6600;
        const QByteArray content = patterned(size);
        const QString local = m_server->localPath(QStringLiteral("movie.ts"));
        QVERIFY(makeFile(local, size, content));
        QFile source(local);
        QVERIFY(source.open(QIODevice::ReadOnly));

        // sendInParts() and the progress handler work on these same variables, so they have to
        // outlive the whole upload.
        qint64 partLimit = 0;
        bool partAborted = false;
        quint64 transferOffset = 0;
        quint64 lastShown = 0;
        QObject::connect(m_ftp.get(), &TFtpClient::progress, [&](qint64 count, bool &abort) {
            if (cutPartAt(count, partLimit, partAborted))
                abort = true;
            lastShown = transferOffset + quint64(count);
        });
        m_ftp->LocalStream = &source;
        QStringList sent;
        const auto sendPart = [&](const QString &name) {
            sent << name;
            m_ftp->HostFileName = name;
            return m_ftp->Put();
        };
        if (needsSplitting(size, limit))
            QVERIFY(sendInParts(QStringLiteral("movie.ts"), limit,
                                {partLimit, partAborted, transferOffset}, sendPart));
        else
            QVERIFY(sendPart(QStringLiteral("movie.ts")));

        QCOMPARE(sent.size(), parts.size());
        QByteArray joined;
        for (int i = 0; i < parts.size(); ++i) {
            const QString name = splitPartName(QStringLiteral("movie.ts"), i);
            QCOMPARE(sent.at(i), name);
            const QByteArray part = readFile(m_server->path(name));
            QCOMPARE(qint64(part.size()), parts.at(i));
            joined += part;
        }
        QVERIFY(!QFile::exists(
            m_server->path(splitPartName(QStringLiteral("movie.ts"), int(parts.size())))));
        QCOMPARE(joined, content);
        // The count starts again with each part: for 19600 bytes the third part reports 5000 on
        // top of an offset of 14600.
        QCOMPARE(lastShown, quint64(size));
    }

    void parsesTheServersRealListing() {
        const QString root = m_server->root();
        QDir(root).mkpath(QStringLiteral("Movies"));
        QVERIFY(makeFile(root + QStringLiteral("/a.ts"), 12, "hello world!"));
        QVERIFY(makeFile(root + QStringLiteral("/eight.bin"), 12345678));
        QVERIFY(makeFile(root + QStringLiteral("/huge.ts"), 5000000000LL));
        QVERIFY(makeFile(root + QStringLiteral("/old.txt"), 3));
        const QByteArray old = (root + QStringLiteral("/old.txt")).toLocal8Bit();
        utimbuf times{1546300800, 1546300800}; // 2019: the date shows a year
        QCOMPARE(utime(old.constData(), &times), 0);
        // Explicit modes make the expected rows independent of the umask; the folder is the one
        // name with an M after the slash.
        for (const char *name : {"/Movies", "/a.ts", "/eight.bin", "/huge.ts"})
            chmod((root + QLatin1String(name)).toLocal8Bit().constData(),
                  name[1] == 'M' ? 0755 : 0644);
        chmod(old.constData(), 0640);
        QCOMPARE(symlink("a.ts", (root + QStringLiteral("/link")).toLocal8Bit().constData()), 0);

        QBuffer listing;
        listing.open(QIODevice::ReadWrite);
        m_ftp->LocalStream = &listing;
        QVERIFY(m_ftp->Dir());
        QStringList rows;
        for (const QByteArray &line : listing.data().split('\n')) {
            // trimmed() drops the CR of a line end; the empty piece after the last newline gives
            // an entry without a name.
            const RemoteEntry entry = parseListingLine(QString::fromUtf8(line.trimmed()));
            if (entry.name.isEmpty())
                continue;
            // Sizes of folders and links depend on the file system, so the row shows -1 for them.
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(entry.name)
                        .arg(int(entry.kind))
                        .arg(entry.kind == RemoteKind::File ? entry.size : -1)
                        .arg(entry.permissions);
        }
        // The server's order does not matter; sorting by character code puts the capital M first.
        rows.sort();
        QCOMPARE(rows, (QStringList{
                           QStringLiteral("Movies 0 -1 755"),
                           QStringLiteral("a.ts 4 12 644"),
                           QStringLiteral("eight.bin 4 12345678 644"),
                           QStringLiteral("huge.ts 4 5000000000 644"),
                           QStringLiteral("link 2 -1 777"),
                           QStringLiteral("old.txt 4 3 640"),
                       }));
    }
};

QTEST_GUILESS_MAIN(FilesTransferTest)
#include "FilesTransferTest.moc"
