// Not a test: opens the search dialog from the network page as a user does,
// runs a sweep (or a trace route) in it and saves a picture of the dialog:
//     tavrel_search_screenshot <output.png> sweep
//     tavrel_search_screenshot <output.png> trace <host> [<question.png>]
// Meant for the simulated network of tests/box (scripts/screenshot-search
// runs it there under Xvfb); the language comes from the settings file.

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include "CppWebBrowser.h"
#include "Edit.h"
#include "Entry.h"
#include "SucheIP.h"
#include "Unit1.h"
#include "WindowDriving.h"
#include "WindowPicture.h"
#include "ui_Unit1.h"

namespace {

// Answers the trace route's question with the host, after a picture of it.
void answerQuestion(const QString &host, const QString &picture, bool *saved) {
    if (!QTest::qWaitFor([] { return EditDlg->isVisible(); }, 5000))
        return;
    QTest::keyClicks(EditDlg->Edit1, host);
    QTest::qWait(300);
    *saved = picture.isEmpty() || saveWindowPicture(EditDlg, picture);
    QTest::mouseClick(EditDlg->OKBtn, Qt::LeftButton);
}

} // namespace

int main(int argc, char **argv) {
    prepareWebEngineSandbox();
    QApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = QApplication::arguments();
    const bool trace = arguments.size() >= 4 && arguments.at(2) == QLatin1String("trace");
    if (!(arguments.size() == 3 && arguments.at(2) == QLatin1String("sweep")) && !trace) {
        err << "usage: tavrel_search_screenshot <output.png> sweep\n"
               "       tavrel_search_screenshot <output.png> trace <host> [<question.png>]\n";
        return 2;
    }
    // The sweep goes to the PC's own network: only ever the simulated one.
    if (qEnvironmentVariableIsEmpty("TAVREL_BOX_PC_NS")) {
        err << "tavrel_search_screenshot: run it in the simulated network "
               "(scripts/screenshot-search, as root)\n";
        return 2;
    }
    const QString output = arguments.at(1);

    createWindows();
    Form1->show();
    if (!waitForStartUp()) {
        err << "the main window did not finish starting\n";
        destroyWindows();
        return 1;
    }

    bool saved = false;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitFor([] { return SucheIPDlg->isVisible(); }, 5000))
            return;
        QTest::qWait(300);
        if (trace) {
            QTest::mouseDClick(SucheIPDlg->Label3, Qt::LeftButton);
            QTimer::singleShot(
                0, [&] { answerQuestion(arguments.at(3), arguments.value(4), &saved); });
            QTest::mouseDClick(SucheIPDlg->EasterEgg, Qt::LeftButton);
        } else {
            QTest::mouseClick(SucheIPDlg->Start, Qt::LeftButton);
        }
        QTest::qWait(500);
        saved = saveWindowPicture(SucheIPDlg, output) && (saved || !trace);
        QTest::mouseClick(SucheIPDlg->CancelBtn, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->ui->CfgSucheDream, Qt::LeftButton);
    destroyWindows();
    if (!saved)
        err << "cannot save " << output << "\n";
    return saved ? 0 : 1;
}
