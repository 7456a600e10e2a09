#include "Entry.h"

#include <QFileInfo>
#include <QtDebug>
#include <memory>

#include "AppPath.h"
#include "Application.h"
#include "Attribute.h"
#include "ConfigFolderLock.h"
#include "Edit.h"
#include "Editor.h"
#include "FontConfigWarmUp.h"
#include "GetPath.h"
#include "MessageBoxes.h"
#include "Overwrite.h"
#include "Splitting.h"
#include "SucheIP.h"
#include "Unit1.h"
#include "UploadTS.h"

namespace {

// Takes the pointer by reference so the global itself becomes null, which makes a second call
// harmless.
template <typename Window>
void destroyWindow(Window *&window) {
    delete window;
    window = nullptr;
}

// Also on standard error, for a start from a script or a session's autostart
// with nobody to read the box; a termination signal closes the box.
void refuseSecondStart(TApplication &application, const QString &folder) {
    const QString text =
        QStringLiteral("Tavrel is already running with the settings folder %1. This second "
                       "start ends without changing anything.")
            .arg(folder);
    qCritical().noquote() << text;
    QObject::connect(&application, &TApplication::terminationRequested, &application,
                     [] { QApplication::closeAllWindows(); });
    ShowMessageBox(QMessageBox::Warning, text,
                   applicationTitle(QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
                   QMessageBox::Ok);
}

} // namespace

void createWindows() {
    // Must come first, because the other constructors receive Form1.
    Form1 = new TForm1;
    SucheIPDlg = new TSucheIPDlg(Form1);
    EditDlg = new TEditDlg(Form1);
    GetPathDlg = new TGetPathDlg(Form1);
    OverwriteDlg = new TOverwriteDlg(Form1);
    EditorFrm = new TEditorFrm(Form1);
    AttributeDlg = new TAttributeDlg(Form1);
    SplittingDlg = new TSplittingDlg(Form1);
    UploadTSDlg = new TUploadTSDlg(Form1);
}

// The dialogs go first, so the main window's destroy handler runs after them
// while its own components still exist.
void destroyWindows() {
    destroyWindow(UploadTSDlg);
    destroyWindow(SplittingDlg);
    destroyWindow(AttributeDlg);
    destroyWindow(EditorFrm);
    destroyWindow(OverwriteDlg);
    destroyWindow(GetPathDlg);
    destroyWindow(EditDlg);
    destroyWindow(SucheIPDlg);
    destroyWindow(Form1);
}

// The folder is claimed before anything in it is read or written, and held
// until the windows are gone, so the settings written at exit are this
// program's alone.
int runTavrel(int argc, char **argv) {
    std::unique_ptr<TApplication> application;
    std::unique_ptr<ConfigFolderLock> folderLock;
    int status = 0;
    try {
        FontConfigWarmUp fontConfig;
        application = std::make_unique<TApplication>(argc, argv);
        const QString folder = appConfigFolder();
        folderLock = std::make_unique<ConfigFolderLock>(folder);
        if (folderLock->heldByAnother()) {
            refuseSecondStart(*application, folder);
            return 1;
        }
        fontConfig.wait();
        createWindows();
        Form1->show();
        status = application->exec();
    } catch (const std::exception &error) {
        TApplication::showException(error);
    }
    destroyWindows();
    return status;
}
