/*
 * Hands each feature the main form's widgets it works with, as a small struct of pointers, so that
 * a feature need not know the whole form. Each builder starts from an empty struct, copies
 * pointers out of the generated Ui::TForm1 and returns the struct by value. No widget is created
 * or owned here: many pointers go into several views, which then act on the same widget. The
 * form's setupUi must have run before a builder is called, since the pointers are copied at that
 * moment, and a view must not be used once the form is gone.
 */
#include "FeatureViews.h"

#include "ui_Unit1.h"

namespace {

// Fills the part that TransfersView, FtpSessionView and CommanderView have in common, through a
// reference to their shared ProgressWidgets portion; the caller's other fields stay as they are. A
// pointer added to ProgressWidgets needs its line only here to reach all three.
void setProgressWidgets(ProgressWidgets &widgets, const Ui::TForm1 &ui) {
    widgets.PageControlFTP = ui.PageControlFTP;
    widgets.TabCommander = ui.TabCommander;
    widgets.FTPInfo = ui.FTPInfo;
    widgets.FTPProgress = ui.FTPProgress;
    widgets.RecInfo = ui.RecInfo;
    widgets.RecProgress = ui.RecProgress;
}

} // namespace

// The window comes as a separate argument because the generated Ui class holds pointers to the
// form's children, not to the form itself.
SettingsView settingsView(QWidget *window, const Ui::TForm1 &ui) {
    // The braces zero the struct, so a pointer field that gets no line below is null instead of
    // indeterminate. The other builders rely on the same start.
    SettingsView view{};
    view.window = window;
    view.CfgV1 = ui.CfgV1;
    view.CfgV2 = ui.CfgV2;
    view.CfgV3 = ui.CfgV3;
    view.CfgHDD = ui.CfgHDD;
    view.CfgCF = ui.CfgCF;
    view.CfgUSB = ui.CfgUSB;
    view.CfgName = ui.CfgName;
    view.CfgPass = ui.CfgPass;
    view.CfgDreamIP = ui.CfgDreamIP;
    view.CfgRouterIP = ui.CfgRouterIP;
    view.CfgLocalIP = ui.CfgLocalIP;
    view.LocalFTP = ui.LocalFTP;
    view.CfgLang = ui.CfgLang;
    view.CfgLangLabel = ui.CfgLangLabel;
    view.CfgSaveSize = ui.CfgSaveSize;
    view.CfgProtokoll = ui.CfgProtokoll;
    return view;
}

// Overlaps with settingsView in the window and six widgets, CfgDreamIP, LocalFTP, CfgProtokoll,
// CfgUSB, CfgCF and CfgHDD, so a change made through one view shows in the other. TN_USB, TN_CF
// and TN_HDD are separate widgets from the Cfg ones.
NavigationView navigationView(QWidget *window, const Ui::TForm1 &ui) {
    NavigationView view{};
    view.window = window;
    view.OutBar1 = ui.OutBar1;
    view.GroupBar1 = ui.GroupBar1;
    view.PageControlCfg = ui.PageControlCfg;
    view.TabCfgLan = ui.TabCfgLan;
    view.TabCfgScript = ui.TabCfgScript;
    view.PageControlTools = ui.PageControlTools;
    view.TabTools1 = ui.TabTools1;
    view.TabTools2 = ui.TabTools2;
    view.TabTools3 = ui.TabTools3;
    view.PageControlTN = ui.PageControlTN;
    view.TabTN1 = ui.TabTN1;
    view.TabTN2 = ui.TabTN2;
    view.PageControlFTP = ui.PageControlFTP;
    view.TabCommander = ui.TabCommander;
    view.TabRecordings = ui.TabRecordings;
    view.TitelTN = ui.TitelTN;
    view.MemoTN = ui.MemoTN;
    view.CfgScriptListe2 = ui.CfgScriptListe2;
    view.TNScriptListe = ui.TNScriptListe;
    view.MoviePath = ui.MoviePath;
    view.CfgDreamIP = ui.CfgDreamIP;
    view.LocalFTP = ui.LocalFTP;
    view.WebBrowser = ui.WebBrowser;
    view.CfgProtokoll = ui.CfgProtokoll;
    view.ToolsMemo = ui.ToolsMemo;
    view.MemoFTP = ui.MemoFTP;
    view.CfgUSB = ui.CfgUSB;
    view.CfgCF = ui.CfgCF;
    view.CfgHDD = ui.CfgHDD;
    view.IDF1 = ui.IDF1;
    view.IDF2 = ui.IDF2;
    view.IDF3 = ui.IDF3;
    view.IDF4 = ui.IDF4;
    view.RunInstDF = ui.RunInstDF;
    view.TN_USB = ui.TN_USB;
    view.TN_CF = ui.TN_CF;
    view.TN_HDD = ui.TN_HDD;
    view.ListFTP = ui.ListFTP;
    view.FTPCurDir = ui.FTPCurDir;
    view.FTPUpload = ui.FTPUpload;
    view.FTPDownload = ui.FTPDownload;
    view.TNPanel = ui.TNPanel;
    view.TNBase = ui.TNBase;
    view.FTPhostPanel = ui.FTPhostPanel;
    view.FTPSplitter = ui.FTPSplitter;
    return view;
}

