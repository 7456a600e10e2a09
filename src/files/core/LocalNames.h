#pragma once

// Names from the box's listing become files in a local folder only when they
// name one entry of that folder: nothing is ever written outside it.

#include <QString>

// Not empty, not "." or "..", and no "/" or NUL.
bool isPlainLocalName(const QString &name);

// The path of the name inside the folder, or "" when the name would leave it.
QString localPathInFolder(const QString &folder, const QString &name);
