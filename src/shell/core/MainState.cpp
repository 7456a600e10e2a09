/*
 * Defines the shared globals; both ini pointers start out null and AppPath empty.
 */
#include "MainState.h"

#include "IniFile.h"

QString AppPath;
std::unique_ptr<TIniFile> SettingsIni;
std::unique_ptr<TIniFile> ScriptIni;
int LastFormWidth = 800;
bool UploadTSDirSet = false;