// Everything in this view is also in FtpSessionView and CommanderView, so all three write to the
// same progress widgets and the same MemoFTP.
TransfersView transfersView(const Ui::TForm1 &ui) {
    TransfersView view{};
    setProgressWidgets(view, ui);
    view.MemoFTP = ui.MemoFTP;
    view.CfgProtokoll = ui.CfgProtokoll;
    return view;
}

// ImgUSB is also handed to the remote listing, FTP session and DreamFlash install views; whatever
// one of them sets on it, the others see.
ImageInfoView imageInfoView(const Ui::TForm1 &ui) {
    ImageInfoView view{};
    view.ImgUSB = ui.ImgUSB;
    return view;
}

RemoteListingView remoteListingView(const Ui::TForm1 &ui) {
    RemoteListingView view{};
    view.ListFTP = ui.ListFTP;
    view.DirBackFTP = ui.DirBackFTP;
    view.ImgFlash = ui.ImgFlash;
    view.ImgUSB = ui.ImgUSB;
    view.MemoFTP = ui.MemoFTP;
    return view;
}

FtpSessionView ftpSessionView(const Ui::TForm1 &ui) {
    FtpSessionView view{};
    setProgressWidgets(view, ui);
    view.CfgProtokoll = ui.CfgProtokoll;
    view.MemoFTP = ui.MemoFTP;
    view.FTPCurDir = ui.FTPCurDir;
    view.ImgFlash = ui.ImgFlash;
    view.ImgUSB = ui.ImgUSB;
    return view;
}

// Telnet1 is one object shared with the network page and the script runners, so its state is
// common to all three features. RunTN, TN_USB and TN_TYP0 are shared with the script runners too.
TelnetTerminalView telnetTerminalView(const Ui::TForm1 &ui) {
    TelnetTerminalView view{};
    view.Telnet1 = ui.Telnet1;
    view.RunTN = ui.RunTN;
    view.CfgProtokoll = ui.CfgProtokoll;
    view.CfgName = ui.CfgName;
    view.CfgPass = ui.CfgPass;
    view.TNCopy = ui.TNCopy;
    view.TNPaste = ui.TNPaste;
    view.TN_USB = ui.TN_USB;
    view.TN_TYP0 = ui.TN_TYP0;
    view.TN_TYP1 = ui.TN_TYP1;
    return view;
}

// Nine of these pointers, among them CfgDreamIP, CfgName and CfgPass, are also in SettingsView, so
// both features read and change the same input.
NetworkPageView networkPageView(const Ui::TForm1 &ui) {
    NetworkPageView view{};
    view.CfgV1 = ui.CfgV1;
    view.CfgV2 = ui.CfgV2;
    view.CfgV3 = ui.CfgV3;
    view.CfgK0 = ui.CfgK0;
    view.CfgK1 = ui.CfgK1;
    view.CfgK2 = ui.CfgK2;
    view.CfgK3 = ui.CfgK3;
    view.CfgK4 = ui.CfgK4;
    view.CfgImage3 = ui.CfgImage3;
    view.CfgTitel3 = ui.CfgTitel3;
    view.CfgDreamIP = ui.CfgDreamIP;
    view.CfgRouterIP = ui.CfgRouterIP;
    view.CfgName = ui.CfgName;
    view.CfgPass = ui.CfgPass;
    view.CfgSucheDream = ui.CfgSucheDream;
    view.CfgSucheRouter = ui.CfgSucheRouter;
    view.CfgReconnect = ui.CfgReconnect;
    view.CfgLocalIP = ui.CfgLocalIP;
    view.CfgProtokoll = ui.CfgProtokoll;
    view.CfgStatus = ui.CfgStatus;
    view.Telnet1 = ui.Telnet1;
    return view;
}

// CfgScriptListe2 also goes to NavigationView, whereas TNScriptListe, used there and by the script
// runners, is a different widget.
ScriptEditorView scriptEditorView(const Ui::TForm1 &ui) {
    ScriptEditorView view{};
    view.CfgScriptListe1 = ui.CfgScriptListe1;
    view.CfgScript1 = ui.CfgScript1;
    view.CfgScriptListe2 = ui.CfgScriptListe2;
    view.CfgScript2 = ui.CfgScript2;
    view.CfgScriptNeu = ui.CfgScriptNeu;
    view.CfgScriptDel = ui.CfgScriptDel;
    return view;
}

