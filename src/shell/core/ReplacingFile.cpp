/*
 * Gives a download an all-or-nothing write: open creates a randomly named file beside the target,
 * the inherited QFile calls fill it, and commit renames it over the target. m_created marks that a
 * partial file exists which this object must remove; discard, reached from a failed commit and
 * from the destructor, acts only while it is set.
 */
#include "ReplacingFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const int nameAttempts = 100;

// The random part is eight zero-padded hex digits, so 0x2a makes film.ts into
// film.ts.part-0000002a. Staying in the target's folder lets commit rename instead of copy.
QString besideName(const QString &target) {
    return QStringLiteral("%1.part-%2")
        .arg(target)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

} // namespace

ReplacingFile::ReplacingFile(const QString &target) : m_target(target) {}

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::open(OpenMode mode) {
    // ReadWrite contains the ReadOnly bit, so it is refused too.
    if (m_created || (mode & ReadOnly)) {
        setErrorString(QStringLiteral("A download file is opened once, for writing"));
        return false;
    }
    // NewOnly never takes over an existing file, and creates with the
    // user's umask as any new file.
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        setFileName(besideName(m_target));
        if (QFile::open(mode | WriteOnly | NewOnly)) {
            m_created = true;
            return true;
        }
        // A name that exists was a collision and gets another try; otherwise creation itself
        // failed, and QFile's own error text stays for the caller.
        if (!QFileInfo::exists(fileName()))
            return false;
    }
    return false;
}

bool ReplacingFile::commit() {
    if (!m_created || !isOpen()) {
        setErrorString(QStringLiteral("The download file is not open"));
        return false;
    }
    const bool written = flush() && error() == NoError;
    // Saved first because close resets the error text.
    const QString reason = errorString();
    close();
    if (!written) {
        discard();
        setErrorString(reason);
        return false;
    }
    // For a link, permissions() would describe the file it points to, so links are left out.
    const QFileInfo existing(m_target);
    if (existing.exists() && !existing.isSymLink())
        setPermissions(existing.permissions());
    if (std::rename(QFile::encodeName(fileName()).constData(),
                    QFile::encodeName(m_target).constData()) != 0) {
        // Read errno before discard, whose own file calls may overwrite it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        discard();
        setErrorString(QStringLiteral("Cannot put the file in place as %1: %2").arg(m_target, why));
        return false;
    }
    m_created = false;
    return true;
}

void ReplacingFile::discard() {
    if (!m_created)
        return;
    close();
    QFile::remove(fileName());
    m_created = false;
}
