#pragma once

#include <QLockFile>
#include <QString>

// One program per configuration folder: the lock file tavrel.lock in it,
// held for as long as the object lives. A lock left behind by a program that
// ended without letting go (a crash, a kill) names a process that no longer
// runs and is taken over. Age alone never makes a lock stale: the program
// runs for hours.
class ConfigFolderLock {
public:
    explicit ConfigFolderLock(const QString &folder);

    // Another running program holds the folder. A lock that cannot be made
    // at all (a folder that cannot be written) does not count: the program
    // could not change the folder's files either.
    bool heldByAnother() const { return m_heldByAnother; }

private:
    QLockFile m_lock;
    bool m_heldByAnother = false;
};
