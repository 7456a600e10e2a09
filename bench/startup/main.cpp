// Starts tavrel and a reference Qt Widgets main window (a menu bar, a text and a
// status bar, built with the same Qt and flags) in turn under a private Xvfb and
// measures, for each, the time from starting the process to its first top-level
// window being mapped, and its resident memory and threads at that moment. Prints
// the best and the median of the runs and the ratios tavrel / reference of both.
// Tavrel runs with an empty private settings folder, so its start-up reconnect
// only reports the missing box address and sends nothing.
//
// Usage: bench_startup [runs, default 7] [tavrel program] [reference program]
// Exits 1 when a program fails to show a window, or when tavrel has the web
// engine loaded before its web page was opened.

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to Xvfb, which so inherits the caller's whole environment, unlike the measured programs.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

const int mapTimeoutMs = 30000;

// Taken once per run, while the program still lives. The memory and thread numbers come from /proc
// and are -1 when their line is missing.
struct Sample {
    double mapMs = 0;
    long rssKiB = 0;
    long hwmKiB = 0;
    long threads = 0;
    bool webEngineMapped = false;
};

struct Program {
    const char *name;
    std::string path;
    std::vector<Sample> samples;
};

// Starts path, without a PATH search, with no arguments but its own name and exactly the given
// environment. The pointer arrays end in nullptr and point into the caller's strings, which must
// live until posix_spawn returns. Returns -1 on failure.
pid_t spawn(const std::string &path, const std::vector<std::string> &environment) {
    std::vector<char *> argv{const_cast<char *>(path.c_str()), nullptr};
    std::vector<char *> envp;
    for (const std::string &entry : environment)
        envp.push_back(const_cast<char *>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

// Ends a child: SIGTERM, then SIGKILL when it has not gone within two seconds.
void stop(pid_t pid) {
    kill(pid, SIGTERM);
    // 200 polls 10 ms apart make the two seconds. waitpid also reaps the child, so that no zombie
    // stays behind.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Matches field at the start of a line, so it is given with its colon; strtol then skips the
// blanks and stops at the unit: "VmRSS:   51200 kB" gives 51200. Returns -1 when the process is
// gone or the line is absent, as the Vm lines are for a zombie.
long statusField(pid_t pid, const std::string &field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size(), field) == 0)
            return std::strtol(line.c_str() + field.size(), nullptr, 10);
    }
    return -1;
}

bool mapsWebEngine(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libQt6WebEngine") != std::string::npos)
            return true;
    }
    return false;
}

// A private X server on a display number it chooses itself, without TCP.
class XServer {
public:
    // Blocks until Xvfb reports its display number through the pipe, which it does once it is
    // ready for clients; the text 99 and a newline make the display ":99".
    bool start() {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const std::string displayFd = std::to_string(fds[1]);
        const char *argv[] = {"Xvfb",    "-displayfd", displayFd.c_str(), "-nolisten", "tcp",
                              "-screen", "0",          "1280x1024x24",    "-nocursor", nullptr};
        const int spawned =
            posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, const_cast<char **>(argv), environ);
        // Our copy of the write end must go, or read() would never see the end of the pipe if Xvfb
        // exits without writing a number.
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            return false;
        }
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return false;
        m_display = ":" + number;
        return true;
    }

    ~XServer() {
        if (m_pid > 0)
            stop(m_pid);
    }

    const std::string &display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// Watches the root window for top-level windows being mapped.
class MapWatch {
public:
    bool open(const std::string &display) {
        // xcb_connect returns an object even on failure, so the error is asked for separately and
        // the destructor disconnects in either case.
        m_connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return false;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        // Reports map events of the root's direct children. No window manager is started on this
        // server to reparent windows, so a program's top-level windows are such children.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(m_connection, screen->root,
                                                                        XCB_CW_EVENT_MASK, &mask);
        // Waiting for the check is a round trip: the server has the event mask in force before a
        // measured program starts.
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            std::free(error);
            return false;
        }
        return true;
    }

    ~MapWatch() {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    // Throws away events left from the previous program, which would otherwise count as the next
    // one's window.
    void drain() {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // Waits for a window that is not a popup to be mapped on the root window.
    bool waitForMap(Clock::time_point deadline) {
        pollfd pfd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        for (;;) {
            // Empties xcb's own queue before poll(): events already read from the socket would not
            // wake it.
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const bool mapped = isTopLevelMap(event);
                std::free(event);
                if (mapped)
                    return true;
            }
            if (xcb_connection_has_error(m_connection))
                return false;
            // Worked out anew on each turn, since other events wake poll() early. Less than a
            // whole millisecond rounds down to 0 and counts as expired.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            poll(&pfd, 1, int(left.count()));
        }
    }

private:
    static bool isTopLevelMap(const xcb_generic_event_t *event) {
        // The top bit of response_type only marks events sent by another client, so it is masked
        // off.
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
            return false;
        return !reinterpret_cast<const xcb_map_notify_event_t *>(event)->override_redirect;
    }

    xcb_connection_t *m_connection = nullptr;
};

