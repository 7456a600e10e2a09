// Downloads a recording of three parts joined into one local file through
// the recordings page of the real main window (offscreen), and the same
// parts through curl in active mode into one file, from the same local FTP
// server; prints the throughput ratio and the program's peak memory.
//
// Usage: bench_joined_download [part size in MiB, default 256]

#include "Entry.h"
#include "FtpTestServer.h"
#include "TestHelpers.h"
#include "Unit1.h"
#include "ui_Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int Rounds = 3;
// The order is the joining order: curl receives the URLs in this sequence, and the program's file
// has to match its output byte for byte.
const char *const parts[] = {"film.ts", "film.ts.001", "film.ts.002"};

double seconds(const QElapsedTimer &timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

// Without an output option, curl writes the bodies of all its URLs to standard output one after
// the other. Redirecting that into the target gives the joined file, and each run overwrites the
// previous one.
double runCurl(const QStringList &arguments, const QString &target) {
    QElapsedTimer timer;
    timer.start();
    QProcess curl;
    curl.setStandardOutputFile(target);
    curl.start(QStringLiteral("curl"), arguments);
    if (!curl.waitForFinished(-1) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return seconds(timer);
}

// Relies on main having checked that the list holds the recording. The old target is removed
// outside the measured time, so each run creates its file anew. There is no failure value here: an
// incomplete download shows up in the size and digest check after the last round.
double runProgram(const QString &target) {
    QFile::remove(target);
    QTreeWidgetItem *movie = Form1->ui->RecList->topLevelItem(0)->child(0);
    Form1->ui->RecList->setCurrentItem(movie);
    QElapsedTimer timer;
    timer.start();
    Form1->recordings->RecLoadClick(nullptr);
    return seconds(timer);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    // Keeps the user's own settings out of the run; it has to be set before the application and
    // the windows are created.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    // The shift turns MiB into bytes, so the default of 256 gives parts of 268435456 bytes.
    const qint64 partSize = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 256) << 20;

    FtpTestServer server;
    if (!server.running() || !QDir(server.root()).mkpath(QStringLiteral("hdd/movie"))) {
        std::fprintf(stderr, "cannot start the FTP server\n");
        return 1;
    }
    const QString folder = server.path(QStringLiteral("hdd/movie/"));
    // The list names only film.ts. The program has to find the .001 and .002 files itself, which
    // the check after LoadRecordings confirms.
    QFile list(folder + QStringLiteral("recordings.epl"));
    if (!list.open(QIODevice::WriteOnly) ||
        list.write("#NAME x\n#SERVICE: 1:0:1:1:0:0:c00000:0:0:0:/hdd/movie/film.ts\n"
                   "#DESCRIPTION: Film\n#TYPE 16385\n/hdd/movie/film.ts\n") < 0)
        return 1;
    // Closing writes out the buffered text, so the server can deliver the whole list later.
    list.close();
    for (int i = 0; i < 3; ++i) {
        if (!writePatternedFile(folder + QLatin1String(parts[i]), partSize, i))
            return 1;
    }
    QTemporaryDir localFolder;
    const QString programTarget = localFolder.filePath(QStringLiteral("film.ts"));
    const QString curlTarget = localFolder.filePath(QStringLiteral("curl.ts"));

    createWindows();
    TFtpClient *ftp = Form1->Ftp1;
    server.prepareClient(*ftp, 0);
    if (!ftp->Connect())
        return 1;
    // The page's options and the download folder are set before the recordings are loaded.
    Form1->ui->CfgHDD->setChecked(true);
    Form1->ui->RecVerbinden->setChecked(true);
    // This has to be the folder of programTarget, since the checks at the end look for the joined
    // file there.
    Form1->ui->MoviePath->setText(localFolder.path());
    Form1->ui->PageControlFTP->setCurrentWidget(Form1->ui->TabRecordings);
    Form1->show();
    Form1->recordings->LoadRecordings();
    // Expects one recording with three parts below it. Otherwise the program would download less
    // than curl, and the times could not be compared.
    if (Form1->ui->RecList->topLevelItem(0)->childCount() != 1 ||
        Form1->ui->RecList->topLevelItem(0)->child(0)->childCount() != 3) {
        std::fprintf(stderr, "the recording was not listed in three parts\n");
        return 1;
    }
    const qint64 rssBefore = processStatusKiB("VmRSS:");

    const QString url =
        QStringLiteral("ftp://%1:%2@127.0.0.1:%3/hdd/movie/")
            .arg(QLatin1String(FtpTestServer::User), QLatin1String(FtpTestServer::Password))
            .arg(server.port());
    // The -s and -S options silence the progress meter but keep the error text that runCurl
    // prints. -P with --disable-eprt selects active mode through PORT.
    QStringList curlArguments{QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("-P"),
                              QStringLiteral("127.0.0.1"), QStringLiteral("--disable-eprt")};
    for (const char *part : parts)
        curlArguments << url + QLatin1String(part);

    // Rounds alternate the order of the two; the best time of each counts.
    double program = 1e9, curl = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            ::sync();
            if ((round + turn) % 2 == 0) {
                program = qMin(program, runProgram(programTarget));
            } else {
                const double time = runCurl(curlArguments, curlTarget);
                if (time < 0)
                    return 1;
                curl = qMin(curl, time);
            }
        }
    }
    // Read before the digests are computed, so that checking the files cannot raise the reported
    // peak.
    const qint64 peak = processStatusKiB("VmHWM:");
    const qint64 total = 3 * partSize;
    // The size check comes first, so a file of the wrong length is rejected without reading it.
    // Both targets come from the last round, as each run replaces its predecessor's file.
    if (QFileInfo(programTarget).size() != total ||
        fileDigest({programTarget}) != fileDigest({curlTarget})) {
        std::fprintf(stderr, "the joined files differ\n");
        return 1;
    }
    // The windows are destroyed while the application object still exists.
    destroyWindows();

    const double mib = double(total) / (1 << 20);
    std::printf("recording                 3 parts, %.0f MiB\n", mib);
    // With parts of 256 MiB the total is 768 MiB: 3 s for the program and 4 s for curl print 256.0
    // and 192.0 MiB/s and a ratio of 1.33, so above 1 the program is faster.
    std::printf("joined   program %8.1f MiB/s   curl %8.1f MiB/s   ratio %.2f\n", mib / program,
                mib / curl, curl / program);
    std::printf("program memory: resident before %lld KiB, peak %lld KiB\n", rssBefore, peak);
    return 0;
}
