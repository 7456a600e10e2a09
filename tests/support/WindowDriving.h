#pragma once

// The real main window driven and read as a user would, for the tests, show
// programs and benchmarks that link the window library: the end of its
// start-up, a page opened through the navigation bar, the logs, and the rows
// of the remote list by the names they show.

#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include "DCOutBar.h"
#include "LsFileExplorer.h"
#include "Unit1.h"
#include "ui_Unit1.h"

// The start-up sequence ends with the connection check, which leaves its
// mark in the protocol (without a box address, that it is missing).
inline bool waitForStartUp(int milliseconds = 15000) {
    return QTest::qWaitFor([] { return !Form1->ui->CfgProtokoll->toPlainText().isEmpty(); },
                           milliseconds);
}

// Opens the group and clicks the item, as the user does, so that the item is
// drawn sunk.
inline void openPage(int group, int item) {
    TDCOutBar *bar = Form1->ui->OutBar1;
    bar->setCurrentIndex(group);
    TDCOutBarVertListView *items = bar->groupList(group);
    if (!items || item >= items->count())
        return;
    items->setCurrentRow(item);
    Form1->navigation->OutBar1ButtonClick(bar, item, items->item(item)->text());
}

inline Ui::TForm1 &ui() {
    return *Form1->ui;
}

inline QString ftpLog() {
    return ui().MemoFTP->toPlainText();
}

inline QStringList toolsLines() {
    return ui().ToolsMemo->toPlainText().split(QLatin1Char('\n'));
}

// The remote list's row that shows this name, or null.
inline QTreeWidgetItem *row(const QString &name) {
    const auto found = ui().ListFTP->findItems(name, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

inline QStringList remoteNames() {
    QStringList names;
    for (int i = 0; i < ui().ListFTP->topLevelItemCount(); ++i)
        names << ui().ListFTP->topLevelItem(i)->text(0);
    return names;
}

// Exactly these rows selected.
inline void selectRows(const QStringList &names) {
    ui().ListFTP->clearSelection();
    for (const QString &name : names)
        row(name)->setSelected(true);
}

// Exactly these files of the local pane selected, after it read its folder.
inline void selectLocal(const QStringList &names) {
    TLsFilelistView28 *list = ui().LocalFTP;
    list->refresh();
    for (int i = 0; i < list->itemCount(); ++i)
        list->setItemSelected(i, names.contains(list->itemCaption(i)));
}
