#pragma once

// What the end-to-end tests share: the simulated box's folders, logs and
// switches (its script is TAVREL_BOX_SCRIPT), and the real main window
// started with the box's address and login, up to its sessions.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "Entry.h"
#include "TestHelpers.h"
#include "Unit1.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

namespace boxsession {

constexpr int slow = 20000;

inline QString boxEnv(const char *name) {
    return qEnvironmentVariable(name);
}

// A path of the box's file system, with or without its leading "/".
inline QString boxPath(const QString &path) {
    return QDir::cleanPath(boxEnv("TAVREL_BOX_ROOT") + QLatin1Char('/') + path);
}

// A service's log (ftp, telnet, http).
inline QString boxLog(const QString &service) {
    return QString::fromUtf8(readFile(boxEnv("TAVREL_BOX_STATEDIR") + QLatin1Char('/') + service +
                                      QStringLiteral(".log")));
}

// A command of the box's script for this run's box ("fault", "silent", "http")
// with its arguments; call it from a test function (it compares).
inline void boxCommand(const QString &command, const QStringList &arguments = {}) {
    QCOMPARE(QProcess::execute(QStringLiteral(TAVREL_BOX_SCRIPT),
                               QStringList{command, boxEnv("TAVREL_BOX_STATEDIR")} + arguments),
             0);
}

// Switches the box's FTP faults; an empty text switches them off.
inline void setBoxFaults(const QString &json) {
    boxCommand(QStringLiteral("fault"), json.isEmpty() ? QStringList() : QStringList{json});
}

inline QString settingsPath(const QTemporaryDir &config) {
    return config.path() + QStringLiteral("/tavrel/tavrel.ini");
}

// Points the program at this configuration folder and writes settings there
// that log into the box in direct mode, followed by these lines of the
// Network section (and any sections after them).
inline void writeBoxSettings(const QTemporaryDir &config, const QString &more = QString()) {
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QVERIFY(QDir().mkpath(config.path() + QStringLiteral("/tavrel")));
    QVERIFY(writeFile(settingsPath(config),
                      QStringLiteral("[Network]\nLanType=0\nLogin=root\nPassword=quilnest\n"
                                     "DreamIP=%1\n")
                              .arg(boxEnv("TAVREL_BOX_IP"))
                              .toUtf8() +
                          more.toUtf8()));
}

// Writes settings that log into the box, then creates and shows the windows;
// returns once both sessions are up and the first listing is in. Call it from
// a test function (it verifies).
inline void startWithBox(const QTemporaryDir &config) {
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QVERIFY(QDir().mkpath(config.path() + QStringLiteral("/tavrel")));
    QVERIFY(writeFile(settingsPath(config),
                      QStringLiteral("[Network]\nLogin=root\nPassword=quilnest\nDreamIP=%1\n")
                          .arg(boxEnv("TAVREL_BOX_IP"))
                          .toUtf8()));
    createWindows();
    Form1->show();
    QTRY_VERIFY_WITH_TIMEOUT(Form1->FtpConnected && Form1->TelnetConnected &&
                                 Form1->ui->ListFTP->topLevelItemCount() > 0,
                             slow);
}

} // namespace boxsession
