// The folders and files the INI names for this installation, with their defaults; read once at
// start-up and used by every module that reads or writes local files.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

extern std::string g_sMadaPath;    // local machine-data and servo-file folder, ends with "/"
extern std::string g_sArchivePath; // folder offered for archives, ends with "/"

// Reads [FILES] BNXMadaPath and ArchivePath of g_sIniFile; empty values take the defaults of
// this platform (the machine-data folder of the controller of this run, so the controller is
// chosen first), relative paths are resolved against the INI's folder. sMadaFolder, when not
// "", replaces the INI's machine-data folder (the --mada option).
void LoadPaths(std::string_view sMadaFolder = {});
// Creates the machine-data folder when it is the platform's default and missing, before the
// first file is written into it.
void CreateDefaultMadaFolder();
// sPath (Windows-1252) as it stands when absolute or "", else resolved against the folder of
// g_sIniFile: how the INI's own relative paths (MdbFile, UserIniFile, ...) are meant.
std::string ResolveIniPath(std::string_view sPath);
// The same against the folder of sIniFile, for an INI read before g_sIniFile is set.
std::string ResolveIniPath(std::string_view sPath, std::string_view sIniFile);
// sFolder ending with "/".
std::string WithSlash(std::string sFolder);
// The user's own data of the tool, $XDG_DATA_HOME/morvane/, ending with "/".
std::string UserDataFolder();
// The installation data (Morvan.ini, texts/, Versions.db, demo-controller/), ending with "/":
// the program's own folder in the build tree, else ../share/morvane/ beside an installed bin/.
std::string FindDataFolder(std::string_view sProgramDir);

} // namespace morvane
