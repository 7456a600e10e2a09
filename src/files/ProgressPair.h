#pragma once

// The progress label and bar of the FTP page that is showing: the
// commander's pair on its page, the recordings pair on any other.

#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>

// The FTP page control and the progress pairs of its two pages.
struct ProgressWidgets {
    QTabWidget *PageControlFTP;
    QWidget *TabCommander;
    QLabel *FTPInfo;
    QProgressBar *FTPProgress;
    QLabel *RecInfo;
    QProgressBar *RecProgress;
};

struct ProgressPair {
    QLabel *label;
    QProgressBar *bar;
};

inline ProgressPair progressPairShowing(const ProgressWidgets &widgets) {
    if (widgets.PageControlFTP->currentWidget() == widgets.TabCommander)
        return {widgets.FTPInfo, widgets.FTPProgress};
    return {widgets.RecInfo, widgets.RecProgress};
}
