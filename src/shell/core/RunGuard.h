#pragma once

// Marks a run of one operation for as long as the guard lives. While the run
// waits for the box, a question or a dialog, events keep arriving; a second
// run started then finds the mark and is refused: refused is called (it tells
// the user with the operation's own words, or is empty to refuse silently)
// and the guard tests false.

#include <functional>

class RunGuard {
public:
    explicit RunGuard(bool &running, const std::function<void()> &refused = {})
        : m_running(running), m_owner(!running) {
        if (m_owner)
            m_running = true;
        else if (refused)
            refused();
    }
    ~RunGuard() {
        if (m_owner)
            m_running = false;
    }
    RunGuard(const RunGuard &) = delete;
    RunGuard &operator=(const RunGuard &) = delete;

    // False when another run was already in progress.
    explicit operator bool() const { return m_owner; }

private:
    bool &m_running;
    bool m_owner;
};
