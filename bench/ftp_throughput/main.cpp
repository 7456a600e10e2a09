// Uploads and downloads one file through the FTP client, with the product's
// progress handling on an offscreen label and bar, and through curl in
// active mode against the same local server; prints the throughput ratios
// (curl's time over the client's, so above 1 means faster than curl) and the
// client's peak memory. Each direction runs into a discarding sink and to
// disc: a download to /dev/null or to a file, an upload appended to a name
// that the server links to /dev/null or stored as a file.
//
// Usage: bench_ftp_throughput [size in MiB, default 1024] [vsftpd|python|both]

#include "FtpClient.h"
#include "FtpTestServer.h"
#include "ProgressLabel.h"
#include "SizeDisplay.h"
#include "SplitParts.h"
#include "TestHelpers.h"
#include "VsftpdServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cstdio>
#include <unistd.h>

namespace {

// The main window's progress handling on a shown label and bar: part
// cutting check, bar position and label text at every report.
struct ProgressLoad {
    // Stays 0 throughout the benchmark; the check is still made at every report so that its cost
    // is part of the measured time.
    qint64 partLimit = 0;
    bool partAborted = false;
    quint64 total = 0;
    QLabel *label = nullptr;
    QProgressBar *bar = nullptr;
    ProgressLabelUpdates labelUpdates;

