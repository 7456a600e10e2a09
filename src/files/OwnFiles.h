#pragma once

// The clean-up after a broken upload: what the operation itself wrote onto
// the box goes again, and nothing else.

#include <QStringList>

class TFtpClient;

// Deletes these box files, named by absolute path. When the session broke
// meanwhile, it logs in again with the session's settings for the deletes
// and ends that session afterwards, so that the program shows the session
// closed, as it was. Returns the files that are still on the box, or may be.
QStringList deleteOwnFiles(TFtpClient &ftp, const QStringList &paths);
