/*
 * Runs TFtpClient over loopback sockets and checks the results of its blocking calls, the order of
 * its signals and the bytes that reach the other side. Ordinary sessions go to an FtpTestServer
 * made anew for each test; silence, endless replies and broken data connections come from
 * ScriptedServer, whose replies the test writes itself. EventLog turns the client's signals into
 * text lines, so that a test can compare their positions. A request takes its input from fields of
 * the client set before the call, and the tests rely on those fields keeping their values for the
 * next call.
 */
#include "FtpClient.h"
#include "FailingDevice.h"
#include "FtpTestServer.h"
#include "FtpText.h"
#include "TestHelpers.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Records every signal of a client as one text line, in order.
struct EventLog {
    // Errors stand in both lists: in lines with a prefix, to keep their place among the other
    // events, and bare in errors, so that a test can compare the whole list with the exact texts
    // it expects.
    QStringList lines;
    QStringList errors;

    // Signals sent before the log is attached are lost, so a test makes it before the request
    // whose events it wants to see.
    explicit EventLog(TFtpClient &ftp) {
        QObject::connect(&ftp, &TFtpClient::display, [this](QString &msg) { lines << msg; });
        QObject::connect(&ftp, &TFtpClient::error, [this](QString &msg) {
            errors << msg;
            lines << QStringLiteral("error: ") + msg;
        });
        QObject::connect(&ftp, &TFtpClient::sessionConnected,
                         [this](int) { lines << QStringLiteral("sessionConnected"); });
        QObject::connect(&ftp, &TFtpClient::sessionClosed,
                         [this](int) { lines << QStringLiteral("sessionClosed"); });
        QObject::connect(&ftp, &TFtpClient::requestDone, [this](TFtpRequest rq, int code) {
            // A folder change refused with 550 reads "done N 550", N being the number of the
            // request. A search for "done N 0" finds success alone, since no other code is printed
            // with a leading 0.
            lines << QStringLiteral("done %1 %2").arg(int(rq)).arg(code);
        });
    }

    // Printing from the destructor also covers a failed test: QVERIFY and QCOMPARE leave the test
    // function early, and the log is still written on the way out.
    ~EventLog() {
        if (qEnvironmentVariableIsSet("FTP_TEST_VERBOSE"))
            qInfo().noquote() << lines.join(QLatin1Char('\n'));
    }

    // Gives the first line that starts with prefix, or -1. As -1 is smaller than each real index,
    // a test of order such as a < b says something about a only when a is known to be there.
    int indexOf(const QString &prefix) const {
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.at(i).startsWith(prefix))
                return i;
        }
        return -1;
    }
    // Searches the whole log and not just the beginnings of lines, which suits proofs of absence,
    // such as that a password appears nowhere.
    bool contains(const QString &text) const {
        return lines.join(QLatin1Char('\n')).contains(text);
    }
};

// The term i * 7 alone would repeat every 256 bytes; i / 251 shifts it, so byte 0 is 0 and byte
// 256 is (1792 + 1) & 0xff = 1. The whole pattern repeats after 251 * 256 = 64256 bytes, so a
// lost, doubled or swapped block of a few kilobytes shows up in a comparison.
QByteArray patterned(qint64 size) {
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 251) & 0xff);
    return data;
}

// A control connection under the test's own control, for server behaviour
// that a real server does not show on demand.
class ScriptedServer : public QObject {
public:
    // Answers one command line; returns the reply lines to send.
    std::function<QByteArray(const QByteArray &command)> answer;
    // Sent as soon as a client connects, so a test must change it before Connect().
    QByteArray greeting = "220 ready\r\n";
    // Null until the first client connects, then the latest connection. The socket belongs to
    // m_server, which deletes it.
    QTcpSocket *control = nullptr;

