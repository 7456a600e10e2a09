// Opens each page of the main window's groups in turn through the navigation
// bar and saves a picture of the window:
// tavrel_screenshot <output folder> <file name prefix>. The language
// comes from the settings file of the program folder, like at every start.
// With --runs <sample folder>, inside the PC namespace of a started box
// whose address the settings hold, it instead uses the script and tools
// pages as a user would and saves a picture after each run; the sample
// folder holds update.img and the three DreamFlash files.
// Under X the window is captured with ImageMagick's import, which also gets
// the browser's page; without a display it is rendered by Qt.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextStream>

#include "CppWebBrowser.h"
#include "DCOutBar.h"
#include "Entry.h"
#include "MAEditEx.h"
#include "Unit1.h"
#include "WindowPicture.h"
#include "ui_Unit1.h"

namespace {

struct Shot {
    int group;
    int item;
    const char *name;
};

// Every page of the four page groups, and the web group. The browser's history
// items are left out: they only move within the history.
const Shot shots[] = {
    {0, 0, "1-configuration-network"}, {0, 1, "1-configuration-scripts"},
    {1, 0, "2-tools-flash-image"},     {1, 1, "2-tools-dreamflash"},
    {1, 2, "2-tools-reload"},          {2, 0, "3-telnet-mount"},
    {2, 3, "3-telnet-user-scripts"},   {3, 0, "4-ftp-commander"},
    {3, 1, "4-ftp-recordings"},        {4, 0, "5-webbrowser"},
};

void waitFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The start-up sequence ends with the connection check, which leaves its mark
// in the protocol (here: the missing box address).
bool waitForStartUp() {
    QElapsedTimer timer;
    timer.start();
    while (Form1->ui->CfgProtokoll->toPlainText().isEmpty()) {
        if (timer.elapsed() > 15000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Opens the group and clicks the item, as the user does, so the item is
// drawn sunk.
void openPage(const Shot &shot) {
    TDCOutBar *bar = Form1->ui->OutBar1;
    bar->setCurrentIndex(shot.group);
    TDCOutBarVertListView *items = bar->groupList(shot.group);
    if (!items || shot.item >= items->count())
        return;
    items->setCurrentRow(shot.item);
    Form1->navigation->OutBar1ButtonClick(bar, shot.item, items->item(shot.item)->text());
}

bool waitForSessions() {
    QElapsedTimer timer;
    timer.start();
    while (!(Form1->TelnetConnected && Form1->FtpConnected)) {
        if (timer.elapsed() > 20000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    waitFor(1500);
    return true;
}

void openAndSettle(int group, int item) {
    openPage(Shot{group, item, nullptr});
    waitFor(400);
}

// The user adds a line to the first standard script and goes on to the
// telnet page, which leaves the editor and so stores the script; Mount runs
// it for the USB stick. Then an image is flashed and DreamFlash installed
// with the drive mounted.
int captureRuns(const QDir &folder, const QString &prefix, const QDir &samples) {
    Ui::TForm1 &ui = *Form1->ui;
    int failures = 0;
    const auto shoot = [&](const char *name) {
        failures += !saveWindowPicture(
            Form1, folder.filePath(QStringLiteral("%1-%2.png").arg(prefix, name)));
    };
    openAndSettle(0, 1);
    Form1->activateWindow();
    waitFor(300);
    QTest::mouseClick(ui.CfgScript1->viewport(), Qt::LeftButton);
    ui.CfgScript1->moveCursor(QTextCursor::End);
    QTest::keyClicks(ui.CfgScript1, QStringLiteral("ls /media/usb"));
    QTest::keyClick(ui.CfgScript1, Qt::Key_Return);
    waitFor(400);
    shoot("6-scripts-edited");

    openAndSettle(2, 0);
    ui.TN_USB->setChecked(true);
    QTest::mouseClick(ui.RunTN, Qt::LeftButton);
    waitFor(1500);
    shoot("6-telnet-mount-run");

    openAndSettle(1, 0);
    ui.ImgFile->setText(samples.filePath(QStringLiteral("update.img")));
    QTest::mouseClick(ui.RunUpdate, Qt::LeftButton);
    waitFor(600);
    shoot("6-tools-log-flash-image");

    openAndSettle(1, 1);
    ui.DFPath->setText(samples.path());
    ui.DFOPT2->setChecked(true);
    QTest::mouseClick(ui.RunInstDF, Qt::LeftButton);
    waitFor(600);
    shoot("6-tools-log-dreamflash");
    return failures;
}

} // namespace

int main(int argc, char **argv) {
    prepareWebEngineSandbox();
    QApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = QApplication::arguments();
    const bool runs = arguments.size() == 5 && arguments.at(3) == QLatin1String("--runs");
    if (arguments.size() != 3 && !runs) {
        err << "usage: tavrel_screenshot <output folder> <file name prefix> "
               "[--runs <sample folder>]\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    const QString prefix = arguments.at(2);
    if (!QDir().mkpath(folder.path())) {
        err << "cannot create " << folder.path() << "\n";
        return 1;
    }

    createWindows();
    Form1->show();
    if (runs) {
        if (!waitForSessions()) {
            err << "the sessions to the box did not come up\n";
            destroyWindows();
            return 1;
        }
        const int failures = captureRuns(folder, prefix, QDir(arguments.at(4)));
        destroyWindows();
        return failures == 0 ? 0 : 1;
    }
    if (!waitForStartUp()) {
        err << "the main window did not finish starting\n";
        destroyWindows();
        return 1;
    }

    int failures = 0;
    for (const Shot &shot : shots) {
        openPage(shot);
        waitFor(shot.group == 4 ? 3000 : 600);
        const QString file =
            folder.filePath(QStringLiteral("%1-%2.png").arg(prefix, QLatin1String(shot.name)));
        if (!saveWindowPicture(Form1, file)) {
            err << "cannot save " << file << "\n";
            ++failures;
        }
    }
    destroyWindows();
    return failures == 0 ? 0 : 1;
}
