/*
 * Runs the telnet server script as a child process for as long as the object lives. The script's
 * first output line is read as its port, and its log goes to a file in a temporary folder, which
 * log() reads afresh on every call so that waitForLog() can poll it.
 */
#pragma once

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

// The test telnet server (telnet_server.py) on 127.0.0.1, stopped by its
// process id when the object goes.
class TestTelnetServer {
public:
    explicit TestTelnetServer(const QStringList &options = {}) {
        m_logPath = m_dir.filePath(QStringLiteral("server.log"));
        m_process.setProgram(QStringLiteral("python3"));
        m_process.setArguments(
            QStringList{QStringLiteral(TAVREL_TELNET_SERVER), QStringLiteral("--log"), m_logPath} +
            options);
        // Error output goes to the test's own, so readLine() below sees only standard output.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        // The port stays 0 when the process does not start, prints nothing in time or prints
        // something other than a number.
        if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(10000))
            m_port = quint16(m_process.readLine().trimmed().toUInt());
    }

    ~TestTelnetServer() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Asks the process to end first, and kills it only if it is still running after three
        // seconds.
        m_process.terminate();
        if (m_process.waitForFinished(3000))
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    quint16 port() const { return m_port; }

    QStringList log() const {
        QFile file(m_logPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    bool waitForLog(const QString &entry, int timeout = 5000) const {
        // The entry must equal a whole log line; part of one does not match.
        return QTest::qWaitFor([&] { return log().contains(entry); }, timeout);
    }

private:
    QTemporaryDir m_dir;
    QString m_logPath;
    QProcess m_process;
    quint16 m_port = 0;
};
