// Not a test: the main window's telnet page on a shell session of the test
// server at 127.0.0.1:<port>, logged in by the automatic login, for a
// picture under Xvfb: tavrel_telnet_page_show <port> <password>.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "Entry.h"
#include "MAEditEx.h"
#include "TnEmulVT.h"
#include "Unit1.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    createWindows();
    Form1->show();
    (void)waitForStartUp();
    openPage(2, 0);
    Form1->ui->CfgName->setText(QStringLiteral("root"));
    Form1->ui->CfgPass->setText(QString::fromLocal8Bit(argv[2]));
    TTnEmulVT *telnet = Form1->ui->Telnet1;
    telnet->setHostName(QStringLiteral("127.0.0.1"));
    telnet->setPort(QString::fromLatin1(argv[1]).toInt());
    telnet->Connect();
    QTest::qWait(2500);
    for (const char *command : {"ls -l --color=always\n",
                                "echo 'Gr\xc3\xbc\xc3\x9f"
                                "e aus der Box'\n",
                                "printf '\\033[1;32mok\\033[0m\\n'\n"}) {
        if (Form1->TelnetConnected)
            telnet->SendStr(QByteArray(command));
        QTest::qWait(700);
    }
    QTest::qWait(30000);
    destroyWindows();
    return 0;
}
