/*
 * Moves settings between an ini file and plain structs. Reading starts from a StoredSettings whose
 * member initialisers serve as the defaults, and passes the password through the protector.
 * Writing takes a separate struct in which optional fields decide which keys are touched. The two
 * small functions at the end turn stored numbers into values the window can use.
 */
#include "Settings.h"

#include <algorithm>

#include "IniFile.h"
#include "PasswordProtector.h"

namespace {

const QString Network = QStringLiteral("Network");
const QString Drives = QStringLiteral("Drives");
const QString System = QStringLiteral("System");

// Sets the password and its two flags together. Without the key, the default password and both
// flags stay as they were initialised. A stored value outside the protected form is taken over
// literally and flagged; nothing is rewritten here.
void readPassword(const TIniFile &ini, const PasswordProtector &protector,
                  StoredSettings &settings) {
    const QString key = QStringLiteral("Password");
    if (!ini.ValueExists(Network, key))
        return;
    const QString stored = ini.ReadString(Network, key, QString());
    if (!PasswordProtector::isProtected(stored)) {
        settings.Password = stored;
        settings.passwordWasClearText = true;
        return;
    }
    const std::optional<QString> clearText = protector.unprotect(stored);
    // A failed decryption must not fall back to the default in settings.Password, so that is
    // overwritten with an empty string and the flag tells this apart from a password that really
    // is empty.
    settings.passwordUnreadable = !clearText;
    settings.Password = clearText.value_or(QString());
}

// An optional holding an empty string is still written and so clears the stored value; only an
// optional without a value leaves the key alone.
void writeOptional(TIniFile &ini, const QString &key, const std::optional<QString> &value) {
    if (value)
        ini.WriteString(Network, key, *value);
}

} // namespace

StoredSettings readStoredSettings(const TIniFile &ini, const PasswordProtector &protector,
                                  const QString &defaultLastPath) {
    StoredSettings s;
    // Each call passes the field's current value as the fallback, so a default is changed in the
    // struct and not here. LastPath is the exception: its fallback comes from the caller.
    s.LanType = ini.ReadInteger(Network, QStringLiteral("LanType"), s.LanType);
    s.HDD = ini.ReadBool(Drives, QStringLiteral("HDD"), s.HDD);
    s.CF = ini.ReadBool(Drives, QStringLiteral("CF"), s.CF);
    s.USB = ini.ReadBool(Drives, QStringLiteral("USB"), s.USB);
    s.Login = ini.ReadString(Network, QStringLiteral("Login"), s.Login);
    readPassword(ini, protector, s);
    s.DreamIP = ini.ReadString(Network, QStringLiteral("DreamIP"), s.DreamIP);
    s.RouterIP = ini.ReadString(Network, QStringLiteral("RouterIP"), s.RouterIP);
    s.LocalIP = ini.ReadString(Network, QStringLiteral("LocalIP"), s.LocalIP);
    s.LastPath = ini.ReadString(Network, QStringLiteral("LastPath"), defaultLastPath);
    s.Language = ini.ReadInteger(System, QStringLiteral("Language"), s.Language);
    s.SaveSize = ini.ReadBool(System, QStringLiteral("SaveSize"), s.SaveSize);
    s.Left = ini.ReadInteger(System, QStringLiteral("Left"), s.Left);
    s.Top = ini.ReadInteger(System, QStringLiteral("Top"), s.Top);
    s.Width = ini.ReadInteger(System, QStringLiteral("Width"), s.Width);
    s.Height = ini.ReadInteger(System, QStringLiteral("Height"), s.Height);
    return s;
}

// LastPath, Language and SaveSize are written on every call, the rest only when the caller
// supplied a value. The three drive flags share one optional and are therefore written together or
// not at all, as are the four geometry numbers.
void writeSettings(TIniFile &ini, const PasswordProtector &protector,
                   const SettingsToWrite &values) {
    ini.WriteString(Network, QStringLiteral("LastPath"), values.LastPath);
    if (values.LanType)
        ini.WriteInteger(Network, QStringLiteral("LanType"), *values.LanType);
    if (values.Drives) {
        ini.WriteBool(Drives, QStringLiteral("HDD"), values.Drives->HDD);
        ini.WriteBool(Drives, QStringLiteral("CF"), values.Drives->CF);
        ini.WriteBool(Drives, QStringLiteral("USB"), values.Drives->USB);
    }
    writeOptional(ini, QStringLiteral("Login"), values.Login);
    // protect may throw, and by then the keys above have already been passed to ini while those
    // below have not.
    if (values.Password)
        ini.WriteString(Network, QStringLiteral("Password"), protector.protect(*values.Password));
    writeOptional(ini, QStringLiteral("DreamIP"), values.DreamIP);
    writeOptional(ini, QStringLiteral("RouterIP"), values.RouterIP);
    writeOptional(ini, QStringLiteral("LocalIP"), values.LocalIP);
    ini.WriteInteger(System, QStringLiteral("Language"), values.Language);
    ini.WriteBool(System, QStringLiteral("SaveSize"), values.SaveSize);
    if (values.Geometry) {
        ini.WriteInteger(System, QStringLiteral("Left"), values.Geometry->x());
        ini.WriteInteger(System, QStringLiteral("Top"), values.Geometry->y());
        ini.WriteInteger(System, QStringLiteral("Height"), values.Geometry->height());
        ini.WriteInteger(System, QStringLiteral("Width"), values.Geometry->width());
    }
}

// A stored 7 or -1 gives 2, so the result is always a valid index from 0 to 2.
int lanTypeRadioIndex(int lanType) {
    return lanType == 0 || lanType == 1 ? lanType : 2;
}

// Only the size is raised; the position passes through, negative values included. For example,
// (-20, 10, 640, 900) gives a window at (-20, 10) of 800 by 900.
QRect windowGeometry(int left, int top, int width, int height) {
    return QRect(left, top, std::max(width, MinimumWindowWidth),
                 std::max(height, MinimumWindowHeight));
}
