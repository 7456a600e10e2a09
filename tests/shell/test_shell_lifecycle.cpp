// Start-up, first activation, settings glue and exit of the real main window.
// Every box address used here is refused before any probe, so nothing leaves
// the machine.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "Entry.h"
#include "IniFile.h"
#include "MAEditEx.h"
#include "MainState.h"
#include "SiLang.h"
#include "TestHelpers.h"
#include "Unit1.h"
#include "ui_Unit1.h"

namespace {

// Marks the end of the start-up for start(). The protocol shows it in German even when the stored
// language is English.
const QString noAddress = QStringLiteral("Keine IP-Adresse für die Dreambox eingetragen!");

// Compares whole lines, so a longer line that merely contains the text does not count.
int protocolCount(const QString &line) {
    return Form1->ui->CfgProtokoll->toPlainText().split(QLatin1Char('\n')).count(line);
}

bool protocolHasLineStartingWith(const QString &start) {
    const QStringList lines = Form1->ui->CfgProtokoll->toPlainText().split(QLatin1Char('\n'));
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString &line) { return line.startsWith(start); });
}

// What went to standard error as warnings.
QStringList warnings;
// A message handler is a plain function without an object, so what it needs lives at namespace
// scope.
QtMessageHandler previousHandler = nullptr;

void keepWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtWarningMsg)
        warnings << message;
    // Passing the message on keeps it in the test's normal output.
    previousHandler(type, context, message);
}

} // namespace

// Each test gets its own settings folder, usually writes a settings file, starts the windows, and
// then destroys them to trigger the write at exit. Results are read back from the disk, not from
// the window.
class LifeCycleTest : public QObject {
    Q_OBJECT

private:
    // Stays until the next init() replaces it, so windows closed in cleanup() can still write
    // their settings into it.
    std::unique_ptr<QTemporaryDir> m_config;
    // Closes the message boxes of a test that starts it, until its cleanup.
    QTimer m_boxWatch;
    QStringList m_boxes;

    QString settingsPath() const { return m_config->path() + QStringLiteral("/tavrel/tavrel.ini"); }

    void writeSettings(const QString &text) {
        QDir().mkpath(m_config->path() + QStringLiteral("/tavrel"));
        // A failed check in a helper returns from the helper alone; the calling test runs on,
        // though it is marked as failed.
        QVERIFY(writeFile(settingsPath(), text.toUtf8()));
    }

    void start() {
        createWindows();
        Form1->show();
        // The start-up goes on after show(), driven by events, so this keeps the event loop
        // running until the message appears, for up to 10 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(protocolCount(noAddress), 1, 10000);
    }

