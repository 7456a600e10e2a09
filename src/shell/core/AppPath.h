#pragma once

#include <QString>

// The folder of the program's own files (settings, scripts, key, working
// files): $XDG_CONFIG_HOME/tavrel/, or ~/.config/tavrel/ when that is not set
// to an absolute path. Created on first use for its owner only; always ends
// in "/".
QString appConfigFolder();
