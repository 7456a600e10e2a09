#pragma once

// The rules of the settings file, free of widgets: what is read with which
// default, and what is written at exit in which order.

#include <QRect>
#include <QString>
#include <optional>

class PasswordProtector;
class TIniFile;

constexpr int MinimumWindowWidth = 800;
constexpr int MinimumWindowHeight = 600;

// Everything the settings file holds, defaults in place of what is missing.
struct StoredSettings {
    int LanType = 0; // 0 direct, 1 switch or hub, 2 (and any other) router
    bool HDD = false;
    bool CF = false;
    bool USB = false;
    QString Login = QStringLiteral("root");
    QString Password = QStringLiteral("quilnest"); // clear text
    // The file held an older clear-text password, to be stored protected at exit.
    bool passwordWasClearText = false;
    // The file held a protected password that the key does not open (the key
    // file is missing, damaged or another one): Password is then empty, and
    // the stored value stays until the user enters a new one.
    bool passwordUnreadable = false;
    QString DreamIP;
    QString RouterIP;
    QString LocalIP;
    QString LastPath;
    int Language = 0; // index in the language list; outside 0..2 selects none
    bool SaveSize = false;
    int Left = 0;
    int Top = 0;
    int Width = MinimumWindowWidth;
    int Height = MinimumWindowHeight;
};

// A protected password is turned back into clear text; one that does not
// decrypt is unreadable, never the factory password; one without the
// protected form is an older clear-text password and is used as it is.
StoredSettings readStoredSettings(const TIniFile &ini, const PasswordProtector &protector,
                                  const QString &defaultLastPath);

struct DriveSettings {
    bool HDD = false;
    bool CF = false;
    bool USB = false;
};

// What the exit writes; an empty optional leaves its key as it is in the file.
struct SettingsToWrite {
    QString LastPath;
    std::optional<int> LanType;
    std::optional<DriveSettings> Drives;
    std::optional<QString> Login;
    std::optional<QString> Password; // clear text; stored protected
    std::optional<QString> DreamIP;
    std::optional<QString> RouterIP;
    std::optional<QString> LocalIP;
    int Language = 0; // -1 when no language is selected
    bool SaveSize = false;
    std::optional<QRect> Geometry; // left, top, width, height
};

// Writes in the file's order: Network/LastPath, LanType, Drives, Network
// Login, Password, DreamIP, RouterIP, LocalIP, then System/Language,
// SaveSize, Left, Top, Height, Width, in one rewrite of the file. Throws
// EIniFileError when the file cannot be written (it then stays as it was),
// std::runtime_error when the password key cannot be made (the keys before
// the password are written).
void writeSettings(TIniFile &ini, const PasswordProtector &protector,
                   const SettingsToWrite &values);

// The connection-type radio button (0 direct, 1 switch or hub, 2 router) for a
// stored LanType: 0 and 1 as they are, any other value the router. The index
// of the checked radio is the value written back.
int lanTypeRadioIndex(int lanType);

// The stored window geometry, at least the window's minimum size.
QRect windowGeometry(int left, int top, int width, int height);
