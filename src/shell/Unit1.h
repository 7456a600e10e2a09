#pragma once

// The main window: owner of the network components, the two ini files and
// the state that every feature shares. Its handlers live in one source file
// per feature, in the folder of the subsystem that owns the feature.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "FtpClient.h"

class QFile;
class QLabel;
class QProgressBar;
class QTreeWidgetItem;
class TIniFile;
class TsiLang;
class TsiLangDispatcher;

namespace Ui {
class TForm1;
}

// Program folder: the per-user configuration folder, ending in "/".
extern QString AppPath;
extern std::unique_ptr<TIniFile> SettingsIni;
extern std::unique_ptr<TIniFile> ScriptIni;
extern int LastFormWidth;
extern bool UploadTSDirSet;

// Phase of the automatic telnet login of the current connection.
enum class TLoginPhase { Idle, WaitLogin, WaitPassword };

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget *owner = nullptr);
    ~TForm1() override;

    std::unique_ptr<Ui::TForm1> ui;

    // Components owned by the window.
    TFtpClient *Ftp1 = nullptr;
    TsiLang *siLang1 = nullptr;
    TsiLangDispatcher *siLangDispatcher1 = nullptr;

    // Shared state, in declaration order of the original form.
    std::unique_ptr<QFile> TransferStream;
    QStringList ScriptLines;
    std::unique_ptr<QStringList> RecordingsLines;
    QString TransferFile;
    QString ImageInfoFile;
    bool TelnetConnected = false;
    bool FtpConnected = false;
    bool ScanImageInfo = false;
    bool LanTypeChanged = false;
    bool DrivesChanged = false;
    int TelnetMode = 0;
    qint64 PartLimit = 0;
    bool PartAborted = false;
    bool HttpOk = false;
    quint64 TransferSize = 0;
    quint64 TransferOffset = 0;
    TLoginPhase LoginPhase = TLoginPhase::Idle;

    // Life cycle.
    void FormCreate(QObject *sender);
    void FormActivate(QObject *sender);
    void FormDestroy(QObject *sender);
    void BeendenClick(QObject *sender);

    // Settings and language.
    void ReadSettings();
    void WriteSettings();
    void CfgHDDClick(QObject *sender);
    void CfgLangChange(QObject *sender);
    void CfgLangLabelDblClick(QObject *sender);

    // Navigation, page groups and resizing.
    void OutBar1Change(QObject *sender);
    void OutBar1ButtonClick(QObject *sender, int itemIndex, const QString &itemCaption);
    void GroupBar1Change(QObject *sender);
    void PageControlCfgChange(QObject *sender);
    void PageControlToolsChange(QObject *sender);
    void PageControlTNChange(QObject *sender);
    void PageControlFTPChange(QObject *sender);
    void FormResize(QObject *sender);

    // Network page and reconnect.
    void CfgV1Click(QObject *sender);
    void CfgSucheDreamClick(QObject *sender);
    void CfgSucheRouterClick(QObject *sender);
    void CfgReconnectClick(QObject *sender);

    // Active-image indicator.
    void ReadImageInfo(const QString &remoteName);

    // FTP session and log.
    void Ftp1SessionConnected(QObject *sender, int errCode);
    void Ftp1SessionClosed(QObject *sender, int errCode);
    void Ftp1RequestDone(QObject *sender, TFtpRequest rqType, int errCode);
    void Ftp1Display(QObject *sender, QString &msg);
    void Ftp1Error(QObject *sender, QString &msg);
    void Ftp1BgException(QObject *sender, const QString &message, bool &canClose);

    // Transfer routines.
    void ResetTransfer();
    void DownloadFile(const QString &remoteName, const QString &localPath, bool closeAfter);
    void UploadFile(const QString &localPath, const QString &remoteName, bool append);
    void UploadSplitFile(const QString &localPath, const QString &remoteName, bool noQuestion);
    void Ftp1Progress(QObject *sender, qint64 count, bool &abort);

    // Remote listing.
    void RefreshFTPList();
    void Ftp1DisplayFile(QObject *sender, const QString &line);
    int ListFTPCompare(QTreeWidgetItem *item1, QTreeWidgetItem *item2) const;
    void ListFTPDblClick(QObject *sender);
    void DirBackFTPClick(QObject *sender);

    // Telnet terminal and automatic login.
    void Telnet1SessionConnected(QObject *sender);
    void Telnet1SessionClosed(QObject *sender);
    void Telnet1DataAvailable(QObject *sender, const char *buffer, int len);
    void TNCopyClick(QObject *sender);
    void TNPasteClick(QObject *sender);
    void TN_USBClick(QObject *sender);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Each feature binds its controls' and components' events here.
    void connectSettings();
    void connectNavigation();
    void connectNetworkPage();
    void connectFtpSession();
    void connectRemoteListing();
    void connectTelnet();

    // Switches the language; a failing switch is ignored, as the start-up and
    // the language list want it.
    void switchLanguageQuietly(int language);
    // Shows an exception that escapes a life-cycle handler in the error box.
    static void runGuarded(const std::function<void()> &handler);

    bool m_activated = false;
};

extern TForm1 *Form1;
