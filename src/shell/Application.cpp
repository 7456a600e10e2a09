/*
 * Sets up Qt's own translations and the termination signals, then turns exceptions that escape
 * event delivery into an error box. notify catches them around each delivery, and the static
 * showException can also be called without an application object.
 */
#include "Application.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>

#include "MessageBoxes.h"
#include "TerminationSignals.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {
    // Standard buttons (OK, Yes, No) speak the desktop's language.
    auto *qtTexts = new QTranslator(this);
    // For a de_DE desktop the lookup tries qtbase_de_DE, then shorter names such as qtbase_de.
    if (qtTexts->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
    else
        delete qtTexts;
    connect(new TerminationSignals(this), &TerminationSignals::requested, this,
            &TApplication::terminationRequested);
}

bool TApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showException(error);
    }
    // After an exception the event counts as not handled.
    return false;
}

void TApplication::showException(const std::exception &error) {
    if (dynamic_cast<const EAbort *>(&error))
        return;
    const QString text = errorBoxText(QString::fromLocal8Bit(error.what()));
    // Without a QApplication no widget can be shown, so the text goes to the log.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qCritical().noquote() << text;
        return;
    }
    const QString caption =
        applicationTitle(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // The box also takes away the hourglass of an operation that failed half-way.
    ShowMessageBox(QMessageBox::Critical, text, caption, QMessageBox::Ok);
}
