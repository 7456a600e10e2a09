// One program per configuration folder, shown with the program itself under
// a private configuration folder. The box address stays empty, so the
// programs send nothing anywhere.

#include <QDir>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "IniFile.h"
#include "PasswordProtector.h"
#include "TestHelpers.h"

namespace {

const QByteArray refusal = "Tavrel is already running with the settings folder";
constexpr int startLimitMs = 20000;

// Tells when a file is closed after a read. The program reads its scripts
// file right after the settings at the end of its start-up, so a signal
// after that finds the settings read and writes them back.
class ReadWatch {
public:
    explicit ReadWatch(const QString &path) : m_fd(inotify_init1(IN_CLOEXEC)) {
        inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_CLOSE_NOWRITE);
    }
    ~ReadWatch() { close(m_fd); }
    ReadWatch(const ReadWatch &) = delete;
    ReadWatch &operator=(const ReadWatch &) = delete;

    bool wait() const {
        pollfd ready{m_fd, POLLIN, 0};
        return poll(&ready, 1, startLimitMs) == 1;
    }

private:
    int m_fd;
};

} // namespace

class OneFolderTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;

    QString folder() const { return m_config->path() + QStringLiteral("/tavrel"); }
    QString lockPath() const { return folder() + QStringLiteral("/tavrel.lock"); }
    QString scriptsPath() const { return folder() + QStringLiteral("/tavrelscript.ini"); }

    std::unique_ptr<QProcess> startProgram() {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config->path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program->setProcessEnvironment(environment);
        program->start(QStringLiteral(TAVREL_PROGRAM), QStringList());
        return program->waitForStarted() ? std::move(program) : nullptr;
    }

    // The process named in the lock file, 0 when there is none.
    qint64 lockOwner() const {
        qint64 pid = 0;
        QString hostName, applicationName;
        return QLockFile(lockPath()).getLockInfo(&pid, &hostName, &applicationName) ? pid : 0;
    }

    static void stop(QProcess &program, int expectedStatus) {
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(startLimitMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), expectedStatus);
    }

    // Every file of the folder with its bytes and modification time.
    QMap<QString, QByteArray> folderContent() const {
        QMap<QString, QByteArray> content;
        const QDir dir(folder());
        for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden))
            content[file.fileName()] = readFile(file.filePath()) +
                                       file.lastModified().toString(Qt::ISODateWithMs).toUtf8();
        return content;
    }

private Q_SLOTS:
    void init() {
        m_config = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(folder()));
        QVERIFY(writeFile(scriptsPath(), QByteArray()));
    }

    // Two programs with an older clear-text password and no key yet would
    // each make a key at exit and store the password with their own.
    void aSecondStartIsRefusedAndChangesNothing() {
        QVERIFY(writeFile(folder() + QStringLiteral("/tavrel.ini"),
                          "[Network]\r\nPassword=secret\r\n"));
        const ReadWatch started(scriptsPath());
        const auto first = startProgram();
        QVERIFY(first);
        QVERIFY(started.wait());
        const QMap<QString, QByteArray> before = folderContent();

        const auto second = startProgram();
        QVERIFY(second);
        QByteArray told;
        QTRY_VERIFY_WITH_TIMEOUT((told += second->readAllStandardError()).contains(refusal),
                                 startLimitMs);
        QVERIFY(told.contains(QDir::cleanPath(folder()).toUtf8()));
        // The box waits for its reader; a termination signal ends it too.
        QCOMPARE(second->state(), QProcess::Running);
        stop(*second, 1);
        QCOMPARE(folderContent(), before);

        stop(*first, 0);
        const QString stored =
            TIniFile(folder() + QStringLiteral("/tavrel.ini"))
                .ReadString(QStringLiteral("Network"), QStringLiteral("Password"), QString());
        QCOMPARE(PasswordProtector(folder() + QStringLiteral("/tavrel.key")).unprotect(stored),
                 QStringLiteral("secret"));
        QVERIFY(!QFile::exists(lockPath()));
    }

    void theLockOfAKilledProgramDoesNotBlockTheNextStart() {
        const auto killed = startProgram();
        QVERIFY(killed);
        QTRY_COMPARE_WITH_TIMEOUT(lockOwner(), killed->processId(), startLimitMs);
        killed->kill();
        QVERIFY(killed->waitForFinished(startLimitMs));
        QVERIFY(QFile::exists(lockPath()));

        // The lock names the new program: it took the folder over.
        const ReadWatch started(scriptsPath());
        const auto next = startProgram();
        QVERIFY(next);
        QVERIFY(started.wait());
        QCOMPARE(lockOwner(), next->processId());
        stop(*next, 0);
        QVERIFY(!next->readAllStandardError().contains(refusal));
        QVERIFY(QFile::exists(folder() + QStringLiteral("/tavrel.ini")));
        QVERIFY(!QFile::exists(lockPath()));
    }
};

QTEST_GUILESS_MAIN(OneFolderTest)
#include "test_shell_onefolder.moc"
