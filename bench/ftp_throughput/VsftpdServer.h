/*
 * Starts a private FTP server in the constructor and kills it in the destructor, so an object's
 * lifetime is the server's lifetime. Starting picks a port, writes the configuration, launches the
 * process and then polls the port until a connection succeeds. Only then is the port number
 * stored, and a port of 0 means that no server is running. A failed start throws nothing: callers
 * have to ask running() before they use the port, and error() gives the reason.
 */
#pragma once

// A vsftpd of the benchmark's own: its own configuration file, a temporary
// folder served to anonymous users with uploads allowed, listening on
// 127.0.0.1 on a free port, stopped by its PID. It runs as the user who
// starts it and leaves the machine's own vsftpd configuration alone.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <pwd.h>
#include <unistd.h>

class VsftpdServer {
public:
    static constexpr const char *User = "anonymous";
    static constexpr const char *Password = "bench";

    VsftpdServer() { start(); }
    ~VsftpdServer() { stop(); }

    bool running() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // Names a file inside the served folder, which clients see as the FTP root. localPath() names
    // one in a separate temporary folder that is not served, for the client's side of a transfer.
    QString path(const QString &name) const { return QDir(root()).filePath(name); }
    QString localPath(const QString &name) const { return QDir(m_local.path()).filePath(name); }
    QString error() const { return m_error; }

    // Can be called repeatedly: after the first call there is no process and it returns at once.
    // Waiting for the killed process matters because the temporary folders are deleted right after
    // the destructor's body, and the server should no longer be using them.
    void stop() {
        if (!m_process)
            return;
        m_process->kill();
        m_process->waitForFinished(5000);
        m_process.reset();
        m_port = 0;
    }

private:
    QString root() const { return QDir(m_folder.path()).filePath(QStringLiteral("root")); }

    // Looks up the effective user, whose rights the server process has, and falls back to root if
    // the user database has no entry.
    static QString launchingUser() {
        const passwd *entry = getpwuid(geteuid());
        return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("root");
    }

    // Listening on port 0 lets the system choose an unused port. The probe closes on return, which
    // frees the number for vsftpd; 0 reports failure.
    static quint16 freePort() {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    }

    // Also creates the served folder and the empty one that secure_chroot_dir names, so both exist
    // before the server starts.
    bool writeConfig(const QString &path, quint16 port) const {
        const QString empty = QDir(m_folder.path()).filePath(QStringLiteral("empty"));
        QDir().mkpath(empty);
        QDir().mkpath(root());
        QFile config(path);
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // The first arg() fills %1; the second fills %2, %3 and %4 in one pass, by number and not
        // by position, so the user goes to %4 although that line stands above %3. With
        // pasv_enable=NO, clients have to use active mode. background=NO keeps the server as the
        // direct child that stop() can kill.
        const QString text = QStringLiteral("listen=YES\n"
                                            "listen_address=127.0.0.1\n"
                                            "listen_port=%1\n"
                                            "background=NO\n"
                                            "run_as_launching_user=YES\n"
                                            "anonymous_enable=YES\n"
                                            "local_enable=NO\n"
                                            "no_anon_password=YES\n"
                                            "anon_root=%2\n"
                                            "write_enable=YES\n"
                                            "anon_upload_enable=YES\n"
                                            "anon_other_write_enable=YES\n"
                                            "pasv_enable=NO\n"
                                            "port_enable=YES\n"
                                            // Anonymous sessions run as the launching user,
                                            // so no "ftp" account is needed.
                                            "ftp_username=%4\n"
                                            "connect_from_port_20=NO\n"
                                            "secure_chroot_dir=%3\n"
                                            "seccomp_sandbox=NO\n"
                                            "xferlog_enable=NO\n"
                                            "idle_session_timeout=600\n"
                                            "data_connection_timeout=600\n")
                                 .arg(port)
                                 .arg(root(), empty, launchingUser());
        return config.write(text.toUtf8()) > 0;
    }

    // The constructor drops the result, so each failure also leaves its text in m_error.
    bool start() {
        const QString vsftpd = QStringLiteral(TAVREL_VSFTPD);
        if (!QFile::exists(vsftpd)) {
            m_error = QStringLiteral("vsftpd is not in .tools/vsftpd (scripts/setup fetches it)");
            return false;
        }
        const quint16 port = freePort();
        const QString config = QDir(m_folder.path()).filePath(QStringLiteral("vsftpd.conf"));
        if (port == 0 || !writeConfig(config, port)) {
            m_error = QStringLiteral("cannot prepare the vsftpd configuration");
            return false;
        }
        m_process = std::make_unique<QProcess>();
        // The server's messages go straight to the benchmark's own output, so no pipe has to be
        // read.
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
        m_process->start(vsftpd, {config});
        if (!m_process->waitForStarted(5000)) {
            m_error = QStringLiteral("cannot start vsftpd");
            return false;
        }
        // A started process is not yet a listening one. Up to 100 attempts wait at most 100 ms
        // each plus a pause of 50 ms, about 15 s in all; a refused connection returns sooner. If
        // the process has already ended, for example over a bad configuration, the loop gives up
        // early.
        for (int attempt = 0; attempt < 100; ++attempt) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            if (probe.waitForConnected(100)) {
                probe.abort();
                m_port = port;
                return true;
            }
            if (m_process->state() != QProcess::Running)
                break;
            QThread::msleep(50);
        }
        m_error = QStringLiteral("vsftpd did not start listening");
        // Ends a process that runs without listening. The message set above survives, because
        // stop() does not touch it.
        stop();
        return false;
    }

    QTemporaryDir m_folder;
    QTemporaryDir m_local;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};
