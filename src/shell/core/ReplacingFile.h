#pragma once

// A download's local file: written under a name of its own beside its
// target, and put in the target's place by commit only when it is whole.
// Until then the target stays as it was, and a file destroyed without a
// commit takes its partial copy with it. A link at the target is replaced,
// never written through, so nothing lands outside the target's folder.
//
// Unlike a save that must survive a power cut, commit does not wait for the
// disc: a recording of several GiB would hold the window for as long as the
// disc needs to write it, and the box still holds its own copy.

#include <QFile>
#include <QString>

class ReplacingFile : public QFile {
public:
    explicit ReplacingFile(const QString &target);
    ~ReplacingFile() override;

    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Creates the file beside the target; write only.
    bool open(OpenMode mode) override;
    // Closes the file and puts it in the target's place, with the
    // permissions an existing target had; false, with the reason in
    // errorString, when a write or the move failed (the file is then gone).
    bool commit();

    QString target() const { return m_target; }

private:
    void discard();

    QString m_target;
    bool m_created = false;
};
