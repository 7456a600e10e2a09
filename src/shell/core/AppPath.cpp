#include "AppPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString appConfigFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Relative values are invalid for the variable and are ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = QDir::cleanPath(base + QStringLiteral("/tavrel")) + QLatin1Char('/');

    // Holds the settings and the password key: for its owner only, also when
    // it was made wider before. A folder that cannot be made shows when the
    // first file is written.
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QDir dir;
    if (!dir.exists(folder) && dir.mkpath(base))
        dir.mkdir(folder, ownerOnly);
    else if (QFileInfo(folder).isDir())
        QFile::setPermissions(folder, ownerOnly);
    return folder;
}

QStringList tightenConfigFiles(const QString &folder) {
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    QStringList tightened;
    for (const QString name : {QStringLiteral("tavrel.ini"), QStringLiteral("tavrel.key")}) {
        const QString path = QDir(folder).filePath(name);
        const QFileInfo info(path);
        if (!info.isFile() || !(info.permissions() & others))
            continue;
        if (QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            tightened << name;
    }
    return tightened;
}
