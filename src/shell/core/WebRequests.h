#pragma once

// The reload requests of the box's web interface, shared by the reload page
// and the movie upload.

#include <QString>

enum class WebRequest { ReloadSettings, ReloadUserBouquets, ReloadRecordings };

// The box address, unchanged, directly followed by the request's path.
QString webRequestUrl(const QString &boxAddress, WebRequest request);
