/*
 * Runs the program from start to exit. runTavrel sets up the application object, calls
 * createWindows to fill the global window pointers, enters the message loop, and calls
 * destroyWindows whether the loop ended normally or a standard exception was caught. The
 * application object outlives the windows, which need it until their destructors are done.
 */
#include "Entry.h"

#include <memory>

#include "Application.h"
#include "Attribute.h"
#include "Edit.h"
#include "Editor.h"
#include "FontConfigWarmUp.h"
#include "GetPath.h"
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

int runTavrel(int argc, char **argv) {
    std::unique_ptr<TApplication> application;
    int status = 0;
    try {
        FontConfigWarmUp fontConfig;
        application = std::make_unique<TApplication>(argc, argv);
        fontConfig.wait();
        createWindows();
        Form1->show();
        status = application->exec();
    } catch (const std::exception &error) {
        TApplication::showException(error);
    }
    // Also reached after a caught exception; windows not yet created are null and are skipped.
    destroyWindows();
    return status;
}
