#pragma once

// One line of a Unix long-format listing, and the order of the remote list.

#include <QString>
#include <Qt>

// The picture index of a row; it doubles as its kind and first sort key.
enum class RemoteKind { Folder = 0, Link = 2, File = 4 };

struct RemoteEntry {
    QString name;
    RemoteKind kind = RemoteKind::File;
    qint64 size = 0;
    // Owner, group and other digits as one decimal number: 755, 644, 44.
    int permissions = 0;
    // The digit before them: set-user-ID 4, set-group-ID 2, sticky 1.
    int specialBits = 0;
};

// Rows of the remote list keep their kind (the picture index) in this role
// of column 0: below File means folder or link.
constexpr int RemoteKindRole = Qt::UserRole;
// And the name as the box listed it, in wire text (FtpText.h), so that every
// command sends its exact bytes; the column shows its display form.
constexpr int RemoteNameRole = Qt::UserRole + 1;
// The entry's set-user-ID, set-group-ID and sticky bits, which the shown
// digits leave out; a change of permissions keeps them.
constexpr int RemoteSpecialBitsRole = Qt::UserRole + 2;
// A file's size as listed, in bytes.
constexpr int RemoteSizeRole = Qt::UserRole + 3;

// Read at the box's fixed columns; a line that does not fit them (another
// server's layout: other date forms, names that push the size out of its
// column, device nodes) is read by its words. Only the first 511 characters
// of a line are read; a line too short for a column leaves that field empty
// or zero.
RemoteEntry parseListingLine(const QString &line);

// Folders, links, files; each group by name, only A to Z folded together.
int compareRemoteEntries(RemoteKind kind1, const QString &name1, RemoteKind kind2,
                         const QString &name2);
int compareRemoteNames(const QString &name1, const QString &name2);

// The marker file of the active image, in any letter case.
bool isImageInfoName(const QString &name);
