#pragma once

// Local files named after what the box reports (a listed name, a list entry,
// a part's path): nothing is ever written outside the folder the user chose.

#include <QString>

// One entry of a folder: not empty, not "." or "..", and no "/" or NUL.
bool isPlainLocalName(const QString &name);

// The path of the name inside the folder, or "" when the folder is not
// given or the name would leave it.
QString localPathInFolder(const QString &folder, const QString &name);
