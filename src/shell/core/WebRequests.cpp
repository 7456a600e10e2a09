/*
 * Appends the fixed path of the chosen reload request to the box address; ReloadRecordings leaves
 * the switch and uses the final return.
 */
#include "WebRequests.h"

QString webRequestUrl(const QString &boxAddress, WebRequest request) {
    switch (request) {
    case WebRequest::ReloadSettings:
        return boxAddress + QStringLiteral("/cgi-bin/reloadSettings");
    case WebRequest::ReloadUserBouquets:
        return boxAddress + QStringLiteral("/cgi-bin/reloadUserBouquets");
    case WebRequest::ReloadRecordings:
        break;
    }
    return boxAddress + QStringLiteral("/cgi-bin/reloadRecordings");
}
