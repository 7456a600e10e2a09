// Sweeps host numbers 1 to 254 of the simulated LAN through the real search
// dialog, once with every host silent and once with its ten answering hosts,
// and sets each time against the arithmetic of the sweep: probes x (timeout
// + pause). The same run measures one silent and one answering probe as the
// reference, the longest stretch without event processing during the sweeps,
// and how soon a stop request ends a sweep. Runs inside the LAN's PC
// namespace (bench/search_sweep/run).

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "CGauge.h"
#include "Entry.h"
#include "NetworkSearch.h"
#include "Ping.h"
#include "SucheIP.h"
#include "Unit1.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

namespace {

constexpr int sweepTimeoutMs = 60;
constexpr int pauseMs = 200;
constexpr int stopTrials = 10;

QString pcAddress() {
    return qEnvironmentVariable("TAVREL_BOX_PC_IP");
}

bool setEveryHostSilent(bool silent) {
    return QProcess::execute(QStringLiteral(TAVREL_BOX_SCRIPT),
                             {QStringLiteral("silent"), qEnvironmentVariable("TAVREL_BOX_STATEDIR"),
                              silent ? QStringLiteral("on") : QStringLiteral("off"),
                              QStringLiteral("--all")}) == 0;
}

// The probes a sweep of 1 to 254 sends from the PC's address.
int probesOfAFullSweep() {
    const TLocalNetwork network = localNetwork(pcAddress());
    int probes = 0;
    for (long host = 1; host <= 254; ++host)
        probes += sweepSkips(host, network.ownHost) ? 0 : 1;
    return probes;
}

// Mean time of one probe of the address, as the sweep makes it.
double probeMs(const QString &address, int times) {
    PingTimeout = sweepTimeoutMs;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < times; ++i) {
        FPING ping;
        ping.Address = address;
        Ping(ping, true);
    }
    return double(clock.elapsed()) / times;
}

// The longest time between two turns of the event loop while it runs.
class GapWatch {
public:
    GapWatch() {
        QObject::connect(&m_tick, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
    }
    void start() {
        m_longest = 0;
        m_clock.start();
        m_tick.start(5);
    }
    qint64 stop() {
        m_tick.stop();
        return m_longest;
    }

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

void showDialog() {
    SucheIPDlg->LocalAddress = pcAddress();
    SucheIPDlg->SearchName = QStringLiteral("DREAMBOX");
    SucheIPDlg->show();
    SucheIPDlg->Von->setText(QStringLiteral("1"));
    SucheIPDlg->Bis->setText(QStringLiteral("254"));
}

struct Sweep {
    qint64 ms = 0;
    qint64 longestGapMs = 0;
    int rows = 0;
};

Sweep timedSweep(GapWatch &gaps) {
    showDialog();
    gaps.start();
    QElapsedTimer clock;
    clock.start();
    SucheIPDlg->Start->click();
    Sweep sweep{clock.elapsed(), gaps.stop(), SucheIPDlg->Tabelle->rowCount()};
    SucheIPDlg->hide();
    return sweep;
}

struct Stop {
    qint64 waitedMs = 0; // from when the click was due to when it was handled
    qint64 endedMs = 0;  // from the handled click to the end of the sweep
    int probesAfter = 0; // hosts the sweep moved on to after the click
};

// Clicks the stop button after a random delay into a sweep.
Stop timedStop() {
    showDialog();
    Stop stop;
    QElapsedTimer due, handled;
    bool clicked = false;
    const int delayMs = 300 + int(QRandomGenerator::global()->bounded(2000));
    const auto moved = QObject::connect(SucheIPDlg->Gauge1, &TCGauge::progressChanged,
                                        [&](int) { stop.probesAfter += clicked ? 1 : 0; });
    QTimer::singleShot(delayMs, [&] {
        stop.waitedMs = due.elapsed() - delayMs;
        clicked = true;
        handled.start();
        SucheIPDlg->Start->click();
    });
    due.start();
    SucheIPDlg->Start->click();
    stop.endedMs = handled.elapsed();
    QObject::disconnect(moved);
    SucheIPDlg->hide();
    return stop;
}

} // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    if (pcAddress().isEmpty()) {
        std::fprintf(stderr, "bench_search_sweep: run it through bench/search_sweep/run (root)\n");
        return 2;
    }
    createWindows();
    Form1->show();
    if (!waitForStartUp()) {
        std::fprintf(stderr, "bench_search_sweep: the main window did not finish starting\n");
        return 1;
    }

    const double silentProbe = probeMs(qEnvironmentVariable("TAVREL_BOX_SILENT_IP"), 10);
    const double answeringProbe = probeMs(qEnvironmentVariable("TAVREL_BOX_IP"), 10);
    const int probes = probesOfAFullSweep();
    const double arithmetic = double(probes) * (sweepTimeoutMs + pauseMs);

    GapWatch gaps;
    if (!setEveryHostSilent(true)) {
        std::fprintf(stderr, "bench_search_sweep: cannot silence the hosts\n");
        return 1;
    }
    const Sweep silent = timedSweep(gaps);
    setEveryHostSilent(false);
    const Sweep answering = timedSweep(gaps);
    const double answeringArithmetic =
        double(probes - answering.rows) * (sweepTimeoutMs + pauseMs) + answering.rows * pauseMs;

    Stop worst;
    int probesAfterStops = 0;
    for (int i = 0; i < stopTrials; ++i) {
        const Stop stop = timedStop();
        worst.waitedMs = std::max(worst.waitedMs, stop.waitedMs);
        worst.endedMs = std::max(worst.endedMs, stop.endedMs);
        probesAfterStops += stop.probesAfter;
    }
    destroyWindows();

    const double probe = sweepTimeoutMs + pauseMs;
    std::printf("reference probes (mean of 10): silent %.1f ms, answering %.1f ms; "
                "arithmetic of one probe: %d + %d = %.0f ms\n",
                silentProbe, answeringProbe, sweepTimeoutMs, pauseMs, probe);
    std::printf("sweep 1-254, every host silent: %lld ms for %d probes; arithmetic %d x %.0f = "
                "%.0f ms; ratio %.3f; %d rows\n",
                silent.ms, probes, probes, probe, arithmetic, silent.ms / arithmetic, silent.rows);
    std::printf("sweep 1-254, ten hosts answering: %lld ms; arithmetic %.0f ms (ratio %.3f), "
                "or %.0f ms with the %d answers costing only the pause (ratio %.3f); %d rows\n",
                answering.ms, arithmetic, answering.ms / arithmetic, answeringArithmetic,
                answering.rows, answering.ms / answeringArithmetic, answering.rows);
    std::printf("longest stretch without event processing: %lld ms silent, %lld ms answering "
                "(%.2f and %.2f probes)\n",
                silent.longestGapMs, answering.longestGapMs, silent.longestGapMs / probe,
                answering.longestGapMs / probe);
    std::printf("stop request, worst of %d: handled %lld ms after the click (%.2f probes), "
                "sweep ended %lld ms after handling it (%.2f probes); %d hosts probed after it\n",
                stopTrials, worst.waitedMs, worst.waitedMs / probe, worst.endedMs,
                worst.endedMs / probe, probesAfterStops);
    return silent.rows == 0 && answering.rows == 10 && probesAfterStops == 0 ? 0 : 1;
}
