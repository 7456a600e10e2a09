// Opens each page of the main window's groups in turn through the navigation
// bar and saves a picture of the window, then the commander's context menu,
// its overwrite and permissions dialogs and the editor over sample rows:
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
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "Attribute.h"
#include "CppWebBrowser.h"
#include "DCOutBar.h"
#include "Editor.h"
#include "Entry.h"
#include "MAEditEx.h"
#include "Overwrite.h"
#include "TestHelpers.h"
#include "Unit1.h"
#include "WindowDriving.h"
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

// The main window with what lies over it (a menu, a dialog), as the screen shows it.
bool captureScreenArea(const QString &file) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") ||
        QStandardPaths::findExecutable("import").isEmpty())
        return saveWindowPicture(Form1, file);
    const QRect area = Form1->frameGeometry();
    const QStringList arguments{"-window",
                                "root",
                                "-crop",
                                QStringLiteral("%1x%2+%3+%4")
                                    .arg(area.width())
                                    .arg(area.height())
                                    .arg(area.x())
                                    .arg(area.y()),
                                "+repage",
                                file};
    return QProcess::execute(QStringLiteral("import"), arguments) == 0;
}

// Shows a dialog modally, as the program does, and saves its picture once it
// has been drawn.
bool captureModal(QDialog *dialog, const std::function<int()> &showModal,
                  const std::function<bool()> &save) {
    bool saved = false;
    QTimer::singleShot(800, dialog, [&] {
        saved = save();
        dialog->close();
    });
    showModal();
    return saved;
}

// The commander with rows of a box's folder, its context menu, the
// overwrite question, the permissions dialog and the editor.
int commanderShots(const QDir &folder, const QString &prefix) {
    const auto path = [&](const char *name) {
        return folder.filePath(QStringLiteral("%1-%2.png").arg(prefix, QLatin1String(name)));
    };
    const char *lines[] = {
        "drwxr-xr-x    2 root     root            0 Jan  1 20:15 hdd",
        "lrwxrwxrwx    1 root     root            8 Jan  1 20:15 var -> /mnt/var",
        "-rwxr-xr-x    1 root     root          412 Jan  1 20:15 start.sh",
        "-rw-r--r--    1 root     root         1834 Jan  1 20:15 settings",
        "-rw-r--r--    1 root     root           96 Jan  1 20:15 image.info",
    };
    for (const char *line : lines)
        Form1->remoteListing->Ftp1DisplayFile(nullptr, QString::fromLatin1(line));
    QTreeWidget *list = Form1->ui->ListFTP;
    list->setEnabled(true);
    QTreeWidgetItem *script = list->findItems(QStringLiteral("start.sh"), Qt::MatchExactly).first();
    script->setSelected(true);
    int failures = 0;

    QMenu *menu = Form1->commander->PopupFTP;
    menu->popup(list->viewport()->mapToGlobal(list->visualItemRect(script).center()));
    QTest::qWait(600);
    failures += captureScreenArea(path("4-ftp-commander-menu")) ? 0 : 1;
    menu->close();

    OverwriteDlg->Datei->setText(QStringLiteral("start.sh"));
    OverwriteDlg->DeleteMode = false;
    failures += captureModal(
                    OverwriteDlg, [] { return OverwriteDlg->ShowModal(); },
                    [&] { return captureScreenArea(path("4-ftp-overwrite")); })
                    ? 0
                    : 1;

    AttributeDlg->OctalMode = QStringLiteral("755");
    failures += captureModal(
                    AttributeDlg, [] { return AttributeDlg->ShowModal(); },
                    [&] { return captureScreenArea(path("4-ftp-permissions")); })
                    ? 0
                    : 1;

    QTemporaryDir work;
    const QString copy = work.filePath(QStringLiteral("start.sh"));
    if (!writeFile(copy, "#!/bin/sh\n# Starts the box's services after a new image.\n"
                         "mount -o remount,rw /\nfor service in /var/etc/init.d/S*; do\n"
                         "    \"$service\" start\ndone\n"))
        return failures + 1;
    EditorFrm->FileTitle = QStringLiteral("start.sh");
    EditorFrm->LocalFile = copy;
    EditorFrm->ViewOnly = false;
    failures += captureModal(
                    EditorFrm, [] { return EditorFrm->ShowModal(); },
                    [&] { return saveWindowPicture(EditorFrm, path("4-ftp-editor")); })
                    ? 0
                    : 1;
    return failures;
}

bool waitForSessions() {
    if (!QTest::qWaitFor([] { return Form1->TelnetConnected && Form1->FtpConnected; }, 20000))
        return false;
    QTest::qWait(1500);
    return true;
}

void openAndSettle(int group, int item) {
    openPage(group, item);
    QTest::qWait(400);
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
    QTest::qWait(300);
    QTest::mouseClick(ui.CfgScript1->viewport(), Qt::LeftButton);
    ui.CfgScript1->moveCursor(QTextCursor::End);
    QTest::keyClicks(ui.CfgScript1, QStringLiteral("ls /media/usb"));
    QTest::keyClick(ui.CfgScript1, Qt::Key_Return);
    QTest::qWait(400);
    shoot("6-scripts-edited");

    openAndSettle(2, 0);
    ui.TN_USB->setChecked(true);
    QTest::mouseClick(ui.RunTN, Qt::LeftButton);
    QTest::qWait(1500);
    shoot("6-telnet-mount-run");

    openAndSettle(1, 0);
    ui.ImgFile->setText(samples.filePath(QStringLiteral("update.img")));
    QTest::mouseClick(ui.RunUpdate, Qt::LeftButton);
    QTest::qWait(600);
    shoot("6-tools-log-flash-image");

    openAndSettle(1, 1);
    ui.DFPath->setText(samples.path());
    ui.DFOPT2->setChecked(true);
    QTest::mouseClick(ui.RunInstDF, Qt::LeftButton);
    QTest::qWait(600);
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
        openPage(shot.group, shot.item);
        QTest::qWait(shot.group == 4 ? 3000 : 600);
        const QString file =
            folder.filePath(QStringLiteral("%1-%2.png").arg(prefix, QLatin1String(shot.name)));
        if (!saveWindowPicture(Form1, file)) {
            err << "cannot save " << file << "\n";
            ++failures;
        }
    }
    openPage(3, 0);
    failures += commanderShots(folder, prefix);
    destroyWindows();
    return failures == 0 ? 0 : 1;
}
