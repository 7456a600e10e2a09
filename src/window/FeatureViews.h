/*
 * Hands the features of the main window the controls they work on: TForm1 calls these functions
 * while it creates the features and passes each result straight into a feature's constructor. The
 * form must have been through setupUi first, because that call fills in the layout's widget
 * pointers. The views are returned by value, so the window has no view objects of its own to look
 * after.
 */
#pragma once

// The controls of the main window's layout that each feature is given.

#include "Commander.h"
#include "DreamFlashInstall.h"
#include "FlashUpdate.h"
#include "FtpSession.h"
#include "ImageInfo.h"
#include "MovieUpload.h"
#include "Navigation.h"
#include "NetworkPage.h"
#include "Recordings.h"
#include "RemoteEditing.h"
#include "RemoteListing.h"
#include "ScriptEditor.h"
#include "ScriptRunners.h"
#include "SettingsControls.h"
#include "TelnetTerminal.h"
#include "Transfers.h"
#include "WebReload.h"

class QWidget;
class TOpenDialog;

namespace Ui {
class TForm1;
}

SettingsView settingsView(QWidget *window, const Ui::TForm1 &ui);
NavigationView navigationView(QWidget *window, const Ui::TForm1 &ui);
TransfersView transfersView(const Ui::TForm1 &ui);
ImageInfoView imageInfoView(const Ui::TForm1 &ui);
RemoteListingView remoteListingView(const Ui::TForm1 &ui);
FtpSessionView ftpSessionView(const Ui::TForm1 &ui);
TelnetTerminalView telnetTerminalView(const Ui::TForm1 &ui);
NetworkPageView networkPageView(const Ui::TForm1 &ui);
ScriptEditorView scriptEditorView(const Ui::TForm1 &ui);
ScriptRunnersView scriptRunnersView(const Ui::TForm1 &ui);
// The image dialog is a separate argument because the window creates it itself, after setupUi, so
// it is not part of the layout.
FlashUpdateView flashUpdateView(const Ui::TForm1 &ui, TOpenDialog *OpenDialogImg);
DreamFlashInstallView dreamFlashInstallView(const Ui::TForm1 &ui);
CommanderView commanderView(const Ui::TForm1 &ui);
RemoteEditingView remoteEditingView(const Ui::TForm1 &ui);
WebReloadView webReloadView(const Ui::TForm1 &ui);
RecordingsView recordingsView(const Ui::TForm1 &ui);
MovieUploadView movieUploadView(const Ui::TForm1 &ui);
