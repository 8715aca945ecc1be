/*
 * Decides which controller image a run uses. An image named in the INI is taken as written, and
 * otherwise the shipped demo image is copied once into the user's data folder and used from there.
 * CopyImageOnce makes that copy through a temporary ".copying" folder that is renamed into place
 * only when complete.
 */
#include "config/ControllerImage.h"

#include <filesystem>
#include <system_error>

#include "common/CodePage.h"
#include "common/TextFunctions.h"
#include "config/IniFile.h"
#include "config/Paths.h"

namespace morvane {

namespace fs = std::filesystem;

bool CopyImageOnce(std::string_view sSource, std::string_view sCopy, std::string& sError) {
    const fs::path source = ToPath(sSource);
    fs::path copy = ToPath(sCopy);
    // sCopy ends with "/", which leaves an empty file name, so the parent path is the folder
    // itself.
    if (!copy.has_filename()) {
        copy = copy.parent_path();
    }
    std::error_code ec;
    // An existing copy is returned as it is and is never refreshed from the source.
    if (fs::is_directory(copy, ec)) {
        return true;
    }
    if (!fs::is_directory(source, ec)) {
        sError = "no controller image in " + FromPath(source);
        return false;
    }
    // Copied under a name of its own first and renamed when complete, so a run killed while
    // copying leaves no half image behind that a later start would take for the copy.
    const fs::path partial = copy.parent_path() / (copy.filename().string() + ".copying");
    // Clears a partial folder left by an earlier run that was killed.
    fs::remove_all(partial, ec);
    fs::create_directories(copy.parent_path(), ec);
    if (!ec) {
        fs::copy(source, partial, fs::copy_options::recursive, ec);
    }
    if (!ec) {
        fs::rename(partial, copy, ec);
    }
    if (!ec) {
        return true;
    }
    // A separate error code keeps ec's message for sError.
    std::error_code ignored;
    fs::remove_all(partial, ignored);
    if (fs::is_directory(copy, ignored)) {
        return true; // another start made it meanwhile
    }
    sError = "cannot copy " + FromPath(source) + " to " + FromPath(copy) + ": " +
             Utf8ToCp1252(ec.message());
    return false;
}

ControllerImageChoice ChooseControllerImage(std::string_view sIniFile,
                                            std::string_view sDataFolder) {
    ControllerImageChoice choice;
    // The named image is not checked for existence. bDemoCopy stays false and sMadaDir stays "".
    const std::string sNamed = Trim(ReadIniValue("FILES", "ControllerImage", sIniFile));
    if (!sNamed.empty()) {
        choice.sImageDir = WithSlash(ResolveIniPath(sNamed, sIniFile));
        return choice;
    }
    const std::string sCopy = UserDataFolder() + "demo-controller/";
    // On failure sImageDir stays "" and sError holds the reason.
    if (!CopyImageOnce(std::string(sDataFolder) + "demo-controller", sCopy, choice.sError)) {
        return choice;
    }
    choice.sImageDir = sCopy;
    choice.bDemoCopy = true;
    // A BNXMadaPath in the INI wins over the demo copy's servo folder, so sMadaDir is then left
    // "".
    if (Trim(ReadIniValue("FILES", "BNXMadaPath", sIniFile)).empty()) {
        choice.sMadaDir = sCopy + "R1/Mada/";
    }
    return choice;
}

} // namespace morvane
