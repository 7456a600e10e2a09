#pragma once

// A local FTP server process for the tests, serving a temporary folder to one
// user on 127.0.0.1. The process is killed by its PID when the object goes.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

class FtpTestServer {
public:
    static constexpr const char *User = "tester";
    static constexpr const char *Password = "s3cret-Pw";

    // Options go to the server script after the login (see ftp_server.py).
    explicit FtpTestServer(const QStringList &options = {}) : m_options(options) { start(); }
    ~FtpTestServer() {
        stop();
        // By its bytes: a test's names that are not UTF-8 go too.
        std::error_code error;
        std::filesystem::remove_all(QFile::encodeName(m_root.path()).toStdString(), error);
    }

    bool start() {
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_process->start(QStringLiteral("/usr/bin/python3"),
                         QStringList{QStringLiteral(TAVREL_FTP_SERVER_SCRIPT), m_root.path(),
                                     QString::fromLatin1(User), QString::fromLatin1(Password)} +
                             m_options);
        if (!m_process->waitForStarted(5000))
            return false;
        while (!m_process->canReadLine()) {
            if (!m_process->waitForReadyRead(10000))
                return false;
        }
        m_port = static_cast<quint16>(m_process->readLine().trimmed().toUInt());
        return m_port != 0;
    }

    // Kills the server at once, as a crash or a pulled cable would end it.
    void stop() {
        if (!m_process)
            return;
        m_process->kill();
        m_process->waitForFinished(5000);
        m_process.reset();
    }

    // Gives an FTP client this server's address and login, and the limit of
    // silence it waits (its own when 0), so that its Connect logs in here.
    template <class Client>
    void prepareClient(Client &ftp, int idleTimeoutMs = 10000) const {
        ftp.HostName = QStringLiteral("127.0.0.1");
        ftp.Port = m_port;
        ftp.UserName = QString::fromLatin1(User);
        ftp.PassWord = QString::fromLatin1(Password);
        if (idleTimeoutMs > 0)
            ftp.setIdleTimeoutMs(idleTimeoutMs);
    }

    bool running() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString root() const { return m_root.path(); }
    QString path(const QString &name) const { return QDir(m_root.path()).filePath(name); }
    // A file outside what the server serves, private to this server object.
    QString localPath(const QString &name) const { return QDir(m_local.path()).filePath(name); }

private:
    QStringList m_options;
    QTemporaryDir m_root;
    QTemporaryDir m_local;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};
