/*
 * Keeps two forms of a name in each row, the exact remote name as data and its display form as
 * text, and finds rows by selection or position.
 */
#include "RemoteRows.h"

#include <QTreeWidget>

#include "FtpText.h"

QString remoteName(const QTreeWidgetItem *row) {
    return row->data(0, RemoteNameRole).toString();
}

void setRemoteName(QTreeWidgetItem *row, const QString &name) {
    row->setData(0, RemoteNameRole, name);
    row->setText(0, shownName(name));
}

QString shownName(const QString &remoteName) {
    return ftpDisplayText(remoteName);
}

// A row without kind data reads as the kind numbered 0, because toInt gives 0 for an empty value.
RemoteKind remoteKind(const QTreeWidgetItem *row) {
    return RemoteKind(row->data(0, RemoteKindRole).toInt());
}

bool isFileRow(const QTreeWidgetItem *row) {
    return remoteKind(row) == RemoteKind::File;
}

QTreeWidgetItem *firstSelectedRow(const QTreeWidget *list) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->isSelected())
            return list->topLevelItem(i);
    }
    return nullptr;
}

int selectedRowCount(const QTreeWidget *list) {
    int count = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        count += list->topLevelItem(i)->isSelected() ? 1 : 0;
    return count;
}

// An index beyond the end gives null. The exact names are compared, since two different names
// could look alike on display.
QTreeWidgetItem *rowStillAt(const QTreeWidget *list, int index, const QString &name) {
    QTreeWidgetItem *row = list->topLevelItem(index);
    return row && remoteName(row) == name ? row : nullptr;
}
