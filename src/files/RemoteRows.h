#pragma once

// Reading the rows of the remote list: every feature reads a row's name and
// kind through these, and finds the selection in list order. A row's name is
// the box's bytes in wire text (FtpText.h); what the user reads of it, and
// the name its download takes locally, is the display form.

#include <QString>

#include "RemoteEntry.h"

class QTreeWidget;
class QTreeWidgetItem;

// The name FTP commands use for the row's entry: the exact bytes listed.
QString remoteName(const QTreeWidgetItem *row);
// A new row's name, or the entry's after the box renamed it; the row shows
// its display form.
void setRemoteName(QTreeWidgetItem *row, const QString &name);
// A remote name as shown to the user and as the name of a local copy: UTF-8
// names as they are, other bytes read as Latin-1.
QString shownName(const QString &remoteName);

RemoteKind remoteKind(const QTreeWidgetItem *row);
bool isFileRow(const QTreeWidgetItem *row);

// The first selected row in list order, or null.
QTreeWidgetItem *firstSelectedRow(const QTreeWidget *list);
int selectedRowCount(const QTreeWidget *list);

// The row at index if it still holds the named entry: events processed while
// an operation waits for the box may have listed the folder anew.
QTreeWidgetItem *rowStillAt(const QTreeWidget *list, int index, const QString &name);
