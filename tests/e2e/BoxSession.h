#pragma once

// What the end-to-end tests share: the simulated box's folders and logs, and
// the real main window started with the box's address and login, up to its
// sessions.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "Entry.h"
#include "Unit1.h"
#include "ui_Unit1.h"

namespace boxsession {

constexpr int slow = 20000;

inline QString boxEnv(const char *name) {
    return qEnvironmentVariable(name);
}

inline QString boxPath(const QString &name) {
    return QDir(boxEnv("TAVREL_BOX_ROOT")).filePath(name);
}

inline bool writeFile(const QString &path, const QByteArray &data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A service's log (ftp, telnet, http).
inline QString boxLog(const QString &service) {
    return QString::fromUtf8(readFile(boxEnv("TAVREL_BOX_STATEDIR") + QLatin1Char('/') + service +
                                      QStringLiteral(".log")));
}

inline QString settingsPath(const QTemporaryDir &config) {
    return config.path() + QStringLiteral("/tavrel/tavrel.ini");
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
