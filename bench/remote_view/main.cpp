// Opens a text file of the box through the commander's Edit on the real main
// window (offscreen) until the whole text is in the window and can be
// changed, and downloads the same file through the transfer routine alone,
// from the same local FTP server; prints the time ratio, the longest time the
// window did not answer, and the peak memory the opening took as a multiple
// of the file.
//
// Usage: bench_remote_view [MiB, default 4] [bytes per line, default 80]

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "Editor.h"
#include "Entry.h"
#include "FtpTestServer.h"
#include "ModalAnswers.h"
#include "TestHelpers.h"
#include "Transfers.h"
#include "Unit1.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

namespace {

constexpr int Rounds = 3;

double seconds(const QElapsedTimer &timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

QByteArray textOfLines(qint64 size, int lineLength) {
    QByteArray line(qMax(1, lineLength - 1), 'x');
    for (int i = 0; i < line.size(); i += 7)
        line[i] = char('a' + i % 26);
    line += '\n';
    QByteArray text;
    text.reserve(size);
    while (text.size() + line.size() <= size)
        text += line;
    text += QByteArray(size - text.size(), 'y');
    return text;
}

// The longest time between two turns of the event loop while it runs.
class AnswerWatch {
public:
    AnswerWatch() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = qMax(m_longest, m_sinceLast.restart()); });
    }
    void start() {
        m_longest = 0;
        m_sinceLast.start();
        m_timer.start();
    }
    qint64 stop() {
        m_timer.stop();
        return qMax(m_longest, m_sinceLast.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longest = 0;
};

double editOnce(AnswerWatch &watch, qint64 &longestStall, qint64 size, bool &shown) {
    ModalAnswers answers;
    answers.then([&shown, size](QWidget *window) {
        // An event loop of its own: a test's wait sleeps between its turns.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&loop] {
            if (EditorFrm->Speichern1->isEnabled())
                loop.quit();
        });
        poll.start(1);
        loop.exec();
        shown = EditorFrm->Memo1->document()->characterCount() == size + 1;
        window->close();
    });
    QElapsedTimer timer;
    timer.start();
    watch.start();
    Form1->ui->FTPEdit1->trigger();
    longestStall = qMax(longestStall, watch.stop());
    return seconds(timer);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    const qint64 size = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 4) << 20;
    const int lineLength = argc > 2 ? QByteArray(argv[2]).toInt() : 80;

    FtpTestServer server;
    if (!server.running() ||
        !writeFile(server.path(QStringLiteral("big.txt")), textOfLines(size, lineLength))) {
        std::fprintf(stderr, "cannot start the FTP server\n");
        return 1;
    }
    QTemporaryDir local;
    const QString target = local.filePath(QStringLiteral("big.txt"));

    createWindows();
    server.prepareClient(*Form1->Ftp1, 0);
    if (!Form1->Ftp1->Connect())
        return 1;
    Form1->show();
    Form1->navigation->PageControlFTPChange(nullptr);
    Form1->remoteListing->RefreshFTPList();
    selectRows({QStringLiteral("big.txt")});

    AnswerWatch watch;
    double download = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!Form1->transfers->DownloadFile(QStringLiteral("big.txt"), target, true))
            return 1;
        download = qMin(download, seconds(timer));
    }
    const qint64 rssBefore = processStatusKiB("VmRSS:");
    double edit = 1e9;
    qint64 longestStall = 0;
    bool shown = false;
    for (int round = 0; round < Rounds; ++round)
        edit = qMin(edit, editOnce(watch, longestStall, size, shown));
    const qint64 peak = processStatusKiB("VmHWM:");
    destroyWindows();

    const double mib = double(size) / (1 << 20);
    std::printf("text file                 %.1f MiB, lines of %d bytes, %s\n", mib, lineLength,
                shown ? "shown" : "NOT shown");
    std::printf("edit %8.3f s   download %8.3f s   ratio %.1f\n", edit, download, edit / download);
    std::printf("longest time the window did not answer: %lld ms\n", longestStall);
    std::printf("memory: resident before %lld KiB, peak %lld KiB, opening took %.1f x the file\n",
                rssBefore, peak, double(peak - rssBefore) * 1024 / double(size));
    return 0;
}
