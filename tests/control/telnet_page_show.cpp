// Not a test: the main window's telnet page on a shell session of the test
// server at 127.0.0.1:<port>, logged in by the automatic login, for a
// picture under Xvfb: tavrel_telnet_page_show <port> <password>.
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>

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

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    createWindows();
    Form1->show();
    // The start-up sequence ends with the connection check (no box address).
    QElapsedTimer timer;
    timer.start();
    while (Form1->ui->CfgProtokoll->toPlainText().isEmpty() && timer.elapsed() < 15000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);

    TDCOutBar *bar = Form1->ui->OutBar1;
    bar->setCurrentIndex(2);
    if (TDCOutBarVertListView *items = bar->groupList(2)) {
        items->setCurrentRow(0);
        Form1->navigation->OutBar1ButtonClick(bar, 0, items->item(0)->text());
    }
    Form1->ui->CfgName->setText(QStringLiteral("root"));
    Form1->ui->CfgPass->setText(QString::fromLocal8Bit(argv[2]));
    TTnEmulVT *telnet = Form1->ui->Telnet1;
    telnet->setHostName(QStringLiteral("127.0.0.1"));
    telnet->setPort(QString::fromLatin1(argv[1]).toInt());
    telnet->Connect();
    waitFor(2500);
    for (const char *command : {"ls -l --color=always\n",
                                "echo 'Gr\xc3\xbc\xc3\x9f"
                                "e aus der Box'\n",
                                "printf '\\033[1;32mok\\033[0m\\n'\n"}) {
        if (Form1->TelnetConnected)
            telnet->SendStr(QByteArray(command));
        waitFor(700);
    }
    waitFor(30000);
    destroyWindows();
    return 0;
}
