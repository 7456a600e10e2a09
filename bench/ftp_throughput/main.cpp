// Uploads and downloads one file through the FTP client, with the product's
// progress handling on an offscreen label and bar, and through curl in active mode against the same
// local server; prints the throughput ratios and the client's peak memory.
//
// Usage: bench_ftp_throughput [size in MiB, default 1024]

#include "FtpClient.h"
#include "FtpTestServer.h"
#include "ProgressLabel.h"
#include "SizeDisplay.h"
#include "SplitParts.h"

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

qint64 statusKiB(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

bool makeSource(const QString &path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 31 + i / 4093) & 0xff);
    for (qint64 written = 0; written < size; written += block.size()) {
        block[0] = char(written >> 20);
        if (file.write(block.constData(), qMin<qint64>(block.size(), size - written)) < 0)
            return false;
    }
    return true;
}

// The main window's progress handling on a shown label and bar: part
// cutting check, bar position and label text at every report.
struct ProgressLoad {
    qint64 partLimit = 0;
    bool partAborted = false;
    quint64 total = 0;
    QLabel *label = nullptr;
    QProgressBar *bar = nullptr;
    ProgressLabelUpdates labelUpdates;

    void report(qint64 count, bool &abort) {
        if (cutPartAt(count, partLimit, partAborted))
            abort = true;
        const int position = progressBarValue(quint64(count), total);
        if (barStepDue(bar->value(), position, bar->maximum()))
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

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 size = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024) << 20;
    FtpTestServer server;
    if (!server.running()) {
        std::fprintf(stderr, "cannot start the FTP server\n");
        return 1;
    }
    const QString source = server.localPath(QStringLiteral("bench-source.bin"));
    const QString target = server.localPath(QStringLiteral("bench-target.bin"));
    if (!makeSource(source, size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
        return 1;
    }

    TFtpClient ftp;
    ftp.HostName = QStringLiteral("127.0.0.1");
    ftp.Port = server.port();
    ftp.UserName = QString::fromLatin1(FtpTestServer::User);
    ftp.PassWord = QString::fromLatin1(FtpTestServer::Password);
    if (!ftp.Connect())
        return 1;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    ProgressLoad load;
    load.total = quint64(size);
    load.label = new QLabel(&window);
    load.bar = new QProgressBar(&window);
    layout->addWidget(load.label);
    layout->addWidget(load.bar);
    window.show();
    QObject::connect(&ftp, &TFtpClient::progress,
                     [&](qint64 count, bool &abort) { load.report(count, abort); });
    const qint64 rssBefore = statusKiB("VmRSS:");

    const QString url =
        QStringLiteral("ftp://%1:%2@127.0.0.1:%3/")
            .arg(QLatin1String(FtpTestServer::User), QLatin1String(FtpTestServer::Password))
            .arg(server.port());
    const QStringList curlOptions{QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("-P"),
                                  QStringLiteral("127.0.0.1"), QStringLiteral("--disable-eprt")};
    const QString stored = server.path(QStringLiteral("stored.bin"));

    // Rounds alternate the order of the two clients; the best time of each
    // counts, so that the machine's write-back and noise hit both alike.
    double clientUp = 1e9, clientDown = 1e9, curlUp = 1e9, curlDown = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool clientTurn = (round + turn) % 2 == 0;
            QFile::remove(stored);
            ::sync();
            if (clientTurn) {
                load.bar->setValue(0);
                load.bar->setMaximum(progressBarValue(load.total, load.total));
                QElapsedTimer timer;
                timer.start();
                ftp.LocalStream = nullptr;
                ftp.LocalFileName = source;
                ftp.HostFileName = QStringLiteral("stored.bin");
                const bool uploaded = ftp.Put();
                clientUp = qMin(clientUp, seconds(timer));
                ::sync();
                QFile sink(target);
                sink.open(QIODevice::WriteOnly);
                ftp.LocalFileName.clear();
                ftp.LocalStream = &sink;
                timer.restart();
                const bool downloaded = ftp.Get();
                clientDown = qMin(clientDown, seconds(timer));
                sink.close();
                if (!uploaded || !downloaded || QFileInfo(target).size() != size) {
                    std::fprintf(stderr, "client transfer failed\n");
                    return 1;
                }
            } else {
                const double up =
                    runCurl(curlOptions + QStringList{QStringLiteral("-T"), source,
                                                      url + QStringLiteral("stored.bin")});
                ::sync();
                const double down =
                    runCurl(curlOptions + QStringList{QStringLiteral("-o"), target,
                                                      url + QStringLiteral("stored.bin")});
                if (up < 0 || down < 0)
                    return 1;
                curlUp = qMin(curlUp, up);
                curlDown = qMin(curlDown, down);
            }
            QFile::remove(target);
        }
    }
    const qint64 peak = statusKiB("VmHWM:");
    QFile::remove(source);
    QFile::remove(stored);

    const double mib = double(size) / (1 << 20);
    std::printf("file size                 %.0f MiB\n", mib);
    std::printf("upload   client %8.1f MiB/s   curl %8.1f MiB/s   ratio %.2f\n", mib / clientUp,
                mib / curlUp, curlUp / clientUp);
    std::printf("download client %8.1f MiB/s   curl %8.1f MiB/s   ratio %.2f\n", mib / clientDown,
                mib / curlDown, curlDown / clientDown);
    std::printf("client memory: resident before %lld KiB, peak %lld KiB\n", rssBefore, peak);
    return 0;
}
