#pragma once

#include <QString>

// The FTP log shows every line as it came, except the echo of the PASS
// command: its argument becomes a fixed run of asterisks.
QString maskedFtpLogLine(const QString &line);
