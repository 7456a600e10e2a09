/*
 * Checks and joins names separately: localFilePath tests nothing, so isPlainFileName has to be
 * asked first.
 */
#include "LocalName.h"

bool isPlainFileName(const QString &name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString localFilePath(const QString &folder, const QString &name) {
    return folder + QLatin1Char('/') + name;
}
