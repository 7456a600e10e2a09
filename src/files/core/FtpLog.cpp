/*
 * Hides the argument of an echoed PASS command, its length included.
 */
#include "FtpLog.h"

QString maskedFtpLogLine(const QString &line) {
    static const QString passEcho = QStringLiteral("> PASS");
    if (!line.startsWith(passEcho, Qt::CaseInsensitive))
        return line;
    // A longer word such as "> PASSX" is another command.
    if (line.size() > passEcho.size() && line.at(passEcho.size()) != QLatin1Char(' '))
        return line;
    return line.left(passEcho.size()) + QStringLiteral(" ********");
}
