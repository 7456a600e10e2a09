#include "AppPath.h"

#include <QDir>

QString appConfigFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Relative values are invalid for the variable and are ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = QDir::cleanPath(base + QStringLiteral("/tavrel")) + QLatin1Char('/');

    QDir dir;
    if (!dir.exists(folder) && dir.mkpath(base))
        // Holds the settings and the password key: for its owner only. A
        // folder that cannot be made shows when the first file is written.
        dir.mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}
