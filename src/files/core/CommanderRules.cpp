/*
 * Decides from plain values which remote actions are offered and how file names are matched,
 * keeping no state.
 */
#include "CommanderRules.h"

PopupFTPState popupFTPState(int selectedCount, RemoteKind firstSelected) {
    const bool fileSelected = selectedCount > 0 && firstSelected == RemoteKind::File;
    // No selection counts as single too, so rename and newFolder stay available while remove does
    // not.
    const bool single = selectedCount < 2;
    PopupFTPState state;
    state.view = fileSelected && single;
    state.edit = state.view;
    state.rename = single;
    state.remove = fileSelected;
    state.attributes = selectedCount == 0 || permissionsChangeable(firstSelected);
    state.newFolder = single;
    return state;
}

bool permissionsChangeable(RemoteKind kind) {
    return kind != RemoteKind::Link;
}

bool isSplitUploadName(const QString &name) {
    // Only the last extension counts: "a.TS" matches, "a.ts.bak" does not.
    const int point = name.lastIndexOf(QLatin1Char('.'));
    return point >= 0 && name.mid(point).toLower() == QLatin1String(".ts");
}

bool sameNameIgnoringCase(const QString &name1, const QString &name2) {
    return name1.toLower() == name2.toLower();
}
