#include "SessionGuard.h"

SessionGuard::Operation::Operation(SessionGuard &guard, const QString &name)
    : m_guard(guard), m_owner(!guard.m_busy) {
    if (!m_owner) {
        if (m_guard.m_refusal)
            m_guard.m_refusal(m_guard.m_running);
        return;
    }
    m_guard.m_busy = true;
    m_guard.m_running = name;
}

SessionGuard::Operation::~Operation() {
    if (!m_owner)
        return;
    m_guard.m_busy = false;
    m_guard.m_running.clear();
    for (const std::function<void()> &hook : m_guard.m_endHooks)
        hook();
}

QString sessionBusyText(const QString &running) {
    return QStringLiteral("The box is still busy with %1.\nPlease try again when it has finished.")
        .arg(running);
}
