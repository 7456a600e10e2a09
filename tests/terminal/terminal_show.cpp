// Not a test: shows the terminal on a shell session of the test server at
// 127.0.0.1:<port> for a while, so that a picture of it can be taken
// (run under Xvfb; see the terminal section of the report).
#include <QApplication>
#include <QTimer>

#include "TnEmulVT.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    TTnEmulVT term;
    term.setWindowTitle(QStringLiteral("Telnet terminal"));
    term.resize(term.sizeHint());
    term.move(0, 0);
    term.show();
    term.setHostName(QStringLiteral("127.0.0.1"));
    term.setPort(QString::fromLatin1(argv[1]).toInt());
    const QStringList commands = {
        QStringLiteral("ls -l --color=always\n"),
        QStringLiteral("printf '\\033[1;31mred \\033[32mgreen \\033[34mblue "
                       "\\033[7mreverse\\033[0m \\033[4munderline\\033[0m\\n'\n"),
        QStringLiteral("printf '\\033(0lqqqqqqk\\nx      x\\nmqqqqqqj\\033(B\\n'\n"),
        QStringLiteral("echo 'Gr\u00fc\u00dfe, 10 \u20ac'\n"),
        QStringLiteral("printf '\\033#3Double height\\n\\033#4Double height\\n"
                       "\\033#6Double width \\033[5mblinking\\033[0m\\n'\n"),
        QStringLiteral("pwd; uname -s\n"),
    };
    QObject::connect(&term, &TTnEmulVT::dataAvailable, &term, [&](const char *buffer, int len) {
        const QByteArray chunk = QByteArray(buffer, len).toLower();
        if (chunk.contains("login:"))
            term.SendStr(QByteArray("root\n"), TTnEmulVT::SendOrigin::Internal);
        else if (chunk.contains("password:"))
            term.SendStr(QByteArray(argv[2]) + '\n', TTnEmulVT::SendOrigin::Internal);
    });
    int next = 0;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, &term, [&] {
        if (!term.IsConnected() || next >= commands.size())
            return;
        term.SendStr(commands[next++]);
    });
    typing.start(700);
    term.Connect();
    QTimer::singleShot(20000, &app, &QApplication::quit);
    return app.exec();
}