    // Runs inside the client's progress signal, so its time counts as transfer time. Setting
    // abort, which is a reference, passes the request back to the client. The bar and the label
    // are only touched when labelUpdates finds an update due, which limits the repainting.
    void report(qint64 count, bool &abort) {
        if (cutPartAt(count, partLimit, partAborted))
            abort = true;
        const int position = progressBarValue(quint64(count), total);
        if (labelUpdates.barDue(bar->value(), position, bar->maximum()))
            bar->setValue(position);
        QString text;
        if (labelUpdates.due(label->text(), QStringLiteral("bench.bin"), quint64(count), total,
                             text))
            label->setText(text);
    }
};

constexpr int Rounds = 3;

double seconds(const QElapsedTimer &timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

double runCurl(const QStringList &arguments) {
    QElapsedTimer timer;
    timer.start();
    QProcess curl;
    curl.start(QStringLiteral("curl"), arguments);
    if (!curl.waitForFinished(-1) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return seconds(timer);
}

// CaseCount has to stay last, as it sizes the arrays and ends the loops. A new case also needs a
// name in CaseNames, start values in Times and a branch in Run::curl, all in this order.
enum Case { UploadSink, UploadDisc, DownloadSink, DownloadDisc, CaseCount };
const char *const CaseNames[] = {"upload   to sink", "upload   to disc", "download to sink",
                                 "download to disc"};

// BENCH_CASES, if set, names the cases to run, e.g. "upload" or "to sink".
bool selected(Case c) {
    const QByteArray only = qgetenv("BENCH_CASES");
    // Matches any part of the name, spaces included. "download" selects two cases, but "upload to
    // sink" with single spaces selects none, because that name is padded with three.
    return only.isEmpty() || QByteArray(CaseNames[c]).contains(only);
}

// Best seconds for each case, starting far above any real time. A case that the server refuses is
// marked unavailable, and its times are then not printed.
struct Times {
    double client[CaseCount] = {1e9, 1e9, 1e9, 1e9};
    double curl[CaseCount] = {1e9, 1e9, 1e9, 1e9};
    bool available[CaseCount] = {true, true, true, true};
};

// One server's runs: both clients, every case, the best of the rounds.
template <typename Server>
class Run {
public:
    // The server and the load are kept as references and have to outlive this object. The client
    // is a member and keeps one connection for all its transfers.
    Run(Server &server, qint64 size, ProgressLoad &load)
        : m_server(server), m_size(size), m_load(load) {}

    // Creates the files first and connects last. The file for the download cases is written
    // straight into the served folder, so downloads can be measured without a preceding upload.
    bool prepare() {
        m_source = m_server.localPath(QStringLiteral("bench-source.bin"));
        m_target = m_server.localPath(QStringLiteral("bench-target.bin"));
        m_stored = m_server.path(QStringLiteral("stored.bin"));
        if (!writePatternedFile(m_source, m_size))
            return false;
        if (!writePatternedFile(m_stored, m_size))
            return false;
        QFile::link(QStringLiteral("/dev/null"), m_server.path(QStringLiteral("null.bin")));
        m_ftp.HostName = QStringLiteral("127.0.0.1");
        m_ftp.Port = m_server.port();
        m_ftp.UserName = QString::fromLatin1(Server::User);
        m_ftp.PassWord = QString::fromLatin1(Server::Password);
        m_ftp.setIdleTimeoutMs(60000);
        // The handler captures this, so the object has to stay where it is; the connection ends
        // with m_ftp, which is a member.
        QObject::connect(&m_ftp, &TFtpClient::progress,
                         [this](qint64 count, bool &abort) { m_load.report(count, abort); });
        return m_ftp.Connect();
    }

    bool measure(Times &times) {
        for (int round = 0; round < Rounds; ++round) {
            for (int c = 0; c < CaseCount; ++c) {
                if (!times.available[c] || !selected(Case(c)))
                    continue;
                for (int turn = 0; turn < 2; ++turn) {
                    // Client first in rounds 0 and 2, curl first in round 1. The sync below writes
                    // out pending data, so that one turn does not pay for the disc writes of the
                    // turn before it.
                    const bool clientTurn = (round + turn) % 2 == 0;
                    ::sync();
                    const double t = clientTurn ? client(Case(c)) : curl(Case(c));
                    // Each download to disc starts without an existing target file. In the other
                    // cases there is nothing to remove and the call has no effect.
                    QFile::remove(m_target);
                    // A server may refuse to append to a link to /dev/null.
                    if (t < 0 && c == UploadSink && round == 0) {
                        // Only a failure in the first round counts as a refusal. The break skips
                        // the second contender, and later rounds pass over the case. Once round 0
                        // has succeeded, a failure ends the whole run.
                        times.available[c] = false;
                        break;
                    }
                    if (t < 0) {
                        std::fprintf(stderr, "%s: %s failed\n", clientTurn ? "client" : "curl",
                                     CaseNames[c]);
                        return false;
                    }
                    double &best = clientTurn ? times.client[c] : times.curl[c];
                    best = qMin(best, t);
                }
            }
        }
        m_ftp.Quit();
        QFile::remove(m_source);
        QFile::remove(m_stored);
        return true;
    }

private:
    // Returns the seconds of one transfer, or -1 if it failed. Opening the local file lies outside
    // the measured time.
    double client(Case c) {
        m_load.bar->setValue(0);
        // The maximum passes through the same conversion as the positions in report(), so both are
        // on one scale.
        m_load.bar->setMaximum(progressBarValue(m_load.total, m_load.total));
        const bool upload = c == UploadSink || c == UploadDisc;
        QFile local(upload ? m_source
                           : (c == DownloadSink ? QStringLiteral("/dev/null") : m_target));
        if (!local.open(upload ? QIODevice::ReadOnly : QIODevice::WriteOnly))
            return -1;
        m_ftp.LocalFileName.clear();
        // The client gets a pointer to a local variable, so it has to be cleared again before this
        // method returns.
        m_ftp.LocalStream = &local;
        m_ftp.HostFileName =
            c == UploadSink ? QStringLiteral("null.bin")
                            : (upload ? QStringLiteral("up.bin") : QStringLiteral("stored.bin"));
        QElapsedTimer timer;
        timer.start();
        const bool done = c == UploadSink ? m_ftp.Append() : (upload ? m_ftp.Put() : m_ftp.Get());
        // Closing writes out what QFile still buffers. It comes before the clock is read, so that
        // this work counts as part of the transfer.
        local.close();
        const double t = seconds(timer);
        m_ftp.LocalStream = nullptr;
        QFile::remove(m_server.path(QStringLiteral("up.bin")));
        // A reported success is not enough: the byte count has to match the file size too,
        // otherwise a short transfer would look fast.
        return done && m_ftp.transferredBytes() == m_size ? t : -1;
    }

    // Starts a new process for every transfer, so this time includes curl's start and login, while
    // client() uses a connection that is already open.
    double curl(Case c) {
        const QString url = QStringLiteral("ftp://%1:%2@127.0.0.1:%3/")
                                .arg(QLatin1String(Server::User), QLatin1String(Server::Password))
                                .arg(m_server.port());
        QStringList arguments{QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("-P"),
                              QStringLiteral("127.0.0.1"), QStringLiteral("--disable-eprt")};
        switch (c) {
        case UploadSink:
            // The -a option makes curl append, matching the Append() call that client() uses for
            // this case.
            arguments << QStringLiteral("-a") << QStringLiteral("-T") << m_source
                      << url + QStringLiteral("null.bin");
            break;
        case UploadDisc:
            arguments << QStringLiteral("-T") << m_source << url + QStringLiteral("up.bin");
            break;
        case DownloadSink:
            arguments << QStringLiteral("-o") << QStringLiteral("/dev/null")
                      << url + QStringLiteral("stored.bin");
            break;
        case DownloadDisc:
            arguments << QStringLiteral("-o") << m_target << url + QStringLiteral("stored.bin");
            break;
        // Listed so that the switch names every enumerator; the loops stop before it.
        case CaseCount:
            break;
        }
        const double t = runCurl(arguments);
        QFile::remove(m_server.path(QStringLiteral("up.bin")));
        return t;
    }

    Server &m_server;
    qint64 m_size;
    ProgressLoad &m_load;
    TFtpClient m_ftp;
    QString m_source, m_target, m_stored;
};

// For 1024 MiB, a client time of 2 s and a curl time of 4 s print 512.0 and 256.0 MiB/s and a
// ratio of 2.00.
void print(const char *serverName, const Times &times, qint64 size) {
    const double mib = double(size) / (1 << 20);
    std::printf("%s\n", serverName);
    for (int c = 0; c < CaseCount; ++c) {
        if (!selected(Case(c)))
            continue;
        if (!times.available[c]) {
            std::printf("  %s   (the server refuses it)\n", CaseNames[c]);
            continue;
        }
        std::printf("  %s   client %8.1f MiB/s   curl %8.1f MiB/s   ratio %.2f\n", CaseNames[c],
                    mib / times.client[c], mib / times.curl[c], times.curl[c] / times.client[c]);
    }
}

// The server type has to offer running(), port(), path(), localPath(), User and Password. The
// server is declared before the run, so the client is destroyed first.
template <typename Server>
bool bench(const char *name, qint64 size, ProgressLoad &load) {
    Server server;
    if (!server.running()) {
        std::fprintf(stderr, "%s: cannot start the server\n", name);
        return false;
    }
    Times times;
    Run<Server> run(server, size, load);
    if (!run.prepare() || !run.measure(times)) {
        std::fprintf(stderr, "%s: a transfer failed\n", name);
        return false;
    }
    print(name, times, size);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The shift turns MiB into bytes: 1024 becomes 1073741824.
    const qint64 size = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024) << 20;
    const QByteArray which = argc > 2 ? QByteArray(argv[2]) : QByteArray("both");

    // The window owns the layout, the label and the bar through Qt's parent links; load only
    // borrows the pointers, and the window outlives every run.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    ProgressLoad load;
    load.total = quint64(size);
    load.label = new QLabel(&window);
    load.bar = new QProgressBar(&window);
    layout->addWidget(load.label);
    layout->addWidget(load.bar);
    window.show();
    // Taken once the window is shown and before any transfer, as the base for judging the peak.
    const qint64 rssBefore = processStatusKiB("VmRSS:");

    std::printf("file size %.0f MiB, best of %d rounds\n", double(size) / (1 << 20), Rounds);
    bool ok = true;
    // The call stands before "&& ok" so that it is always evaluated: with both servers chosen, the
    // second one still runs after the first has failed.
    if (which == "both" || which == "vsftpd")
        ok = bench<VsftpdServer>("vsftpd", size, load) && ok;
    if (which == "both" || which == "python")
        ok = bench<FtpTestServer>("python server", size, load) && ok;
    // VmHWM is the highest resident size of this process since its start. The curl processes are
    // separate and do not count.
    std::printf("client memory: resident before %lld KiB, peak %lld KiB\n", rssBefore,
                processStatusKiB("VmHWM:"));
    return ok ? 0 : 1;
}