    ScriptedServer() {
        // Port 0 lets the system pick a free port, which port() then reports; tests need no fixed
        // number and do not collide.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            control = m_server.nextPendingConnection();
            control->write(greeting);
            connect(control, &QTcpSocket::readyRead, this, [this] {
                // One readyRead can stand for several commands, hence the loop, while half a
                // command stays in the socket until its line end arrives. Trimming takes off the
                // line end, so scripts can compare with plain "PWD".
                while (control->canReadLine()) {
                    const QByteArray line = control->readLine().trimmed();
                    // An empty answer writes nothing, which is how a script plays a silent server.
                    // The answer runs inside this slot, so whatever it waits for happens before
                    // its reply lines are sent: a script can finish a data connection first and
                    // send 150 and 226 afterwards.
                    if (answer)
                        control->write(answer(line));
                }
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

    // Writes piece again and again, one every intervalMs, without end.
    void trickle(const QByteArray &piece, int intervalMs) {
        // The first piece comes after one interval, not at once. Each call connects a further
        // handler to the same timer, so a test calls this once per server.
        m_trickle.setInterval(intervalMs);
        connect(&m_trickle, &QTimer::timeout, this, [this, piece] {
            // The timer may start before the client has connected; those ticks pass without
            // effect.
            if (control)
                control->write(piece);
        });
        m_trickle.start();
    }

private:
    QTcpServer m_server;
    QTimer m_trickle;
};

// The data address a client announced with "PORT h1,h2,h3,h4,p1,p2".
void readPortCommand(const QByteArray &command, QHostAddress &host, quint16 &port) {
    const QList<QByteArray> f = command.mid(5).split(',');
    host = QHostAddress(QString::fromLatin1(f[0] + '.' + f[1] + '.' + f[2] + '.' + f[3]));
    port = quint16(f[4].toUInt() * 256 + f[5].toUInt());
}

// The replies to USER, TYPE and PORT that every data test's script gives;
// empty for any other command.
QByteArray loginOrPortReply(const QByteArray &command, QHostAddress &host, quint16 &port) {
    // Answering USER with 230 ends the login at once, so these scripts need no answer to PASS.
    if (command.startsWith("USER"))
        return "230 in\r\n";
    if (command.startsWith("TYPE"))
        return "200 binary\r\n";
    // An empty result tells the calling script that the command is its own to answer. A script
    // that passes the empty result on stays silent. host and port change on PORT alone and keep
    // their values for the transfer command that follows.
    if (!command.startsWith("PORT "))
        return QByteArray();
    readPortCommand(command, host, port);
    return "200 ok\r\n";
}

// The server's end of a data connection to the address a client announced.
std::unique_ptr<QTcpSocket> connectBack(const QHostAddress &host, quint16 port) {
    // The client need not run its event loop meanwhile: the system completes the connection for a
    // listening socket by itself. The caller has to keep the returned socket beyond the script's
    // answer, because written data may still sit in its buffer and goes out later from the event
    // loop.
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(host, port);
    socket->waitForConnected(2000);
    return socket;
}

// Downloads the remote file f into sink.
bool downloadInto(TFtpClient &ftp, QBuffer &sink) {
    sink.open(QIODevice::WriteOnly);
    // LocalStream still points to sink after the call, so a later transfer on the same client must
    // set it again.
    ftp.LocalStream = &sink;
    ftp.HostFileName = QStringLiteral("f");
    return ftp.Get();
}

// Lists the current folder line by line into lines.
bool listLines(TFtpClient &ftp, QStringList &lines) {
    // The connection outlives this function and holds lines by reference, so lines must exist as
    // long as the client lists anything. A second call on the same client would add each line
    // twice. DisplayFileFlag stays set too; a test that goes on to download clears it.
    QObject::connect(&ftp, &TFtpClient::displayFile, [&](const QString &line) { lines << line; });
    ftp.DisplayFileFlag = true;
    ftp.DisplayFileMode = ftpLineByLine;
    return ftp.Dir();
}

// A client of the scripted server, logging in as u/p.
void prepareScriptedClient(TFtpClient &ftp, quint16 port, int idleTimeoutMs) {
    ftp.HostName = QStringLiteral("127.0.0.1");
    ftp.Port = port;
    ftp.UserName = QStringLiteral("u");
    ftp.PassWord = QStringLiteral("p");
    // The idle limit decides how long a server may stay silent. The test of the silent server uses
    // 400 ms; the others use 3000 or 5000 ms, so that this limit is not what ends their requests.
    ftp.setIdleTimeoutMs(idleTimeoutMs);
}

} // namespace

// QTest runs each private slot as a test, with init() before and cleanup() after it, for each data
// row anew. A slot whose name ends in _data supplies the rows for the slot named before the
// ending.
class FtpClientTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FtpTestServer> m_server;

    void prepare(TFtpClient &ftp) { m_server->prepareClient(ftp); }

private Q_SLOTS:
    void init() {
        // A new server for each test keeps files from leaking from one into the next; the test of
        // Latin-1 names, for example, expects a listing of exactly one line.
        m_server = std::make_unique<FtpTestServer>();
        QVERIFY(m_server->running());
    }
    void cleanup() { m_server.reset(); }

    void connectsWithGreetingBeforeLogin() {
        TFtpClient ftp;
        prepare(ftp);
        EventLog log(ftp);
        QVERIFY(ftp.Connect());
        QVERIFY(ftp.connected());
        const int greeting = log.indexOf(QStringLiteral("< 220"));
        const int connected = log.indexOf(QStringLiteral("sessionConnected"));
        const int user = log.indexOf(QStringLiteral("> USER tester"));
        const int done = log.indexOf(QStringLiteral("done %1 0").arg(ftpConnectAsync));
        // Testing the greeting for presence is enough: each later position must be greater than
        // the one before, so none of them can be -1. The chain also fixes that sessionConnected
        // comes after the greeting but before the login, not after it.
        QVERIFY(greeting >= 0);
        QVERIFY(greeting < connected);
        QVERIFY(connected < user);
        QVERIFY(user < done);
        QVERIFY(log.indexOf(QStringLiteral("< 230")) >= 0);
        QVERIFY(!log.contains(QString::fromLatin1(FtpTestServer::Password)));

        // A second Connect() on an open session is refused by the client itself. Comparing the
        // whole error list also shows that the first Connect() raised no error.
        QVERIFY(!ftp.Connect());
        QCOMPARE(log.errors, QStringList{QStringLiteral("FTP component already connected")});

        // The spy has to exist before Quit(), as the session may close during the call or shortly
        // after it. Waiting alone would time out if the signal had already come, hence the test of
        // the count first.
        QSignalSpy closed(&ftp, &TFtpClient::sessionClosed);
        QVERIFY(ftp.Quit());
        QVERIFY(closed.count() == 1 || closed.wait(5000));
        QVERIFY(!ftp.connected());
    }

    void wrongPasswordIsRefusedAndNeverLogged() {
        TFtpClient ftp;
        prepare(ftp);
        ftp.PassWord = QStringLiteral("Wr0ngPassw0rd");
        EventLog log(ftp);
        QVERIFY(!ftp.Connect());
        // sessionConnected belongs to the greeting, so it appears even though the login fails and
        // Connect() returns false. The request then ends with the server's own code, 530.
        QVERIFY(log.indexOf(QStringLiteral("sessionConnected")) >= 0);
        QVERIFY(log.indexOf(QStringLiteral("< 530")) >= 0);
        QVERIFY(log.indexOf(QStringLiteral("done %1 530").arg(ftpConnectAsync)) >= 0);
        // The PASS line must be in the log, otherwise the next check would also pass if the
        // command had not been logged at all.
        QVERIFY(log.indexOf(QStringLiteral("> PASS ")) >= 0);
        QVERIFY(!log.contains(QStringLiteral("Wr0ngPassw0rd")));
    }

    void refusedConnectionEndsTheRequest() {
        TFtpClient ftp;
        prepare(ftp);
        // The port is read while the server still runs. After stop() it has no listener, so the
        // connection is refused rather than left waiting.
        const quint16 port = m_server->port();
        m_server->stop();
        ftp.Port = port;
        EventLog log(ftp);
        QVERIFY(!ftp.Connect());
        // Without a greeting neither sessionConnected nor sessionClosed may appear, but the
        // request must still report its end, or a caller waiting for requestDone would hang.
        QVERIFY(log.indexOf(QStringLiteral("sessionConnected")) < 0);
        QVERIFY(log.indexOf(QStringLiteral("sessionClosed")) < 0);
        QVERIFY(log.indexOf(QStringLiteral("done %1").arg(ftpConnectAsync)) >= 0);
    }

    void cwdIntoMissingFolderThenPwdFromRequestDone() {
        QDir(m_server->root()).mkpath(QStringLiteral("movie/old"));
        TFtpClient ftp;
        prepare(ftp);
        EventLog log(ftp);
        QVERIFY(ftp.Connect());

        // A folder change is followed by PWD from the request-done handler,
        // which the client must accept while the Cwd call is still on the stack.
        QStringList folders;
        // Pwd() ends with a requestDone of its own, which comes back to this handler; the test of
        // rq keeps it from calling itself without end.
        QObject::connect(&ftp, &TFtpClient::requestDone, [&](TFtpRequest rq, int) {
            if (rq != ftpCwdAsync && rq != ftpCDupAsync)
                return;
            QVERIFY(ftp.Pwd());
            folders << ftp.ReplyDirectory;
        });
        ftp.HostDirName = QStringLiteral("missing");
        QVERIFY(!ftp.Cwd());
        QVERIFY(log.indexOf(QStringLiteral("< 550")) >= 0);
        QVERIFY(log.indexOf(QStringLiteral("done %1 550").arg(ftpCwdAsync)) >= 0);
        ftp.HostDirName = QStringLiteral("movie/old");
        QVERIFY(ftp.Cwd());
        QVERIFY(ftp.CDup());
        // The refused Cwd reports its end too, so the handler runs three times: "/" since the
        // folder did not change, then "/movie/old", then "/movie" after CDup.
        QCOMPARE(folders, (QStringList{QStringLiteral("/"), QStringLiteral("/movie/old"),
                                       QStringLiteral("/movie")}));
        QVERIFY(log.errors.isEmpty());

        // An empty folder name is an error of the client's own and raises the error signal, while
        // the server's 550 above left the error list empty.
        ftp.HostDirName.clear();
        QVERIFY(!ftp.Cwd());
        QCOMPARE(log.errors.size(), 1);
    }

    void fileOperations() {
        const QByteArray content = patterned(100000);
        const QString local = m_server->localPath(QStringLiteral("upload.bin"));
        QVERIFY(writeFile(local, content));
        TFtpClient ftp;
        prepare(ftp);
        EventLog log(ftp);
        QVERIFY(ftp.Connect());

        ftp.HostFileName = QStringLiteral("box");
        QVERIFY(ftp.Mkd());
        ftp.LocalFileName = local;
        ftp.HostFileName = QStringLiteral("box/a.bin");
        QVERIFY(ftp.Put());
        QCOMPARE(fileDigest({m_server->path(QStringLiteral("box/a.bin"))}), fileDigest({local}));
        // The fields are still those of Put, so the same file is added once more: 2 * 100000 =
        // 200000 bytes, checked on disk and then through SIZE.
        QVERIFY(ftp.Append());
        QCOMPARE(QFileInfo(m_server->path(QStringLiteral("box/a.bin"))).size(), 2 * content.size());
        QVERIFY(ftp.Size());
        QCOMPARE(ftp.ReplySize, 2 * qint64(content.size()));

        ftp.HostFileName = QStringLiteral("box/a.bin");
        // What LocalFileName means depends on the request: the local file for Put and Append, the
        // new name for Ren, and the raw command line for Quote.
        ftp.LocalFileName = QStringLiteral("box/b.bin");
        QVERIFY(ftp.Ren());
        ftp.LocalFileName = QStringLiteral("NOOP");
        QVERIFY(ftp.Quote());

        QBuffer listing;
        listing.open(QIODevice::ReadWrite);
        // The name still holds the command given to Quote, so it is cleared before the listing is
        // directed into the stream.
        ftp.LocalFileName.clear();
        ftp.LocalStream = &listing;
        ftp.HostFileName = QStringLiteral("box");
        QVERIFY(ftp.Dir());
        QVERIFY(listing.data().contains(" b.bin\r\n"));
        QVERIFY(log.indexOf(QStringLiteral("> LIST box")) >= 0);
        QVERIFY(log.indexOf(QStringLiteral("> PORT 127,0,0,1,")) >= 0);

        ftp.LocalStream = nullptr;
        ftp.HostFileName = QStringLiteral("box/b.bin");
        QVERIFY(ftp.Dele());
        QVERIFY(!QFile::exists(m_server->path(QStringLiteral("box/b.bin"))));
        // After a refused SIZE the old value of 200000 must be gone, so that a caller cannot take
        // it for the size of a missing file.
        QVERIFY(!ftp.Size());
        QCOMPARE(ftp.ReplySize, 0);
        QVERIFY(log.errors.isEmpty());
        // One session with two uploads and a listing sends TYPE a single time. The loop below also
        // pins the client to PORT: none of the listed commands may show up in the log.
        QCOMPARE(log.lines.filter(QStringLiteral("> TYPE")),
                 QStringList{QStringLiteral("> TYPE I")});
        for (const char *forbidden : {"> PASV", "> REST", "> ABOR", "> EPRT"})
            QVERIFY2(!log.contains(QLatin1String(forbidden)), forbidden);
    }

    void downloadsAppendAtTheStreamPosition() {
        // 70001 bytes end in a partial block of 4096 (17 blocks and 369 bytes), while the second
        // file is exactly three blocks, so both kinds of ending are covered.
        const QByteArray first = patterned(70001);
        const QByteArray second = patterned(4096 * 3);
        QVERIFY(writeFile(m_server->path(QStringLiteral("one")), first));
        QVERIFY(writeFile(m_server->path(QStringLiteral("two")), second));
        TFtpClient ftp;
        prepare(ftp);
        QVERIFY(ftp.Connect());

        QTemporaryDir dir;
        QFile joined(dir.filePath(QStringLiteral("joined")));
        QVERIFY(joined.open(QIODevice::WriteOnly));
        QList<qint64> counts;
        QObject::connect(&ftp, &TFtpClient::progress,
                         [&](qint64 count, bool &) { counts << count; });
        ftp.LocalStream = &joined;
        ftp.HostFileName = QStringLiteral("one");
        QVERIFY(ftp.Get());
        // At this point counts holds the first download alone. It must begin with 0 and grow by at
        // most 4096 bytes at a time.
        QCOMPARE(counts.first(), 0);
        for (int i = 1; i < counts.size(); ++i)
            QVERIFY(counts[i] - counts[i - 1] <= 4096);
        // The stream is neither changed nor rewound, so the second file must start at byte 70001.
        // The recordings joined from several parts depend on this.
        ftp.HostFileName = QStringLiteral("two");
        QVERIFY(ftp.Get());
        joined.close();
        QFile result(joined.fileName());
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(result.readAll(), first + second);
    }

    void uploadReportsBeforeEveryBlockAndAfterTheLast() {
        // 14603 bytes are ten full blocks and 3 bytes. The expected reports are 0, 1460 and so on
        // up to 14600, each before its block, and then 14603 after the last: twelve in all.
        const qint64 size = 1460 * 10 + 3;
        const QString local = m_server->localPath(QStringLiteral("source.bin"));
        QVERIFY(writeFile(local, patterned(size)));
        TFtpClient ftp;
        prepare(ftp);
        QVERIFY(ftp.Connect());
        QList<qint64> counts;
        QObject::connect(&ftp, &TFtpClient::progress,
                         [&](qint64 count, bool &) { counts << count; });
        ftp.LocalFileName = local;
        ftp.HostFileName = QStringLiteral("up.bin");
        QVERIFY(ftp.Put());
        QList<qint64> expected;
        for (qint64 c = 0; c < size; c += 1460)
            expected << c;
        expected << size;
        QCOMPARE(counts, expected);
    }

    void abortKeepsExactlyTheCountedBytesAndTheStreamPosition() {
        const QString local = m_server->localPath(QStringLiteral("source.bin"));
        QVERIFY(writeFile(local, patterned(1460 * 400)));
        TFtpClient ftp;
        prepare(ftp);
        EventLog log(ftp);
        QVERIFY(ftp.Connect());
        QFile source(local);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QObject::connect(&ftp, &TFtpClient::progress, [](qint64 count, bool &abort) {
            // The reports come at multiples of 1460, so the limit of 365000 is met exactly and
            // block 251 is not read. That is why the stream position and the size on the server
            // can be compared for equality.
            if (count >= 1460 * 250)
                abort = true;
        });
        ftp.LocalStream = &source;
        ftp.HostFileName = QStringLiteral("cut.bin");
        // An upload stopped by the progress handler still returns true; a caller that needs to
        // tell it from a complete one must remember that it asked for the abort.
        QVERIFY(ftp.Put());
        QCOMPARE(source.pos(), 1460 * 250);
        QCOMPARE(QFileInfo(m_server->path(QStringLiteral("cut.bin"))).size(), 1460 * 250);
        QVERIFY(log.indexOf(QStringLiteral("! Abort")) >= 0);
        // A correct answer to SIZE shows that the replies of the stopped upload were read to their
        // end and the control connection is still in step.
        QVERIFY(ftp.Size());
        QCOMPARE(ftp.ReplySize, 1460 * 250);
    }

    // The nested call comes from a progress handler, that is from inside the
    // data socket's own signal; the large file keeps the server waiting on
    // the client's reading or sending while the refused call waits.
    void secondRequestDuringTransferIsRefusedAndWaits_data() {
        QTest::addColumn<bool>("upload");
        QTest::newRow("download") << false;
        QTest::newRow("upload") << true;
    }
    void secondRequestDuringTransferIsRefusedAndWaits() {
        QFETCH(bool, upload);
        const QByteArray content = patterned(40 * 1024 * 1024);
        const QString local = m_server->localPath(QStringLiteral("local.bin"));
        QVERIFY(writeFile(upload ? local : m_server->path(QStringLiteral("big")), content));
        QDir(m_server->root()).mkpath(QStringLiteral("other"));
        TFtpClient ftp;
        prepare(ftp);
        EventLog log(ftp);
        QVERIFY(ftp.Connect());
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        bool nestedTried = false;
        bool nestedResult = true;
        int nestedReturnedAt = -1;
        QObject::connect(&ftp, &TFtpClient::progress, [&](qint64 count, bool &) {
            // Starts the nested call once, after the transfer is well under way. nestedTried is
            // set before Cwd(), because that call waits while the transfer goes on, and further
            // reports enter this handler in the meantime.
            if (nestedTried || count < 100000)
                return;
            nestedTried = true;
            ftp.HostDirName = QStringLiteral("other");
            nestedResult = ftp.Cwd();
            // The number of lines logged when the refused call came back. A "done" line with a
            // smaller index was therefore already there by then.
            nestedReturnedAt = log.lines.size();
        });
        ftp.HostFileName = QStringLiteral("big");
        if (upload)
            ftp.LocalFileName = local;
        else
            ftp.LocalStream = &sink;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(upload ? ftp.Put() : ftp.Get());
        // The waiting call must not hold up the transfer beneath it; if the two waited for each
        // other, this limit would be passed.
        QVERIFY(timer.elapsed() < 8000);
        QVERIFY(nestedTried);
        QVERIFY(!nestedResult);
        QCOMPARE(log.errors, QStringList{QStringLiteral("FTP component not ready")});
        QVERIFY(log.indexOf(QStringLiteral("> CWD")) < 0);
        // The refused call came back only after the running request had ended.
        const TFtpRequest kind = upload ? ftpPutAsync : ftpGetAsync;
        QVERIFY(log.indexOf(QStringLiteral("done %1 0").arg(kind)) < nestedReturnedAt);
        if (upload)
            QCOMPARE(QFileInfo(m_server->path(QStringLiteral("big"))).size(), content.size());
        else
            QCOMPARE(sink.data(), content);
        QVERIFY(ftp.Pwd());
        QCOMPARE(ftp.ReplyDirectory, QStringLiteral("/"));
    }

    void lineBreakInArgumentIsNeverSent() {
        TFtpClient ftp;
        prepare(ftp);
        EventLog log(ftp);
        QVERIFY(ftp.Connect());
        // Sent as it stands, this name would put a second command on the control connection. The
        // cases cover both characters together, a line feed alone, a carriage return alone and a
        // NUL.
        ftp.HostFileName = QStringLiteral("x\r\nDELE important");
        QVERIFY(!ftp.Dele());
        ftp.HostDirName = QStringLiteral("a\nb");
        QVERIFY(!ftp.Cwd());
        ftp.LocalFileName = QStringLiteral("SITE chmod 777 a\rDELE b");
        QVERIFY(!ftp.Quote());
        // The length is given because the text would otherwise end at the NUL after the x, and the
        // test would send a harmless name.
        ftp.HostFileName = QString(QLatin1String("x\0DELE important", 17));
        QVERIFY(!ftp.Dele());
        const QString lineBreak =
            QStringLiteral("Command argument contains a line break; not sent");
        QCOMPARE(log.errors, (QStringList{lineBreak, lineBreak, lineBreak,
                                          QStringLiteral("Command argument contains a NUL "
                                                         "character; not sent")}));
        // The refused text must not appear in the log either, neither as a command sent nor within
        // an error message.
        QVERIFY(!log.contains(QStringLiteral("DELE")));
        QVERIFY(!ftp.busy());
    }

    void serverDroppingMidTransferEndsRequestAndSession_data() {
        QTest::addColumn<bool>("upload");
        QTest::newRow("download") << false;
        QTest::newRow("upload") << true;
    }
    void serverDroppingMidTransferEndsRequestAndSession() {
        QFETCH(bool, upload);
        const QString local = m_server->localPath(QStringLiteral("local.bin"));
        QVERIFY(writeFile(upload ? local : m_server->path(QStringLiteral("remote.bin")),
                          patterned(20 * 1024 * 1024)));
        TFtpClient ftp;
        prepare(ftp);
        EventLog log(ftp);
        QVERIFY(ftp.Connect());
        // Stops the server after the first megabyte of twenty, from inside the client's own
        // progress signal, so the client meets the loss in the middle of its transfer code.
        QObject::connect(&ftp, &TFtpClient::progress, [&](qint64 count, bool &) {
            if (count > 1024 * 1024)
                m_server->stop();
        });
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        ftp.HostFileName = QStringLiteral("remote.bin");
        if (upload)
            ftp.LocalFileName = local;
        else
            ftp.LocalStream = &sink;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!(upload ? ftp.Put() : ftp.Get()));
        QVERIFY(timer.elapsed() < 8000);
        QVERIFY(!ftp.connected());
        QVERIFY(log.indexOf(QStringLiteral("sessionClosed")) >= 0);
        // The request must report its end, but with a code other than 0: the first search takes
        // any code, the second finds success alone.
        QVERIFY(log.indexOf(QStringLiteral("done %1 ").arg(upload ? ftpPutAsync : ftpGetAsync)) >=
                0);
        QVERIFY(log.indexOf(QStringLiteral("done %1 0").arg(upload ? ftpPutAsync : ftpGetAsync)) <
                0);
        QVERIFY(!ftp.busy());
    }

