#include "Application.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <QtDebug>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {
    // Standard buttons (OK, Yes, No) speak the desktop's language.
    auto *qtTexts = new QTranslator(this);
    if (qtTexts->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
    else
        delete qtTexts;
}

bool TApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showException(error);
    }
    return false;
}

void TApplication::showException(const std::exception &error) {
    if (dynamic_cast<const EAbort *>(&error))
        return;
    const QString text = errorBoxText(QString::fromLocal8Bit(error.what()));
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qCritical().noquote() << text;
        return;
    }
    // An operation that failed half-way leaves no hourglass behind.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    const QString caption =
        applicationTitle(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
