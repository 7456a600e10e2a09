#pragma once

// Reading the rows of the remote list: every feature reads a row's name and
// kind through these, and finds the selection in list order.

#include <QString>

#include "RemoteEntry.h"

class QTreeWidget;
class QTreeWidgetItem;

// The name FTP commands use for the row's entry.
QString remoteName(const QTreeWidgetItem *row);
// After the box renamed the entry.
void setRemoteName(QTreeWidgetItem *row, const QString &name);

RemoteKind remoteKind(const QTreeWidgetItem *row);
bool isFileRow(const QTreeWidgetItem *row);

// The first selected row in list order, or null.
QTreeWidgetItem *firstSelectedRow(const QTreeWidget *list);
int selectedRowCount(const QTreeWidget *list);

// The row at index if it still holds the named entry: events processed while
// an operation waits for the box may have listed the folder anew.
QTreeWidgetItem *rowStillAt(const QTreeWidget *list, int index, const QString &name);