    void multiLineRepliesAndSilentServer() {
        ScriptedServer script;
        // Only the last line ends this greeting: the second begins with a space, and the third has
        // a hyphen after its code. A client that stopped early would take the rest for the answer
        // to USER.
        script.greeting = "220-Welcome\r\n 220 indented\r\n220-more\r\n220 ready\r\n";
        script.answer = [](const QByteArray &command) -> QByteArray {
            if (command.startsWith("USER"))
                return "331-Password\r\n331 please\r\n";
            if (command.startsWith("PASS"))
                return "230 in\r\n";
            if (command == "TYPE I")
                return "200 binary\r\n";
            if (command == "PWD")
                return "257 \"/a \"\"q\"\" b\" is current\r\n";
            return {}; // stays silent
        };
        TFtpClient ftp;
        prepareScriptedClient(ftp, script.port(), 400);
        EventLog log(ftp);
        QVERIFY(ftp.Connect());
        QCOMPARE(log.lines.filter(QStringLiteral("sessionConnected")).size(), 1);
        QVERIFY(ftp.Pwd());
        // Within the quoted folder name a doubled quote stands for one quote, so "/a ""q"" b" is
        // read as /a "q" b.
        QCOMPARE(ftp.ReplyDirectory, QStringLiteral("/a \"q\" b"));

        QElapsedTimer timer;
        timer.start();
        ftp.HostFileName = QStringLiteral("x");
        // SIZE gets no answer, so the idle limit of 400 ms must end the request and the session
        // with it. The lower bound of 350 ms leaves some room for timer inaccuracy and shows that
        // the client did wait.
        QVERIFY(!ftp.Size());
        QVERIFY(timer.elapsed() >= 350);
        QVERIFY(timer.elapsed() < 3000);
        QVERIFY(!ftp.connected());
        QVERIFY(log.indexOf(QStringLiteral("sessionClosed")) >= 0);
        QVERIFY(!ftp.busy());
    }