ScriptRunnersView scriptRunnersView(const Ui::TForm1 &ui) {
    ScriptRunnersView view{};
    view.Telnet1 = ui.Telnet1;
    view.MemoTN = ui.MemoTN;
    view.TN_USB = ui.TN_USB;
    view.TN_CF = ui.TN_CF;
    view.TN_HDD = ui.TN_HDD;
    view.TN_TYP0 = ui.TN_TYP0;
    view.RunTN = ui.RunTN;
    view.TNScriptListe = ui.TNScriptListe;
    view.TNScript = ui.TNScript;
    view.RunTN2 = ui.RunTN2;
    return view;
}

// The dialog is passed in because it is not taken from the Ui class. Only its pointer is stored,
// so the caller has to keep it alive as long as the view is used.
FlashUpdateView flashUpdateView(const Ui::TForm1 &ui, TOpenDialog *OpenDialogImg) {
    FlashUpdateView view{};
    view.ImgFile = ui.ImgFile;
    view.GetImgFile = ui.GetImgFile;
    view.OpenDialogImg = OpenDialogImg;
    view.RunUpdate = ui.RunUpdate;
    view.ToolsMemo = ui.ToolsMemo;
    return view;
}

// IDF1 to IDF4 and RunInstDF are in NavigationView as well, so state set on them there applies
// here.
DreamFlashInstallView dreamFlashInstallView(const Ui::TForm1 &ui) {
    DreamFlashInstallView view{};
    view.DFPath = ui.DFPath;
    view.GetDFPath = ui.GetDFPath;
    view.DFOPT1 = ui.DFOPT1;
    view.DFOPT2 = ui.DFOPT2;
    view.IDF1 = ui.IDF1;
    view.IDF2 = ui.IDF2;
    view.IDF3 = ui.IDF3;
    view.IDF4 = ui.IDF4;
    view.RunInstDF = ui.RunInstDF;
    view.ToolsMemo = ui.ToolsMemo;
    view.ImgUSB = ui.ImgUSB;
    return view;
}

CommanderView commanderView(const Ui::TForm1 &ui) {
    CommanderView view{};
    setProgressWidgets(view, ui);
    view.ListFTP = ui.ListFTP;
    view.FTPUpload = ui.FTPUpload;
    view.FTPDownload = ui.FTPDownload;
    view.LocalFTP = ui.LocalFTP;
    view.FTPLocalTree = ui.FTPLocalTree;
    view.MemoFTP = ui.MemoFTP;
    view.CfgProtokoll = ui.CfgProtokoll;
    view.FTPView1 = ui.FTPView1;
    view.FTPEdit1 = ui.FTPEdit1;
    view.Rename1 = ui.Rename1;
    view.Delete1 = ui.Delete1;
    view.Attributes1 = ui.Attributes1;
    view.NewFolder1 = ui.NewFolder1;
    return view;
}

// A subset of CommanderView: all four pointers are the ones commanderView copies, so both features
// act on the same list and the same view and edit entries.
RemoteEditingView remoteEditingView(const Ui::TForm1 &ui) {
    RemoteEditingView view{};
    view.ListFTP = ui.ListFTP;
    view.MemoFTP = ui.MemoFTP;
    view.FTPView1 = ui.FTPView1;
    view.FTPEdit1 = ui.FTPEdit1;
    return view;
}

WebReloadView webReloadView(const Ui::TForm1 &ui) {
    WebReloadView view{};
    view.BitBtn1 = ui.BitBtn1;
    view.BitBtn2 = ui.BitBtn2;
    view.ToolsMemo = ui.ToolsMemo;
    view.CfgDreamIP = ui.CfgDreamIP;
    return view;
}

// RecInfo and RecProgress are copied directly here, not through setProgressWidgets, because this
// view takes only those two of the progress widgets. They are still the same objects the transfer
// views hold.
RecordingsView recordingsView(const Ui::TForm1 &ui) {
    RecordingsView view{};
    view.ReloadRecordings = ui.ReloadRecordings;
    view.RecLoad = ui.RecLoad;
    view.MovieUp = ui.MovieUp;
    view.MoviePath = ui.MoviePath;
    view.GetRecPath = ui.GetRecPath;
    view.RecList = ui.RecList;
    view.RecVerbinden = ui.RecVerbinden;
    view.CfgHDD = ui.CfgHDD;
    view.RecSize = ui.RecSize;
    view.RecInfo = ui.RecInfo;
    view.RecProgress = ui.RecProgress;
    view.ListFTP = ui.ListFTP;
    view.MemoFTP = ui.MemoFTP;
    return view;
}

// Shares MovieUp, MoviePath, RecInfo, RecProgress and MemoFTP with RecordingsView, so an upload
// and the recordings page report in the same place.
MovieUploadView movieUploadView(const Ui::TForm1 &ui) {
    MovieUploadView view{};
    view.MovieUp = ui.MovieUp;
    view.FTPCurDir = ui.FTPCurDir;
    view.MoviePath = ui.MoviePath;
    view.CfgDreamIP = ui.CfgDreamIP;
    view.RecInfo = ui.RecInfo;
    view.RecProgress = ui.RecProgress;
    view.MemoFTP = ui.MemoFTP;
    return view;
}
