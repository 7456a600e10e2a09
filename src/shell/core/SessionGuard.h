#pragma once

// The box has one FTP session and one current folder, which every page
// shares. An operation holds the session from its first request to its
// last. While it waits for the box, events keep arriving, and an action
// started from them (on any page) is refused before it sends anything: it
// would change the folder, the client's request or the files under the
// running operation.

#include <QString>
#include <functional>
#include <vector>

class SessionGuard {
public:
    // Tells the user which operation still holds the session.
    using Refusal = std::function<void(const QString &running)>;

    class Operation {
    public:
        // name says what runs, for the refusal of the next one ("the movie
        // upload").
        Operation(SessionGuard &guard, const QString &name);
        ~Operation();
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;

        // False when another operation held the session: this one was
        // refused and must send nothing.
        explicit operator bool() const { return m_owner; }

    private:
        SessionGuard &m_guard;
        bool m_owner;
    };

    bool busy() const { return m_busy; }
    const QString &running() const { return m_running; }

    void setRefusal(Refusal refusal) { m_refusal = std::move(refusal); }
    // Runs after every operation, once the session is free again; in the
    // order added.
    void addEndHook(std::function<void()> hook) { m_endHooks.push_back(std::move(hook)); }

private:
    bool m_busy = false;
    QString m_running;
    Refusal m_refusal;
    std::vector<std::function<void()>> m_endHooks;
};

// The refusal's text for the operation that still runs.
QString sessionBusyText(const QString &running);
