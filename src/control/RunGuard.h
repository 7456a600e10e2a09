#pragma once

// Marks a run of a button's handler. While the run waits in a question, an
// FTP call or a dialog, events keep arriving; a second click of the same
// button then finds the run marked and does nothing.
class RunGuard {
public:
    explicit RunGuard(bool &running) : m_running(running), m_owner(!running) { m_running = true; }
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
