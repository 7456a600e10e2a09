/*
 * Joins a folder and a checked name; an empty result means refusal and must be tested before use.
 */
#include "LocalNames.h"

bool isPlainLocalName(const QString &name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString localPathInFolder(const QString &folder, const QString &name) {
    if (folder.isEmpty() || !isPlainLocalName(name))
        return QString();
    // Keeps the root folder "/" from giving "//name".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}
