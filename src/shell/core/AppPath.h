#pragma once

#include <QString>
#include <QStringList>

// The folder of the program's own files (settings, scripts, key, working
// files): $XDG_CONFIG_HOME/tavrel/, or ~/.config/tavrel/ when that is not set
// to an absolute path. Created on first use, and kept, for its owner only;
// always ends in "/".
QString appConfigFolder();

// The folder's files that hold secrets (tavrel.ini with the protected
// password, tavrel.key) are made readable and writable by their owner only;
// returns the names of those that others could read or write.
QStringList tightenConfigFiles(const QString &folder);
