#include "config/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

#include "common/CodePage.h"
#include "common/FileIo.h"
#include "common/TextFunctions.h"
#include "config/ControllerIdentity.h"
#include "config/IniFile.h"

namespace morvane {

std::string g_sMadaPath;
std::string g_sArchivePath;

namespace {

std::string HomeFolder() {
    const char* pHome = std::getenv("HOME");
    if (pHome && *pHome) {
        return Utf8ToCp1252(pHome);
    }
    const passwd* pUser = ::getpwuid(::getuid());
    return pUser && pUser->pw_dir ? Utf8ToCp1252(pUser->pw_dir) : std::string("/");
}

// $XDG_DATA_HOME counts only when it is an absolute path.
std::string DataHome() {
    const char* pData = std::getenv("XDG_DATA_HOME");
    if (pData && *pData == '/') {
        return WithSlash(Utf8ToCp1252(pData));
    }
    return WithSlash(HomeFolder()) + ".local/share/";
}

// Each controller has a folder of its own, so that no local copy or backup of one is ever taken
// for another's.
std::string DefaultMadaPath() {
    const std::string sController = ControllerDataFolder();
    return (sController.empty() ? UserDataFolder() : sController) + "Mada/";
}

std::string FolderFromIni(std::string_view sKey, const std::string& sDefault) {
    const std::string sValue = Trim(ReadIniValue("FILES", sKey));
    return WithSlash(sValue.empty() ? sDefault : ResolveIniPath(sValue));
}

} // namespace

std::string ResolveIniPath(std::string_view sPath) {
    return ResolveIniPath(sPath, g_sIniFile);
}

std::string ResolveIniPath(std::string_view sPath, std::string_view sIniFile) {
    const std::filesystem::path path = ToPath(sPath);
    if (sPath.empty() || path.is_absolute()) {
        return std::string(sPath);
    }
    return FromPath((ToPath(sIniFile).parent_path() / path).lexically_normal());
}

std::string WithSlash(std::string sFolder) {
    if (sFolder.empty() || sFolder.back() != '/') {
        sFolder += '/';
    }
    return sFolder;
}

std::string UserDataFolder() {
    return DataHome() + "morvane/";
}

std::string FindDataFolder(std::string_view sProgramDir) {
    const std::string sBeside = WithSlash(std::string(sProgramDir));
    if (FileExists(sBeside + "Morvan.ini")) {
        return sBeside;
    }
    // Installed with the GNU layout (bin/ and share/ under one prefix); the build refuses any
    // other, so that this relative step always holds.
    return WithSlash(FromPath((ToPath(sBeside) / "../share/morvane").lexically_normal()));
}

void LoadPaths(std::string_view sMadaFolder) {
    g_sMadaPath = sMadaFolder.empty() ? FolderFromIni("BNXMadaPath", DefaultMadaPath())
                                      : WithSlash(std::string(sMadaFolder));
    g_sArchivePath = FolderFromIni("ArchivePath", HomeFolder());
}

void CreateDefaultMadaFolder() {
    // The program's own folder is made on first use; a folder the INI names must be there.
    if (g_sMadaPath == DefaultMadaPath()) {
        std::error_code ec;
        std::filesystem::create_directories(ToPath(g_sMadaPath), ec);
        // The folder's name is a hash; the file beside it says which controller it belongs to.
        if (const std::string sController = ControllerDataFolder();
            !sController.empty() && !FileExists(sController + "controller")) {
            ReplaceFileAtomically(sController + "controller", ControllerIdentity() + "\n");
        }
    }
}

} // namespace morvane
