#pragma once

// The real main window driven as a user would, for the show programs and
// benchmarks that link the window library: the end of its start-up, and a
// page opened through the navigation bar.

#include <QTest>

#include "DCOutBar.h"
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
