/*
 * Decides whether a flash run may start, from the caller's connection flags and from what lies on
 * the local disk, and answers with the first obstacle. Nothing is changed or sent here, so a
 * caller can ask again after a correction.
 */
#include "ToolChecks.h"

#include <QDir>
#include <QFileInfo>

namespace Tools {

namespace {

bool isFile(const QString &path) {
    // A folder of that name doesn't count, and a link counts only if it leads to a file.
    return QFileInfo(path).isFile();
}

} // namespace

FlashCheck checkFlashUpdate(const QString &imageFile, bool ftpConnected) {
    if (imageFile.isEmpty())
        return FlashCheck::NoImageSelected;
    if (!isFile(imageFile))
        return FlashCheck::ImageMissing;
    if (!ftpConnected)
        return FlashCheck::NoFtp;
    return FlashCheck::Ready;
}

DreamFlashCheck checkDreamFlash(const DreamFlashState &state) {
    if (state.dreamFlashActive)
        return DreamFlashCheck::DreamFlashActive;
    if (state.folder.isEmpty())
        return DreamFlashCheck::NoFolder;
    if (!isFile(dreamFlashFile(state.folder, ToolsFile)))
        return DreamFlashCheck::ToolsMissing;
    if (!isFile(dreamFlashFile(state.folder, PluginFile)))
        return DreamFlashCheck::PluginMissing;
    if (!isFile(dreamFlashFile(state.folder, PluginConfigFile)))
        return DreamFlashCheck::PluginConfigMissing;
    if (!state.telnetConnected)
        return DreamFlashCheck::NoTelnet;
    if (!state.ftpConnected)
        return DreamFlashCheck::NoFtp;
    return DreamFlashCheck::Ready;
}

QString dreamFlashFile(const QString &folder, const QString &name) {
    return QDir(folder).filePath(name);
}

} // namespace Tools
