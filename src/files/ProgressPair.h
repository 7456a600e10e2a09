#pragma once

// The progress label and bar of the FTP page that is showing: the
// commander's pair on its page, the recordings pair on any other.

#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>

#include "ui_Unit1.h"

struct ProgressPair {
    QLabel *label;
    QProgressBar *bar;
};

inline ProgressPair progressPairShowing(const Ui::TForm1 &ui) {
    if (ui.PageControlFTP->currentWidget() == ui.TabCommander)
        return {ui.FTPInfo, ui.FTPProgress};
    return {ui.RecInfo, ui.RecProgress};
}
