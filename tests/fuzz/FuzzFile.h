#pragma once

// The fuzz targets' files: one per target, written anew for every input.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

// The file named name, holding content, in a folder of the process's own.
// Every rewrite of a store is synced to disc; in memory that costs little.
inline QString fuzzFile(const QString &name, const QByteArray &content) {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/tavrel-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/tavrel-fuzz-XXXXXX"));
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        std::abort();
    return path;
}
