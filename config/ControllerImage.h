// Which controller image a run works on when the command line names none: the INI's
// [FILES] ControllerImage, else the user's own copy of the shipped demo image, made once.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

struct ControllerImageChoice {
    std::string sImageDir; // Windows-1252 path ending with "/"; "" when there is none
    std::string sMadaDir;  // the demo copy's servo folder when the INI names no BNXMadaPath
    bool bDemoCopy = false;
    std::string sError; // why there is no image
};

// sIniFile is the INI of the run (it may be missing), sDataFolder the installation data.
ControllerImageChoice ChooseControllerImage(std::string_view sIniFile,
                                            std::string_view sDataFolder);
// Copies the folder sSource to sCopy unless sCopy exists already; a copy broken off midway is
// never taken for a made one. False with the reason in sError.
bool CopyImageOnce(std::string_view sSource, std::string_view sCopy, std::string& sError);

} // namespace morvane
