#pragma once

#include <QStringList>

// Clears the list (when given), fills it with the PC's IPv4 addresses in
// dotted form, loopback left out, and returns their number; 0 on failure.
int GetLocalIPs(QStringList *list);
