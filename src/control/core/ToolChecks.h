#pragma once

// The checks before the flash-image update and the DreamFlash installation,
// in the order they are made; the first that fails ends the run.

#include <QString>
#include <QStringList>

namespace Tools {

enum class FlashCheck { NoImageSelected, ImageMissing, NoFtp, Ready };

// A name without a folder is looked for in the process's working folder.
FlashCheck checkFlashUpdate(const QString &imageFile, bool ftpConnected);

// The DreamFlash files, in the order they are checked and copied.
inline const QString ToolsFile = QStringLiteral("tools.tar.gz");
inline const QString PluginFile = QStringLiteral("flash_setup.so");
inline const QString PluginConfigFile = QStringLiteral("flash_setup.cfg");

enum class DreamFlashCheck {
    DreamFlashActive,
    NoFolder,
    ToolsMissing,
    PluginMissing,
    PluginConfigMissing,
    NoTelnet,
    NoFtp,
    Ready
};

struct DreamFlashState {
    bool dreamFlashActive = false; // the box runs a DreamFlash image, not the one in flash
    QString folder;                // where the DreamFlash files are
    bool telnetConnected = false;
    bool ftpConnected = false;
};

DreamFlashCheck checkDreamFlash(const DreamFlashState &state);

// A DreamFlash file's path in the source folder.
QString dreamFlashFile(const QString &folder, const QString &name);

} // namespace Tools
