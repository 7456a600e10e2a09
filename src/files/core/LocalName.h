#pragma once

// Local files named after what the box reports: a name taken from a list
// entry or a remote path must stay inside the folder the user chose.

#include <QString>

// A name that is one entry of a folder: not empty, not "." or "..", without
// "/" and without NUL.
bool isPlainFileName(const QString &name);

// folder + "/" + name.
QString localFilePath(const QString &folder, const QString &name);
