#pragma once

#include <thread>

// Reads the system's font configuration on a thread of its own. Parsing the
// configuration files is the slowest part of the window's first text
// measurement, and nothing needs it while the application object connects to
// the display, so the two run side by side. The configuration is shared by the
// whole process; the window's fonts find it loaded.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

    // Returns once the configuration is loaded (at once when no thread could
    // be started: the first font then loads it as usual).
    void wait();

private:
    std::thread m_thread;
};
