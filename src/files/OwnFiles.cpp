#include "OwnFiles.h"

#include "FtpClient.h"

namespace {

// A box that broke the session may not answer at all; the clean-up does
// not hold the window for the limits of a transfer.
constexpr int cleanUpWaitMs = 15000;

bool logInAgain(TFtpClient &ftp) {
    const int idle = ftp.idleTimeoutMs();
    const int reply = ftp.replyTimeLimitMs();
    ftp.setIdleTimeoutMs(cleanUpWaitMs);
    ftp.setReplyTimeLimitMs(cleanUpWaitMs);
    const bool loggedIn = ftp.Connect();
    ftp.setIdleTimeoutMs(idle);
    ftp.setReplyTimeLimitMs(reply);
    return loggedIn;
}

} // namespace

QStringList deleteOwnFiles(TFtpClient &ftp, const QStringList &paths) {
    if (paths.isEmpty())
        return {};
    const bool again = !ftp.connected();
    if (again && !logInAgain(ftp)) {
        if (ftp.connected())
            ftp.Quit();
        return paths;
    }
    QStringList left;
    for (const QString &path : paths) {
        if (!ftpDelete(ftp, path))
            left.append(path);
    }
    if (again)
        ftp.Quit();
    return left;
}
