// Uploads and downloads a batch of small files through the commander's
// batches on the real main window (offscreen), and the same files through
// curl in active mode over one connection, against the same local server;
// prints the times, their ratios and the share of the upload's listings.
//
// Usage: bench_commander_batch [files, default 500] [bytes each, default 4096]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

#include "Entry.h"
#include "FtpTestServer.h"
#include "LsFileExplorer.h"
#include "TestHelpers.h"
#include "Unit1.h"
#include "ui_Unit1.h"

namespace {

// Every round runs both contenders once, and only the best time of each is kept, so a single
// disturbed round does not decide the result.
constexpr int Rounds = 3;

// Seconds summed over the requests of one upload batch; the sums start from zero before each
// upload.
struct RequestTimes {
    double store = 0;
    double list = 0;
};

double seconds(const QElapsedTimer &timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

// Pads the index to four digits, so 7 gives file0007.bin and 12345 keeps its five digits. The
// sources, the curl configuration and the comparison all build their names here and have to agree.
QString fileName(int index) {
    return QStringLiteral("file%1.bin").arg(index, 4, 10, QLatin1Char('0'));
}

// Byte j of file i is the low byte of i * 131 + j * 7, so file 0 starts with 0, 7, 14 and file 1
// with 131, 138, 145. Neighbouring files therefore differ, and a transfer that mixes them up fails
// in sameFiles. The pattern repeats for indexes 256 apart.
bool makeSources(const QString &folder, int count, int size) {
    for (int i = 0; i < count; ++i) {
        QByteArray data(size, Qt::Uninitialized);
        for (int j = 0; j < size; ++j)
            data[j] = char((i * 131 + j * 7) & 0xff);
        if (!writeFile(QDir(folder).filePath(fileName(i)), data))
            return false;
    }
    return true;
}

// One curl run over one connection: a config file of upload or output
// pairs, one per file.
double runCurl(const QString &configPath) {
    QElapsedTimer timer;
    timer.start();
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-K"), configPath});
    // The wait has no time limit, because a large batch may take long. A curl that cannot start
    // also ends up here, and -1 tells the caller apart from any real time.
    if (!curl.waitForFinished(-1) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return seconds(timer);
}

// All transfers sit in one configuration so that a single curl process can reuse its control
// connection. The ftp-port line selects active mode and disable-eprt makes curl send PORT. Each
// url line is matched with the upload-file or output line after it by their order, so the two have
// to stay in pairs.
QByteArray curlConfig(const QString &url, const QString &folder, int count, bool upload) {
    QByteArray config = "silent\nshow-error\nftp-port = 127.0.0.1\ndisable-eprt\n";
    for (int i = 0; i < count; ++i) {
        const QString local = QDir(folder).filePath(fileName(i));
        config += QStringLiteral("url = \"%1%2\"\n").arg(url, fileName(i)).toUtf8();
        config += (upload ? QStringLiteral("upload-file = \"%1\"\n")
                          : QStringLiteral("output = \"%1\"\n"))
                      .arg(local)
                      .toUtf8();
    }
    return config;
}

// removeRecursively deletes the folder itself as well, so it has to be created again before
// anything can be stored in it.
void emptyFolder(const QString &path) {
    QDir(path).removeRecursively();
    QDir().mkpath(path);
}

bool sameFiles(const QString &a, const QString &b, int count) {
    for (int i = 0; i < count; ++i) {
        if (readFile(QDir(a).filePath(fileName(i))) != readFile(QDir(b).filePath(fileName(i))))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    // Settings are looked up in an empty temporary folder instead of the user's own. This has to
    // happen before the application and the windows exist.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    const int size = argc > 2 ? QByteArray(argv[2]).toInt() : 4096;

    FtpTestServer server;
    QTemporaryDir work;
    const QString sources = work.filePath(QStringLiteral("sources"));
    const QString received = work.filePath(QStringLiteral("received"));
    const QString boxFolder = server.path(QStringLiteral("batch"));
    if (!server.running() || !QDir().mkpath(sources) || !makeSources(sources, count, size)) {
        std::fprintf(stderr, "cannot prepare the server or the files\n");
        return 1;
    }
    // The trailing slash is needed because curlConfig appends the bare file name.
    const QString url =
        QStringLiteral("ftp://%1:%2@127.0.0.1:%3/batch/")
            .arg(QLatin1String(FtpTestServer::User), QLatin1String(FtpTestServer::Password))
            .arg(server.port());
    const QString upConfig = work.filePath(QStringLiteral("up.curl"));
    const QString downConfig = work.filePath(QStringLiteral("down.curl"));
    // Both configurations stay valid for all rounds, since the folders are emptied and recreated
    // under the same paths.
    writeFile(upConfig, curlConfig(url, sources, count, true));
    writeFile(downConfig, curlConfig(url, received, count, false));

    createWindows();
    TFtpClient &ftp = *Form1->Ftp1;
    server.prepareClient(ftp, 0);
    Ui::TForm1 &ui = *Form1->ui;
    if (!ftp.Connect() || !QDir().mkpath(boxFolder)) {
        std::fprintf(stderr, "cannot connect\n");
        return 1;
    }
    ftp.HostDirName = QStringLiteral("batch");
    ftp.Cwd();
    ui.LocalFTP->SetDirectory(sources);
    ui.FTPLocalTree->OpenPath(sources);

    // Where the upload's time goes: from each PORT to its request's end, by
    // the kind of request; the rest is the program's own work between them.
    RequestTimes spent, upSpent;
    QElapsedTimer request;
    QObject::connect(&ftp, &TFtpClient::display, [&request](QString &message) {
        if (message.startsWith(QLatin1String("> PORT")))
            request.start();
    });
    // Requests of other kinds are not added to either sum, so their time ends up in the printed
    // rest.
    QObject::connect(&ftp, &TFtpClient::requestDone, [&](TFtpRequest kind, int) {
        if (kind == ftpPutAsync)
            spent.store += seconds(request);
        else if (kind == ftpDirAsync)
            spent.list += seconds(request);
    });
    // The start values are far above any real time, so the first measurement replaces them.
    double batchUp = 1e9, batchDown = 1e9, curlUp = 1e9, curlDown = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            emptyFolder(boxFolder);
            emptyFolder(received);
            // The order alternates: batch then curl in round 0, curl then batch in round 1, batch
            // first again in round 2. Neither side always profits from what the other left in the
            // caches.
            if ((round + turn) % 2 == 1) {
                const double up = runCurl(upConfig);
                const double down = runCurl(downConfig);
                if (up < 0 || down < 0 || !sameFiles(sources, received, count))
                    return 1;
                curlUp = qMin(curlUp, up);
                curlDown = qMin(curlDown, down);
                continue;
            }
            // The server's folder was emptied behind the client's back, so the remote list has to
            // be read again before the upload.
            Form1->remoteListing->RefreshFTPList();
            ui.LocalFTP->SetDirectory(sources);
            for (int i = 0; i < ui.LocalFTP->itemCount(); ++i)
                ui.LocalFTP->setItemSelected(i, true);
            QElapsedTimer timer;
            timer.start();
            // The signal handlers also add up requests made outside the upload, such as the
            // refresh above, so the sums are cleared just before the click.
            spent = {};
            Form1->commander->FTPUploadClick(nullptr);
            // The split is saved together with the best time, so that the printed parts belong to
            // the same upload as the printed total.
            if (seconds(timer) < batchUp) {
                batchUp = seconds(timer);
                upSpent = spent;
            }

            // The local pane now shows the download's target folder. The remote selection relies
            // on the upload having left its files in the list.
            ui.LocalFTP->SetDirectory(received);
            ui.ListFTP->selectAll();
            timer.restart();
            Form1->commander->FTPDownloadClick(nullptr);
            batchDown = qMin(batchDown, seconds(timer));
            // The row count checks that the remote list shows exactly the uploaded files, which
            // comparing the two local folders cannot tell.
            if (!sameFiles(sources, received, count) || ui.ListFTP->topLevelItemCount() != count) {
                std::fprintf(stderr, "batch transfer incomplete\n");
                return 1;
            }
        }
    }
    // The windows have to go while the application object still exists.
    destroyWindows();

    std::printf("%d files of %d bytes, best of %d rounds\n", count, size, Rounds);
    // Ratios are curl's time over the batch's: 3.00 s against 2.00 s prints 1.50, so above 1 the
    // batch is faster.
    std::printf("upload   batch %7.2f s   curl %7.2f s   ratio %.2f\n", batchUp, curlUp,
                curlUp / batchUp);
    std::printf("         STOR requests %.2f s, LIST requests after every file %.2f s, "
                "the rest (listing rows, events) %.2f s\n",
                upSpent.store, upSpent.list, batchUp - upSpent.store - upSpent.list);
    std::printf("download batch %7.2f s   curl %7.2f s   ratio %.2f\n", batchDown, curlDown,
                curlDown / batchDown);
    return 0;
}
