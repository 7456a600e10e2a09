#include "Settings.h"

#include <algorithm>

#include "IniFile.h"
#include "PasswordProtector.h"

namespace {

const QString Network = QStringLiteral("Network");
const QString Drives = QStringLiteral("Drives");
const QString System = QStringLiteral("System");

void readPassword(const TIniContent &ini, const PasswordProtector &protector,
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
    settings.passwordUnreadable = !clearText;
    settings.Password = clearText.value_or(QString());
}

void writeOptional(TIniContent &ini, const QString &key, const std::optional<QString> &value) {
    if (value)
        ini.WriteString(Network, key, *value);
}

} // namespace

// The file is read once for all keys, and written once: its size, not the
// number of keys, sets the time.
StoredSettings readStoredSettings(const TIniFile &file, const PasswordProtector &protector,
                                  const QString &defaultLastPath) {
    const TIniContent ini = file.Read();
    StoredSettings s;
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

void writeSettings(TIniFile &file, const PasswordProtector &protector,
                   const SettingsToWrite &values) {
    // A password that cannot be protected keeps the keys before it written,
    // and its error is raised after them.
    std::optional<QString> storedPassword;
    std::exception_ptr passwordFailure;
    try {
        if (values.Password)
            storedPassword = protector.protect(*values.Password);
    } catch (const std::exception &) {
        passwordFailure = std::current_exception();
    }
    file.Update([&](TIniContent &ini) {
        ini.WriteString(Network, QStringLiteral("LastPath"), values.LastPath);
        if (values.LanType)
            ini.WriteInteger(Network, QStringLiteral("LanType"), *values.LanType);
        if (values.Drives) {
            ini.WriteBool(Drives, QStringLiteral("HDD"), values.Drives->HDD);
            ini.WriteBool(Drives, QStringLiteral("CF"), values.Drives->CF);
            ini.WriteBool(Drives, QStringLiteral("USB"), values.Drives->USB);
        }
        writeOptional(ini, QStringLiteral("Login"), values.Login);
        if (passwordFailure)
            return;
        writeOptional(ini, QStringLiteral("Password"), storedPassword);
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
    });
    if (passwordFailure)
        std::rethrow_exception(passwordFailure);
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
