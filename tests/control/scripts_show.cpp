// Not a test: runs the scripts and the tools pages on the simulated box as a
// user would, and saves a picture after each run. Inside the PC namespace of
// a started box (tests/box/with-box), under X:
//     tavrel_scripts_show <output folder> <file name prefix> <sample folder>
// The settings and scripts files of the program folder are the caller's;
// the sample folder holds update.img and the three DreamFlash files.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextStream>

#include "CppWebBrowser.h"
#include "DCOutBar.h"
#include "Entry.h"
#include "MAEditEx.h"
#include "TnEmulVT.h"
#include "Unit1.h"
#include "ui_Unit1.h"

namespace {

void waitFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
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

// Opens the group and clicks the item, as the user does.
void openPage(int group, int item) {
    TDCOutBar *bar = Form1->ui->OutBar1;
    bar->setCurrentIndex(group);
    TDCOutBarVertListView *items = bar->groupList(group);
    items->setCurrentRow(item);
    Form1->navigation->OutBar1ButtonClick(bar, item, items->item(item)->text());
    waitFor(400);
}

bool capture(const QDir &folder, const QString &prefix, const char *name) {
    const QString file = folder.filePath(QStringLiteral("%1-%2.png").arg(prefix, name));
    const QStringList arguments{"-window", QString::number(Form1->winId()), file};
    return QProcess::execute(QStringLiteral("import"), arguments) == 0;
}

// The user adds a line to the first standard script; going to another page
// leaves the editor, which stores it.
void editScript() {
    openPage(0, 1);
    Ui::TForm1 &ui = *Form1->ui;
    Form1->activateWindow();
    waitFor(300);
    QTest::mouseClick(ui.CfgScript1->viewport(), Qt::LeftButton);
    ui.CfgScript1->moveCursor(QTextCursor::End);
    QTest::keyClicks(ui.CfgScript1, QStringLiteral("ls /media/usb"));
    QTest::keyClick(ui.CfgScript1, Qt::Key_Return);
    waitFor(400);
}

void runMount() {
    openPage(2, 0);
    Ui::TForm1 &ui = *Form1->ui;
    ui.TN_USB->setChecked(true);
    QTest::mouseClick(ui.RunTN, Qt::LeftButton);
    waitFor(1500);
}

void flashImage(const QDir &samples) {
    openPage(1, 0);
    Ui::TForm1 &ui = *Form1->ui;
    ui.ImgFile->setText(samples.filePath(QStringLiteral("update.img")));
    QTest::mouseClick(ui.RunUpdate, Qt::LeftButton);
    waitFor(600);
}

void installDreamFlash(const QDir &samples) {
    openPage(1, 1);
    Ui::TForm1 &ui = *Form1->ui;
    ui.DFPath->setText(samples.path());
    ui.DFOPT2->setChecked(true);
    QTest::mouseClick(ui.RunInstDF, Qt::LeftButton);
    waitFor(600);
}

} // namespace

int main(int argc, char **argv) {
    prepareWebEngineSandbox();
    QApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4) {
        err << "usage: tavrel_scripts_show <output folder> <file name prefix> <sample folder>\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    const QString prefix = arguments.at(2);
    const QDir samples(arguments.at(3));

    createWindows();
    Form1->show();
    if (!waitForSessions()) {
        err << "the sessions to the box did not come up\n";
        destroyWindows();
        return 1;
    }
    int failures = 0;
    editScript();
    failures += !capture(folder, prefix, "6-scripts-edited");
    runMount();
    failures += !capture(folder, prefix, "6-telnet-mount-run");
    flashImage(samples);
    failures += !capture(folder, prefix, "6-tools-log-flash-image");
    installDreamFlash(samples);
    failures += !capture(folder, prefix, "6-tools-log-dreamflash");
    destroyWindows();
    return failures == 0 ? 0 : 1;
}
