#pragma once

// The state that the main window shares with every feature, and the globals
// of the main window's unit. Features receive the state by reference; the
// main window inherits it, so each field stays a member of the window.

#include <QString>
#include <QStringList>
#include <memory>

#include "ReplacingFile.h"
#include "SessionGuard.h"

class TIniFile;

// Program folder: the per-user configuration folder, ending in "/".
extern QString AppPath;
extern std::unique_ptr<TIniFile> SettingsIni;
extern std::unique_ptr<TIniFile> ScriptIni;
extern int LastFormWidth;
extern bool UploadTSDirSet;

// Phase of the automatic telnet login of the current connection.
enum class TLoginPhase { Idle, WaitLogin, WaitPassword };

struct TMainState {
    // Every action that talks to the box over FTP holds it for its run.
    SessionGuard FtpGuard;
    // The running download's file, written beside its target and put in
    // place only when the whole file (every part of a joined download) arrived.
    std::unique_ptr<ReplacingFile> TransferStream;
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
};
