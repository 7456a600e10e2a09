/*
 * Collects the IPv4 addresses of all interfaces that are up, skipping loopback both by interface
 * and by address.
 */
#include "LocalAddresses.h"

#include <QHostAddress>
#include <QNetworkInterface>

int GetLocalIPs(QStringList *list) {
    QStringList found;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (interface.flags().testFlag(QNetworkInterface::IsLoopBack) ||
            !interface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        const auto entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                found.append(ip.toString());
        }
    }
    // Replaced in one go after the scan, so old entries vanish even when nothing was found; a null
    // list just gets the count.
    if (list)
        *list = found;
    return static_cast<int>(found.size());
}
