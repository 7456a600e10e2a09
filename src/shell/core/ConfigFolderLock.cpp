#include "ConfigFolderLock.h"

#include <QDir>

ConfigFolderLock::ConfigFolderLock(const QString &folder)
    : m_lock(QDir(folder).filePath(QStringLiteral("tavrel.lock"))) {
    m_lock.setStaleLockTime(0);
    m_heldByAnother = !m_lock.tryLock() && m_lock.error() == QLockFile::LockFailedError;
}
