// Which controller a run works on: its image folder's canonical path, and the folder name under
// which everything of that controller is kept on this PC.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

// Takes sImageDir (Windows-1252) with symbolic links and ".." resolved as the identity of the
// controller of this run; "" forgets it.
void SetControllerIdentity(std::string_view sImageDir);
// The canonical path of the controller's image folder, without a trailing "/"; "" when no
// controller was chosen.
const std::string& ControllerIdentity();
// A file name that stands for one identity alone: its last folder name, then a hash of the
// whole path ("cell4-3f2a9c0d1e7b6a54").
std::string ControllerFolderName(std::string_view sIdentity);
// $XDG_DATA_HOME/morvane/controllers/<ControllerFolderName>/ for the controller of this run,
// ending with "/"; "" when there is none.
std::string ControllerDataFolder();

} // namespace morvane
