#pragma once

// Rules of the commander's remote pane and upload batch that need no widgets.

#include <QString>

#include "RemoteEntry.h"

// Which items of the remote list's context menu can be chosen.
struct PopupFTPState {
    bool view = false;
    bool edit = false;
    bool rename = false;
    bool remove = false;
    bool attributes = false;
    bool newFolder = false;
};

// firstSelected: the kind of the first selected row in list order (read
// only when a row is selected). Rows stand folders, links, files, so it is a
// file only when every selected row is one.
PopupFTPState popupFTPState(int selectedCount, RemoteKind firstSelected);

// A link's own mode is no mode of the entry it leads to, and a change would
// reach that entry: the permissions of a link row are not changed.
bool permissionsChangeable(RemoteKind kind);

// Movie files (extension ".ts" in any case) go up through the split upload.
bool isSplitUploadName(const QString &name);

// The upload asks about a remote entry whose name differs only in case.
bool sameNameIgnoringCase(const QString &name1, const QString &name2);
