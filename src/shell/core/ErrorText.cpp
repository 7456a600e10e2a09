/*
 * Builds the error box's caption and text by plain string rules; an empty input comes back empty.
 */
#include "ErrorText.h"

QString applicationTitle(const QString &executableFileName) {
    const QString name = executableFileName.section('.', 0, 0);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString errorBoxText(const QString &message) {
    if (!message.isEmpty() && message.back().unicode() > '.')
        return message + '.';
    return message;
}
