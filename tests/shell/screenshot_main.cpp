// Opens each group of the main window in turn and saves a picture of the
// window: tavrel_screenshot <output folder> <file name prefix>. The language
// comes from the settings file of the program folder, like at every start.
// Under X the window is captured with ImageMagick's import, which also gets
// the browser's page; without a display it is rendered by Qt.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include "CppWebBrowser.h"
#include "DCOutBar.h"
#include "Entry.h"
#include "Unit1.h"
#include "ui_Unit1.h"

namespace {

const char *const groupNames[] = {"configuration", "tools", "telnet", "ftp", "webbrowser"};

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

bool capture(const QString &file) {
    if (!qEnvironmentVariableIsEmpty("DISPLAY") &&
        !QStandardPaths::findExecutable("import").isEmpty()) {
        const QStringList arguments{"-window", QString::number(Form1->winId()), file};
        return QProcess::execute(QStringLiteral("import"), arguments) == 0;
    }
    return Form1->grab().save(file);
}

void openGroup(int group) {
    Form1->ui->OutBar1->setCurrentIndex(group);
    if (TDCOutBarVertListView *items = Form1->ui->OutBar1->groupList(group))
        items->setCurrentRow(0);
    // The Telnet group shows its instructions only after an item's click.
    if (group == 2)
        Form1->OutBar1ButtonClick(nullptr, 0, QStringLiteral("Mount"));
}

} // namespace

int main(int argc, char **argv) {
    prepareWebEngineSandbox();
    QApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        err << "usage: tavrel_screenshot <output folder> <file name prefix>\n";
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
    if (!waitForStartUp()) {
        err << "the main window did not finish starting\n";
        destroyWindows();
        return 1;
    }

    int failures = 0;
    for (int group = 0; group < 5; ++group) {
        openGroup(group);
        waitFor(group == 4 ? 3000 : 600);
        const QString file = folder.filePath(
            QStringLiteral("%1-%2-%3.png").arg(prefix).arg(group + 1).arg(groupNames[group]));
        if (!capture(file)) {
            err << "cannot save " << file << "\n";
            ++failures;
        }
    }
    destroyWindows();
    return failures == 0 ? 0 : 1;
}