    QString stored(const QString &section, const QString &key) const {
        // The default makes an absent key differ from one stored with an empty value.
        return TIniFile(settingsPath()).ReadString(section, key, QStringLiteral("<missing>"));
    }

private Q_SLOTS:
    void initTestCase() {
        // A modal box blocks the test code in its own event loop, but timers still fire there. The
        // connection is made once; the timer runs just in tests that start it.
        connect(&m_boxWatch, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                m_boxes << box->text();
                box->close();
            }
        });
    }

    void init() {
        m_boxes.clear();
        m_config = std::make_unique<QTemporaryDir>();
        // Must be set before createWindows(), so that the program finds its settings in the test's
        // folder.
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        warnings.clear();
        previousHandler = qInstallMessageHandler(keepWarnings);
    }

    void cleanup() {
        // Catches tests that failed halfway or left the windows open. It comes before the timer is
        // stopped, so a box shown during this exit is still closed.
        if (Form1)
            destroyWindows();
        m_boxWatch.stop();
        qInstallMessageHandler(previousHandler);
    }

    void firstRunInAnEmptyFolderCreatesTheSettingsAtExit() {
        start();
        QVERIFY(Form1->ui->CfgV1->isChecked());
        QCOMPARE(Form1->ui->CfgLang->currentIndex(), 0);
        QCOMPARE(Form1->ui->CfgDreamIP->text(), QString());
        QCOMPARE(Form1->ui->CfgRouterIP->text(), QString());
        QCOMPARE(Form1->ui->CfgScriptListe2->count(), 0);
        QVERIFY(!QFile::exists(settingsPath()));

        destroyWindows();

        QVERIFY(QFile::exists(settingsPath()));
        QCOMPARE(stored("Network", "LastPath"), QDir::homePath());
        QCOMPARE(stored("System", "Language"), QStringLiteral("0"));
        QCOMPARE(stored("System", "SaveSize"), QStringLiteral("0"));
        // Values the user never touched are not stored as defaults.
        for (const char *key : {"LanType", "Login", "Password", "DreamIP", "RouterIP"})
            QCOMPARE(stored("Network", key), QStringLiteral("<missing>"));
        QCOMPARE(stored("Drives", "HDD"), QStringLiteral("<missing>"));
        // 0x0077 covers the rights of the group and of others; none may be set.
        QCOMPARE(QFile::permissions(settingsPath()) & 0x0077, QFileDevice::Permissions());
    }

    // A window that goes before its first activation (a signal at start)
    // never read the settings, so it does not store its defaults over them.
    void anExitBeforeTheSettingsWereReadWritesNothing() {
        const QString text = QStringLiteral("[System]\r\nLanguage=1\r\nSaveSize=1\r\n");
        writeSettings(text);
        createWindows();
        destroyWindows();
        QCOMPARE(QString::fromUtf8(readFile(settingsPath())), text);
    }

    // Junk where the settings were is told at start and kept whole beside the
    // clean file that the exit writes.
    void aSettingsFileThatIsNotTextIsToldAndKeptAside() {
        QByteArray junk;
        // As 151 is odd, 512 steps produce each byte value exactly twice, zero included: 7, 158,
        // 53 and so on.
        for (int i = 0; i < 512; ++i)
            junk += char((i * 151 + 7) & 0xff);
        QDir().mkpath(m_config->path() + QStringLiteral("/tavrel"));
        QVERIFY(writeFile(settingsPath(), junk));
        const QString told =
            QStringLiteral("The settings file %1 is not a text file; it is kept as %1.bad")
                .arg(settingsPath());
        start();
        QVERIFY(protocolHasLineStartingWith(told));
        QCOMPARE(warnings.filter(told).size(), 1);
        QCOMPARE(readFile(settingsPath() + QStringLiteral(".bad")), junk);
        // With the junk set aside, the login falls back to its default.
        QCOMPARE(Form1->ui->CfgName->text(), QStringLiteral("root"));

        destroyWindows();
        QVERIFY(readFile(settingsPath()).startsWith("[Network]\r\nLastPath="));
        QCOMPARE(TIniFile(settingsPath()).ReadSections(), QStringList({"Network", "System"}));
        // The exit must not touch the copy that was set aside.
        QCOMPARE(readFile(settingsPath() + QStringLiteral(".bad")), junk);
    }

    // Told at start, not only by the exit, whose write still fails.
    void aSettingsFileThatCannotBeReadIsToldAtStart() {
        m_boxWatch.start(20);
        // A folder in the file's place makes both reading and writing fail, even for a user whom
        // file permissions would not stop.
        QVERIFY(QDir().mkpath(settingsPath()));
        start();
        // Ends at the bracket because the reason that follows depends on the system.
        const QString told =
            QStringLiteral("The settings file %1 cannot be read (").arg(settingsPath());
        QVERIFY(protocolHasLineStartingWith(told));
        QCOMPARE(warnings.filter(told).size(), 1);

        destroyWindows();
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(m_boxes.first().contains(settingsPath()));
        QVERIFY(QFileInfo(settingsPath()).isDir());
    }

    void startUpSequenceRunsOnlyOnce() {
        start();
        Form1->hide();
        Form1->show();
        Form1->activateWindow();
        QApplication::processEvents();
        // Gives a wrongly repeated start-up time to write its message before the count is checked.
        QTest::qWait(100);
        QCOMPARE(protocolCount(noAddress), 1);
    }

    void storedValuesReachTheControlsAndOnlyChangedOnesAreWritten() {
        // LanType=7 lies above the last choice and selects the third button, which is stored as 2.
        // HDD=5 counts as ticked and is stored as 1.
        writeSettings(QStringLiteral("[Network]\r\nLanType=7\r\nLogin=admin\r\nPassword=secret\r\n"
                                     "DreamIP=dreambox\r\n[Drives]\r\nHDD=5\r\n"));
        start();
        QVERIFY(Form1->ui->CfgV3->isChecked());
        QVERIFY(Form1->ui->CfgHDD->isChecked());
        QVERIFY(!Form1->ui->CfgCF->isChecked());
        QCOMPARE(Form1->ui->CfgName->text(), QStringLiteral("admin"));
        QCOMPARE(Form1->ui->CfgPass->text(), QStringLiteral("secret"));
        QCOMPARE(Form1->ui->CfgDreamIP->text(), QStringLiteral("dreambox"));

        destroyWindows();

        QCOMPARE(stored("Network", "LanType"), QStringLiteral("2"));
        QCOMPARE(stored("Drives", "HDD"), QStringLiteral("1"));
        // CF and USB were missing from the file; they are written as 0 together with HDD.
        QCOMPARE(stored("Drives", "CF"), QStringLiteral("0"));
        QCOMPARE(stored("Drives", "USB"), QStringLiteral("0"));
        QCOMPARE(stored("Network", "Login"), QStringLiteral("admin"));
        QCOMPARE(stored("Network", "DreamIP"), QStringLiteral("dreambox"));
        const QString password = stored("Network", "Password");
        // The plain password from the file is readable in the field, but the exit replaces it with
        // a protected value.
        QVERIFY(password != QStringLiteral("secret"));
        QVERIFY(!password.contains(QStringLiteral("secret")));
    }

    QString keyPath() const { return m_config->path() + QStringLiteral("/tavrel/tavrel.key"); }

    // A password stored with a key that is gone is neither replaced by the
    // factory password nor overwritten, until the user types a new one.
    void anUnreadablePasswordMustBeEnteredAgain() {
        writeSettings(QStringLiteral("[Network]\r\nPassword=secret\r\n"));
        start();
        // This first exit turns the plain password into an "enc1:" value and creates the key that
        // is removed below.
        destroyWindows();
        const QString storedValue = stored("Network", "Password");
        QVERIFY(storedValue.startsWith(QStringLiteral("enc1:")));
        QVERIFY(QFile::remove(keyPath()));

        start();
        QCOMPARE(Form1->ui->CfgPass->text(), QString());
        QVERIFY(Form1->ui->CfgProtokoll->toPlainText().contains(
            QStringLiteral("The stored password cannot be read with the key file %1")
                .arg(keyPath())));
        destroyWindows();
        // The empty field must not be taken for a new password, or the value would be lost even if
        // the key came back.
        QCOMPARE(stored("Network", "Password"), storedValue);

        start();
        // Real key presses are sent so that the field counts as edited by the user.
        QTest::keyClicks(Form1->ui->CfgPass, QStringLiteral("new"));
        destroyWindows();
        start();
        QCOMPARE(Form1->ui->CfgPass->text(), QStringLiteral("new"));
    }

    void aKeyOthersCanReadIsTightenedAndTold() {
        writeSettings(QStringLiteral("[Network]\r\nPassword=secret\r\n"));
        start();
        destroyWindows();
        // 0x6644 gives the owner read and write, and the group and others read.
        QVERIFY(QFile::setPermissions(keyPath(), QFileDevice::Permissions(0x6644)));
        start();
        QVERIFY(Form1->ui->CfgProtokoll->toPlainText().contains(
            QStringLiteral("tavrel.key was open to other users; it is now for its owner only")));
        QCOMPARE(QFile::permissions(keyPath()) & QFileDevice::Permissions(0x00FF),
                 QFileDevice::Permissions());
        // Tightening the rights must leave the key's content alone, so the password still opens.
        QCOMPARE(Form1->ui->CfgPass->text(), QStringLiteral("secret"));
    }

    void typedValuesAreWrittenAtExit() {
        start();
        QTest::keyClicks(Form1->ui->CfgDreamIP, QStringLiteral("box"));
        // The buttons are stored counting from 0, so the second one gives LanType 1.
        Form1->ui->CfgV2->click();
        QVERIFY(Form1->LanTypeChanged);
        destroyWindows();
        QCOMPARE(stored("Network", "DreamIP"), QStringLiteral("box"));
        QCOMPARE(stored("Network", "LanType"), QStringLiteral("1"));
    }

    void storedLanguageIsSwitchedToAtStart() {
        writeSettings(QStringLiteral("[System]\r\nLanguage=1\r\n"));
        start();
        // The dispatcher counts languages from 1 and the settings from 0, so Language=1 becomes 2.
        QCOMPARE(Form1->siLangDispatcher1->ActiveLanguage(), 2);
        QCOMPARE(Form1->ui->Beenden->text(), QStringLiteral("Exit"));
        Form1->ui->CfgLang->setCurrentIndex(0);
        // Setting the index from code does not emit activated(), which Qt reserves for a choice by
        // the user, so it is sent by hand.
        Q_EMIT Form1->ui->CfgLang->activated(0);
        QCOMPARE(Form1->siLangDispatcher1->ActiveLanguage(), 1);
        QCOMPARE(Form1->ui->Beenden->text(), QStringLiteral("Beenden"));
    }

    void languageOutOfRangeSelectsNothingAndKeepsGerman() {
        writeSettings(QStringLiteral("[System]\r\nLanguage=5\r\n"));
        start();
        // No entry matches 5, so the box has no selection, and that -1 is what the exit stores.
        QCOMPARE(Form1->ui->CfgLang->currentIndex(), -1);
        QCOMPARE(Form1->siLangDispatcher1->ActiveLanguage(), 1);
        destroyWindows();
        QCOMPARE(stored("System", "Language"), QStringLiteral("-1"));
    }

    void savedGeometryKeepsTheMinimumSize() {
        writeSettings(QStringLiteral("[System]\r\nSaveSize=1\r\nLeft=10\r\nTop=20\r\nWidth=500\r\n"
                                     "Height=700\r\n"));
        start();
        // The stored width of 500 is raised to the minimum of 800, while the height of 700 is
        // kept.
        QCOMPARE(Form1->width(), 800);
        QCOMPARE(Form1->height(), 700);
        destroyWindows();
        QCOMPARE(stored("System", "Width"), QStringLiteral("800"));
        QCOMPARE(stored("System", "SaveSize"), QStringLiteral("1"));
    }

    void aStoredFolderThatIsGoneGivesTheHomeFolder() {
        writeSettings(QStringLiteral("[Network]\r\nLastPath=c:\\\r\n"));
        start();
        QCOMPARE(Form1->ui->LocalFTP->Directory(), QDir::homePath());
        destroyWindows();
        QCOMPARE(stored("Network", "LastPath"), QDir::homePath());
    }

    // The double-click writes the translation export, which fails in a
    // folder that cannot hold files. This test's application object has no
    // catch of its own: only the handler's boundary stands between the
    // exception and Qt's event delivery.
    void aThrowingHandlerShowsOneBoxAndTheProgramGoesOn() {
        start();
        QTemporaryDir other;
        const QString notAFolder = other.filePath(QStringLiteral("file"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        m_boxWatch.start(20);
        // Points below a plain file, where no folder can exist, so the export cannot be opened.
        // The old path is put back before any check can leave the test.
        const QString appPath = std::exchange(AppPath, notAFolder + QStringLiteral("/tavrel/"));
        QTest::mouseDClick(Form1->ui->CfgLangLabel, Qt::LeftButton);
        AppPath = appPath;
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(m_boxes.first().contains(QStringLiteral("tavrellang.ini")));

        // With the right folder the same double-click succeeds, which shows that the handler still
        // works, and no second box appears.
        QTest::mouseDClick(Form1->ui->CfgLangLabel, Qt::LeftButton);
        QVERIFY(QFile::exists(AppPath + QStringLiteral("tavrellang.ini")));
        QCOMPARE(m_boxes.size(), 1);
    }

    void exitPanelShowsThePressedLookAndQuits() {
        start();
        bool quitRequested = false;
        connect(qApp, &QCoreApplication::aboutToQuit, this, [&] { quitRequested = true; });
        // exec() blocks, so the click is queued first and delivered once the loop runs.
        QTimer::singleShot(0, Form1, [] { QTest::mouseClick(Form1->ui->Beenden, Qt::LeftButton); });
        QApplication::exec();
        QVERIFY(quitRequested);
        QCOMPARE(Form1->ui->Beenden->frameShadow(), QFrame::Sunken);
        // Quitting the loop leaves the windows alive; the settings are written when they are
        // destroyed.
        destroyWindows();
        QVERIFY(QFile::exists(settingsPath()));
    }
};

// The class is declared in a source file, so its generated moc code has to be included below it.
QTEST_MAIN(LifeCycleTest)
#include "test_shell_lifecycle.moc"
