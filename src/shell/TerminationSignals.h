#pragma once

// SIGTERM, SIGINT and SIGHUP (logout, shutdown, Ctrl+C in a terminal) as a Qt
// signal from the event loop. The signal handler only writes the signal's
// number into a pipe, whose reading end the event loop watches. While one
// request is being handled, a second signal of the same kind ends the process
// at once, as it would without this object.

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

Q_SIGNALS:
    void requested(int signalNumber);

private:
    void deliver();

    QSocketNotifier *m_notifier = nullptr;
};