    void replyWithoutLineEndIsBounded() {
        ScriptedServer script;
        // A megabyte without a line end. The request has to fail within 3 seconds although the
        // idle limit is 5, so it is the length of the line that ends it and not the timeout.
        script.greeting = QByteArray(1024 * 1024, 'x');
        TFtpClient ftp;
        prepareScriptedClient(ftp, script.port(), 5000);
        EventLog log(ftp);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!ftp.Connect());
        QVERIFY(timer.elapsed() < 3000);
        QVERIFY(!ftp.connected());
        QVERIFY(log.indexOf(QStringLiteral("! Reply line longer than")) >= 0);
        QVERIFY(!ftp.busy());
    }

    void dataConnectionFromAnotherHostIsRefused() {
        ScriptedServer script;
        QByteArray received;
        QHostAddress dataHost;
        quint16 dataPort = 0;
        std::unique_ptr<QTcpSocket> stranger, server;
        script.answer = [&](const QByteArray &command) -> QByteArray {
            if (const QByteArray reply = loginOrPortReply(command, dataHost, dataPort);
                !reply.isEmpty())
                return reply;
            if (command.startsWith("RETR")) {
                stranger = std::make_unique<QTcpSocket>();
                stranger->bind(QHostAddress(QStringLiteral("127.0.0.2")));
                stranger->connectToHost(dataHost, dataPort);
                stranger->waitForConnected(2000);
                // Gives the client time to take up and refuse the first connection before the real
                // one arrives. It must keep listening after the refusal, or the payload would not
                // come through.
                QTest::qWait(100);
                server = connectBack(dataHost, dataPort);
                server->write("payload");
                server->disconnectFromHost();
                return "150 opening\r\n226 done\r\n";
            }
            return "500 ?\r\n";
        };
        TFtpClient ftp;
        prepareScriptedClient(ftp, script.port(), 3000);
        EventLog log(ftp);
        QVERIFY(ftp.Connect());
        QBuffer sink;
        QVERIFY(downloadInto(ftp, sink));
        QCOMPARE(sink.data(), QByteArray("payload"));
        QVERIFY(log.indexOf(QStringLiteral("! Refused a data connection from 127.0.0.2")) >= 0);
    }

    void listingLinesWithoutLineEndsAreHandedOnInPieces() {
        ScriptedServer script;
        QHostAddress dataHost;
        quint16 dataPort = 0;
        std::unique_ptr<QTcpSocket> server;
        // 200 KiB is more than the 128 KiB allowed for a piece, so the run must be handed on in at
        // least two.
        const QByteArray longRun(200 * 1024, 'x');
        script.answer = [&](const QByteArray &command) -> QByteArray {
            if (const QByteArray reply = loginOrPortReply(command, dataHost, dataPort);
                !reply.isEmpty())
                return reply;
            if (command.startsWith("LIST")) {
                server = connectBack(dataHost, dataPort);
                // The last line has no line end; it must still be delivered when the connection
                // closes.
                server->write("a\r\n" + longRun + "\r\nb");
                server->disconnectFromHost();
                return "150 opening\r\n226 done\r\n";
            }
            return "500 ?\r\n";
        };
        TFtpClient ftp;
        prepareScriptedClient(ftp, script.port(), 3000);
        QVERIFY(ftp.Connect());
        QStringList lines;
        QVERIFY(listLines(ftp, lines));
        // At least four entries: "a", two or more pieces and "b". Joined without a separator, the
        // pieces must give back the run with nothing lost or repeated at the cuts.
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines.first(), QStringLiteral("a"));
        QCOMPARE(lines.last(), QStringLiteral("b"));
        const QStringList pieces = lines.mid(1, lines.size() - 2);
        QCOMPARE(pieces.join(QString()), QString::fromLatin1(longRun));
        for (const QString &piece : pieces)
            QVERIFY(piece.size() <= 128 * 1024);
    }

    // A handler of a listing line that waits in a nested event loop (here a
    // refused call) sees every further line once and in order.
    void listingLinesSurviveAHandlerThatWaits() {
        ScriptedServer script;
        QHostAddress dataHost;
        quint16 dataPort = 0;
        std::unique_ptr<QTcpSocket> server;
        QByteArray listing;
        for (int i = 0; i < 100000; ++i)
            listing += "-rw-r--r-- 1 root root 0 Jan 1 00:00 file" + QByteArray::number(i) + "\r\n";
        script.answer = [&](const QByteArray &command) -> QByteArray {
            if (!command.startsWith("LIST"))
                return loginOrPortReply(command, dataHost, dataPort);
            server = connectBack(dataHost, dataPort);
            // Most of the listing may still be in the socket's buffer when the script returns; the
            // event loop sends it on while the client waits, which is why server lives outside the
            // script.
            server->write(listing);
            server->disconnectFromHost();
            return "150 opening\r\n226 done\r\n";
        };
        TFtpClient ftp;
        prepareScriptedClient(ftp, script.port(), 5000);
        EventLog log(ftp);
        QVERIFY(ftp.Connect());
        QStringList lines;
        QObject::connect(&ftp, &TFtpClient::displayFile, [&](const QString &line) {
            lines << line;
            // Only the first line makes the refused call. The lines that follow arrive while it
            // waits, and this handler must get them in their order.
            if (lines.size() == 1)
                QVERIFY(!ftp.Pwd());
        });
        ftp.DisplayFileFlag = true;
        QVERIFY(ftp.Dir());
        QCOMPARE(log.errors, QStringList{QStringLiteral("FTP component not ready")});
        QCOMPARE(lines.size(), 100000);
        // Comparing the joined text with the original finds a missing, doubled or misplaced line,
        // which the count alone would not.
        QCOMPARE(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                 QString::fromLatin1(listing));
    }

    void uploadCutShortByTheServerFailsDespiteItsReply() {
        ScriptedServer script;
        QHostAddress dataHost;
        quint16 dataPort = 0;
        std::unique_ptr<QTcpSocket> server;
        script.answer = [&](const QByteArray &command) -> QByteArray {
            if (const QByteArray reply = loginOrPortReply(command, dataHost, dataPort);
                !reply.isEmpty())
                return reply;
            if (command.startsWith("STOR")) {
                server = connectBack(dataHost, dataPort);
                // Lets the client take up the data connection before it is broken. With 32 MiB to
                // send, the upload cannot have ended by then, so the 226 that follows must not be
                // believed.
                QTest::qWait(100);
                server->abort();
                return "150 opening\r\n226 done\r\n";
            }
            return "500 ?\r\n";
        };
        TFtpClient ftp;
        prepareScriptedClient(ftp, script.port(), 3000);
        EventLog log(ftp);
        QVERIFY(ftp.Connect());
        QBuffer source;
        source.setData(patterned(32 * 1024 * 1024));
        source.open(QIODevice::ReadOnly);
        ftp.LocalStream = &source;
        ftp.HostFileName = QStringLiteral("f");
        QVERIFY(!ftp.Put());
        QVERIFY(log.indexOf(QStringLiteral("! Data connection closed by the server")) >= 0);
        QVERIFY(!ftp.busy());
    }

    // The local side breaks half-way (a disc that fails or fills up): the
    // request fails with the device's reason, what the server holds is not
    // taken for the whole file, and the session goes on.
    void localReadOrWriteFailureFailsTheTransfer_data() {
        QTest::addColumn<bool>("upload");
        QTest::newRow("upload") << true;
        QTest::newRow("download") << false;
    }
    void localReadOrWriteFailureFailsTheTransfer() {
        QFETCH(bool, upload);
        const QByteArray content = patterned(4 * 1024 * 1024);
        // 438017 bytes: 300 blocks of 1460 and 17 more, so the device fails inside a block and not
        // at its edge.
        const qint64 failAfter = 1460 * 300 + 17;
        TFtpClient ftp;
        prepare(ftp);
        EventLog log(ftp);
        QVERIFY(ftp.Connect());
        FailingDevice device(failAfter, upload ? content : QByteArray());
        QVERIFY(device.open(upload ? QIODevice::ReadOnly : QIODevice::WriteOnly));
        if (!upload)
            QVERIFY(writeFile(m_server->path(QStringLiteral("f")), content));
        ftp.LocalStream = &device;
        ftp.HostFileName = QStringLiteral("f");
        QVERIFY(!(upload ? ftp.Put() : ftp.Get()));
        // All bytes up to the point of failure were moved, and none after it.
        QCOMPARE(device.moved(), failAfter);
        QVERIFY(log.contains(upload ? QStringLiteral("Cannot read the local file")
                                    : QStringLiteral("Cannot write the received data")));
        QVERIFY(!ftp.busy());
        if (upload)
            QVERIFY(QFileInfo(m_server->path(QStringLiteral("f"))).size() < content.size());
        // SIZE still works after the failure, so the session is intact. For a download it also
        // gives the size of the full file, which the server still holds.
        QVERIFY(ftp.Size());
        if (!upload)
            QCOMPARE(ftp.ReplySize, content.size());
    }

    // A reply that trickles, never ends or grows without bound ends the
    // request and the session, whether it is the greeting or a later reply.
    void replyIsBoundedInTimeLinesAndBytes_data() {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<bool>("atPwd");
        QTest::addColumn<int>("lineLimit");
        QTest::addColumn<int>("byteLimit");
        QTest::addColumn<QString>("note");
        // These 101 lines come to little more than 700 bytes, so they break the line limit alone;
        // the 21 lines below exceed 10000 bytes but stay far under the line limit. Each row thus
        // tests one limit by itself.
        const QByteArray many = "220-Welcome\r\n" + QByteArray(" more\r\n").repeated(100);
        const QByteArray wide = "220-Welcome\r\n" + (QByteArray(998, 'y') + "\r\n").repeated(20);
        QTest::newRow("one byte at a time") << QByteArray("2") << QByteArray("2") << false << 10000
                                            << (1 << 20) << QStringLiteral("! Reply not complete");
        QTest::newRow("endless multi-line greeting")
            << QByteArray("220-Welcome\r\n") << QByteArray(" more\r\n") << false << 10000
            << (1 << 20) << QStringLiteral("! Reply not complete");
        QTest::newRow("endless multi-line reply to PWD")
            << QByteArray("220 ready\r\n") << QByteArray(" more\r\n") << true << 10000 << (1 << 20)
            << QStringLiteral("! Reply not complete");
        QTest::newRow("too many lines") << many << QByteArray() << false << 50 << (1 << 20)
                                        << QStringLiteral("! Reply longer than 50 lines");
        QTest::newRow("too many bytes") << wide << QByteArray() << false << 10000 << 10000
                                        << QStringLiteral("! Reply longer than 10000 bytes");
    }
    void replyIsBoundedInTimeLinesAndBytes() {
        QFETCH(QByteArray, greeting);
        QFETCH(QByteArray, piece);
        QFETCH(bool, atPwd);
        QFETCH(int, lineLimit);
        QFETCH(int, byteLimit);
        QFETCH(QString, note);
        ScriptedServer script;
        script.greeting = greeting;
        script.answer = [&](const QByteArray &command) -> QByteArray {
            if (command.startsWith("USER"))
                return "230 in\r\n";
            if (command.startsWith("TYPE"))
                return "200 binary\r\n";
            if (command == "PWD") {
                // The first piece follows 20 ms later, so the opening "257-" line is on its way
                // before the endless lines begin.
                script.trickle(piece, 20);
                return "257-\"/x\" is current\r\n";
            }
            return "500 ?\r\n";
        };
        // For the greeting rows the timer starts before the client connects, and the pieces flow
        // once it has.
        if (!atPwd && !piece.isEmpty())
            script.trickle(piece, 20);
        TFtpClient ftp;
        // The idle limit alone would never end a reply that keeps trickling.
        prepareScriptedClient(ftp, script.port(), 5000);
        ftp.setReplyTimeLimitMs(atPwd || !piece.isEmpty() ? 500 : 0);
        ftp.setReplyLineLimit(lineLimit);
        ftp.setReplyByteLimit(byteLimit);
        EventLog log(ftp);
        QElapsedTimer timer;
        timer.start();
        // Connect() succeeds just in the row where the endless reply belongs to PWD; in the others
        // the greeting itself breaks a limit.
        QCOMPARE(ftp.Connect(), atPwd);
        if (atPwd)
            QVERIFY(!ftp.Pwd());
        // Less than the idle limit of 5000 ms, so that limit cannot be what ended the request.
        QVERIFY(timer.elapsed() < 3000);
        QVERIFY2(log.indexOf(note) >= 0, qPrintable(log.lines.join(QLatin1Char('\n'))));
        QVERIFY(!ftp.connected());
        QCOMPARE(log.lines.filter(QStringLiteral("sessionClosed")).size(), 1);
        QVERIFY(!ftp.busy());
    }

    void sizeReplyMustBeAByteCount_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("size");
        QTest::newRow("count") << QByteArray("213 12345") << true << qint64(12345);
        QTest::newRow("negative") << QByteArray("213 -5") << false << qint64(0);
        QTest::newRow("letters") << QByteArray("213 abc") << false << qint64(0);
        QTest::newRow("empty") << QByteArray("213 ") << false << qint64(0);
        // This number is beyond the range of qint64, whose largest value is 9223372036854775807;
        // it must be refused and not cut down to something plausible.
        QTest::newRow("too large") << QByteArray("213 99999999999999999999") << false << qint64(0);
    }
    void sizeReplyMustBeAByteCount() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        QFETCH(qint64, size);
        ScriptedServer script;
        QHostAddress host;
        quint16 port = 0;
        script.answer = [&](const QByteArray &command) -> QByteArray {
            if (command.startsWith("SIZE"))
                return reply + "\r\n";
            return loginOrPortReply(command, host, port);
        };
        TFtpClient ftp;
        prepareScriptedClient(ftp, script.port(), 3000);
        QVERIFY(ftp.Connect());
        // Starts from a value that no row expects, so the 0 of the refused rows must have been
        // written by Size() itself.
        ftp.ReplySize = 77;
        ftp.HostFileName = QStringLiteral("f");
        QCOMPARE(ftp.Size(), accepted);
        QCOMPARE(ftp.ReplySize, size);
    }

    // Only the data connection's own end tells a whole file from a cut one:
    // the server's 226 may follow either.
    void resetDataConnectionFailsTheDownload_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("orderly close") << false;
        QTest::newRow("reset") << true;
    }
    void resetDataConnectionFailsTheDownload() {
        QFETCH(bool, reset);
        ScriptedServer script;
        QHostAddress dataHost;
        quint16 dataPort = 0;
        std::unique_ptr<QTcpSocket> server;
        const QByteArray payload = patterned(100000);
        script.answer = [&](const QByteArray &command) -> QByteArray {
            if (!command.startsWith("RETR"))
                return loginOrPortReply(command, dataHost, dataPort);
            server = connectBack(dataHost, dataPort);
            server->write(payload);
            // Moves the payload from Qt's buffer to the system first; abort() would throw away
            // whatever was still in it, and the client would miss data for the wrong reason.
            while (server->bytesToWrite() > 0 && server->waitForBytesWritten(2000)) {
            }
            if (reset) {
                // The client reads the data first, then the connection breaks.
                QTest::qWait(100);
                // Lingering switched on with a time of 0 makes closing send a reset instead of an
                // orderly end, which is what the client has to tell apart.
                const linger now{1, 0};
                ::setsockopt(int(server->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now,
                             sizeof now);
                server->abort();
            } else {
                server->disconnectFromHost();
            }
            return "150 opening\r\n226 done\r\n";
        };
        TFtpClient ftp;
        prepareScriptedClient(ftp, script.port(), 3000);
        EventLog log(ftp);
        QVERIFY(ftp.Connect());
        QBuffer sink;
        QCOMPARE(downloadInto(ftp, sink), !reset);
        // Holds after a failure as well: the client's count matches the bytes that reached the
        // stream, however many those were.
        QCOMPARE(ftp.transferredBytes(), sink.size());
        if (reset)
            QVERIFY(log.indexOf(QStringLiteral("! Data connection failed")) >= 0);
        else
            QCOMPARE(sink.data(), payload);
    }

    void typeImageIsSentOnceAfterLoginAndItsRefusalIgnored() {
        ScriptedServer script;
        QStringList commands;
        script.answer = [&](const QByteArray &command) -> QByteArray {
            commands << QString::fromLatin1(command);
            if (command.startsWith("USER"))
                return "331 password\r\n";
            if (command.startsWith("PASS"))
                return "230 in\r\n";
            return "504 only ASCII here\r\n";
        };
        TFtpClient ftp;
        prepareScriptedClient(ftp, script.port(), 3000);
        EventLog log(ftp);
        QVERIFY(ftp.Connect());
        QCOMPARE(commands, (QStringList{QStringLiteral("USER u"), QStringLiteral("PASS p"),
                                        QStringLiteral("TYPE I")}));
        QVERIFY(log.indexOf(QStringLiteral("> TYPE I")) < log.indexOf(QStringLiteral("< 504")));
        // The refusal has to be read before Connect() reports its end. Left unread, it would be
        // taken for the answer to the next command.
        QVERIFY(log.indexOf(QStringLiteral("< 504")) <
                log.indexOf(QStringLiteral("done %1 0").arg(ftpConnectAsync)));
    }

    // The tests' server starts each session in ASCII type, as RFC 959 says,
    // and converts line ends there.
    void textFilesMoveUnchanged() {
        // The text mixes bare line feeds with a CR LF pair, so a conversion of line ends in either
        // direction would change it.
        const QByteArray text = "first line\nsecond\r\nthird\n";
        QVERIFY(writeFile(m_server->path(QStringLiteral("notes.txt")), text));
        TFtpClient ftp;
        prepare(ftp);
        QVERIFY(ftp.Connect());
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        ftp.LocalStream = &sink;
        ftp.HostFileName = QStringLiteral("notes.txt");
        QVERIFY(ftp.Get());
        QCOMPARE(sink.data(), text);
        QBuffer source;
        source.setData(text);
        source.open(QIODevice::ReadOnly);
        ftp.LocalStream = &source;
        ftp.HostFileName = QStringLiteral("back.txt");
        QVERIFY(ftp.Put());
        QFile stored(m_server->path(QStringLiteral("back.txt")));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), text);
    }

    void multiLinePwdGivesTheFolderOfItsFirstLine() {
        ScriptedServer script;
        QHostAddress host;
        quint16 port = 0;
        script.answer = [&](const QByteArray &command) -> QByteArray {
            // The line "200 inner" looks like the end of a reply but has another code, and the
            // second "257-" continues it. The reply ends at "257 ", and the folder still comes
            // from its first line.
            if (command == "PWD")
                return "257-\"/first\" is current\r\n200 inner\r\n257-\"/inner\"\r\n"
                       "257 \"/last\" end\r\n";
            if (command.startsWith("SIZE"))
                return "213 42\r\n";
            return loginOrPortReply(command, host, port);
        };
        TFtpClient ftp;
        prepareScriptedClient(ftp, script.port(), 3000);
        QVERIFY(ftp.Connect());
        QVERIFY(ftp.Pwd());
        QCOMPARE(ftp.ReplyDirectory, QStringLiteral("/first"));
        // The stream stays in step: the next reply is the next command's.
        ftp.HostFileName = QStringLiteral("f");
        // Had the client stopped at an inner line, the rest would now pass for the reply to SIZE
        // and the size would not be 42.
        QVERIFY(ftp.Size());
        QCOMPARE(ftp.ReplySize, 42);
    }

    // A name listed in Latin-1 goes back to the server byte for byte.
    void latin1NamesGoBackByteForByte() {
        const QByteArray root = QFile::encodeName(m_server->root()) + '/';
        const QByteArray name = "caf\xe9 \xe0 la carte.ts";
        const QByteArray content = patterned(5000);
        // The file is made with the system call because the name is a row of bytes that is not
        // valid UTF-8; it must not pass through a conversion from QString.
        const int file = ::open((root + name).constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(file >= 0);
        QCOMPARE(::write(file, content.constData(), size_t(content.size())), content.size());
        ::close(file);
        TFtpClient ftp;
        prepare(ftp);
        QVERIFY(ftp.Connect());

        QStringList lines;
        QVERIFY(listLines(ftp, lines));
        QCOMPARE(lines.size(), 1);
        const QString listed = lines.first().mid(lines.first().indexOf(QStringLiteral("caf")));
        // The listed text is the form to give back to the client, as it can be turned into the
        // original bytes. ftpDisplayText gives the readable form, which is for showing.
        QCOMPARE(ftpTextToWire(listed), name);
        QCOMPARE(ftpDisplayText(listed), QString::fromLatin1(name));

        // listLines left the flag set; it is cleared so that the download goes to the stream and
        // not to the listing handler.
        ftp.DisplayFileFlag = false;
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        ftp.LocalStream = &sink;
        ftp.HostFileName = listed;
        QVERIFY(ftp.Get());
        QCOMPARE(sink.data(), content);
        ftp.LocalStream = nullptr;

        const QByteArray renamed = "\xe9t\xe9.ts";
        ftp.HostFileName = listed;
        // A new name known as raw bytes has to go through ftpTextFromWire first, so that Ren sends
        // those same bytes.
        ftp.LocalFileName = ftpTextFromWire(renamed);
        QVERIFY(ftp.Ren());
        QVERIFY(::access((root + renamed).constData(), F_OK) == 0);
        QVERIFY(::access((root + name).constData(), F_OK) != 0);
        ftp.HostFileName = ftpTextFromWire(renamed);
        QVERIFY(ftp.Dele());
        QVERIFY(::access((root + renamed).constData(), F_OK) != 0);
    }
};

// Runs the tests with a core application: the sockets and timers get their event loop, and no
// display is needed. The moc output is included below because the class with Q_OBJECT is defined
// in this source file.
QTEST_GUILESS_MAIN(FtpClientTest)
#include "FtpClientTest.moc"
