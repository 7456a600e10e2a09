#pragma once

// Rules of the commander's remote pane and upload batch that need no widgets.

#include <QString>

// Which items of the remote list's context menu can be chosen.
struct PopupFTPState {
    bool view = false;
    bool edit = false;
    bool rename = false;
    bool remove = false;
    bool attributes = false;
    bool newFolder = false;
};

// firstSelectedIsFile: whether the first selected row in list order is a
// file. Rows stand folders, links, files, so it is a file only when every
// selected row is one.
PopupFTPState popupFTPState(int selectedCount, bool firstSelectedIsFile);

// Movie files (extension ".ts" in any case) go up through the split upload.
bool isSplitUploadName(const QString &name);

// The upload asks about a remote entry whose name differs only in case.
bool sameNameIgnoringCase(const QString &name1, const QString &name2);
