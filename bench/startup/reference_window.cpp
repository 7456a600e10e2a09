// The reference of the start-up benchmark: a Qt Widgets main window of the
// program's size with what such a window shows at least, a menu bar, a text
// and a status bar, so that the reference loads and lays out a font too.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.menuBar()
        ->addMenu(QStringLiteral("&File"))
        ->addAction(QStringLiteral("&Quit"), &application, &QApplication::quit);
    auto *text = new QLabel(QStringLiteral("The reference window of the start-up benchmark"));
    text->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(text);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(800, 600);
    window.show();
    return application.exec();
}