// A private folder for settings and the runtime folder, removed at the end.
class ScratchFolder {
public:
    // mkdtemp fills in the X's of name in place and creates the folder with mode 0700. On failure
    // the path stays empty, which main() checks.
    ScratchFolder() {
        char name[] = "/tmp/bench_startup.XXXXXX";
        if (mkdtemp(name))
            m_path = name;
    }
    ~ScratchFolder() {
        if (!m_path.empty())
            std::filesystem::remove_all(m_path);
    }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

std::vector<std::string> environmentFor(const std::string &display, const std::string &scratch,
                                        int run) {
    // A folder per run, so that settings written there in one run do not reach the next. Both
    // programs of a run share it; the second mkdir finds it there, and its result is not used.
    const std::string config = scratch + "/config-" + std::to_string(run);
    mkdir(config.c_str(), 0700);
    std::vector<std::string> environment{
        "DISPLAY=" + display,         "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + config,
        "XDG_RUNTIME_DIR=" + scratch, "HOME=" + scratch,
    };
    for (const char *name : {"PATH", "LANG", "LC_ALL"}) {
        if (const char *value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    }
    return environment;
}

// Reads /proc after the wait but before stopping the program, as the entries go with the process.
// Returns nothing when the spawn, the window or the memory reading failed; a child that was
// started is stopped either way.
std::optional<Sample> measure(const Program &program, MapWatch &watch,
                              const std::vector<std::string> &environment) {
    watch.drain();
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawn(program.path, environment);
    if (pid < 0)
        return std::nullopt;
    const bool mapped = watch.waitForMap(start + std::chrono::milliseconds(mapTimeoutMs));
    // Taken before the /proc reads, so that these do not count in the time.
    const Clock::time_point end = Clock::now();
    Sample sample;
    sample.mapMs = std::chrono::duration<double, std::milli>(end - start).count();
    sample.rssKiB = statusField(pid, "VmRSS:");
    sample.hwmKiB = statusField(pid, "VmHWM:");
    sample.threads = statusField(pid, "Threads:");
    sample.webEngineMapped = mapsWebEngine(pid);
    stop(pid);
    if (!mapped || sample.rssKiB < 0)
        return std::nullopt;
    return sample;
}

using Field = double (*)(const Sample &);
using Statistic = double (*)(const std::vector<Sample> &, Field);

double best(const std::vector<Sample> &samples, Field field) {
    double value = field(samples.front());
    for (const Sample &sample : samples)
        value = std::min(value, field(sample));
    return value;
}

// The middle value; the mean of the two middle ones for an even count.
double median(const std::vector<Sample> &samples, Field field) {
    std::vector<double> values;
    for (const Sample &sample : samples)
        values.push_back(field(sample));
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double mapMs(const Sample &x) {
    return x.mapMs;
}
double rssMiB(const Sample &x) {
    return x.rssKiB / 1024.0;
}
double hwmMiB(const Sample &x) {
    return x.hwmKiB / 1024.0;
}
double threads(const Sample &x) {
    return double(x.threads);
}

void report(const Program &program) {
    const auto &s = program.samples;
    std::printf("%-9s map %7.1f %7.1f ms   VmRSS %6.1f %6.1f MiB   VmHWM %6.1f %6.1f MiB   "
                "threads %2.0f %4.1f\n",
                program.name, best(s, mapMs), median(s, mapMs), best(s, rssMiB), median(s, rssMiB),
                best(s, hwmMiB), median(s, hwmMiB), best(s, threads), median(s, threads));
}

void reportRatios(const char *name, const Program &tavrel, const Program &reference,
                  Statistic statistic) {
    std::printf("ratio tavrel / reference, %-6s: time to window %.2f   resident memory %.2f\n",
                name, statistic(tavrel.samples, mapMs) / statistic(reference.samples, mapMs),
                statistic(tavrel.samples, rssMiB) / statistic(reference.samples, rssMiB));
}

} // namespace

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    Program tavrel{"tavrel", argc > 2 ? argv[2] : TAVREL_PROGRAM, {}};
    Program reference{"reference", argc > 3 ? argv[3] : REFERENCE_PROGRAM, {}};

    XServer server;
    MapWatch watch;
    if (!server.start() || !watch.open(server.display())) {
        std::fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    const ScratchFolder scratch;
    if (scratch.path().empty()) {
        std::fprintf(stderr, "cannot create a scratch folder\n");
        return 1;
    }

    // One unmeasured run each fills the file and font caches.
    for (int run = -1; run < runs; ++run) {
        for (Program *program : {&reference, &tavrel}) {
            const std::optional<Sample> sample =
                measure(*program, watch, environmentFor(server.display(), scratch.path(), run + 1));
            if (!sample) {
                std::fprintf(stderr, "%s did not map a window within %d ms\n", program->name,
                             mapTimeoutMs);
                return 1;
            }
            if (run >= 0)
                program->samples.push_back(*sample);
        }
    }

    std::printf("%d runs under Xvfb, from process start to the window mapped; "
                "each figure: best, median\n",
                runs);
    report(reference);
    report(tavrel);
    reportRatios("best", tavrel, reference, best);
    reportRatios("median", tavrel, reference, median);

    const bool webEngine = std::any_of(tavrel.samples.begin(), tavrel.samples.end(),
                                       [](const Sample &x) { return x.webEngineMapped; });
    std::printf("web engine loaded at start-up: %s\n", webEngine ? "yes" : "no");
    return webEngine ? 1 : 0;
}
