// Copies of the machine data as it stood before each save, so that a wrong save can be undone:
// backup/$MACHINE.<yyyymmdd-hhmmss>.DAT in the machine-data folder, the newest 20 kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

inline constexpr int kKeptMadaBackups = 20;

// Writes sText byte for byte as a new backup in sMadaFolder (ending with "/") and removes the
// oldest backups beyond the kept number; when the newest backup already holds these bytes
// (a retried save), it stands for this one and nothing is added. The machine-data folder itself
// is never created, and a folder of another controller is never written. The backup's path in
// *psPath. On failure False, the reason in sError, and the existing backups untouched.
bool BackupMachineData(std::string_view sMadaFolder, std::string_view sText, std::string& sError,
                       std::string* psPath = nullptr);
// The backups of the machine-data folder, newest first; none when the folder belongs to another
// controller.
std::vector<std::string> ListMadaBackups(std::string_view sMadaFolder);
// The controller whose local copy and backups the machine-data folder holds, when that is
// another than the controller of this run; "" when it is this one's or the folder is unmarked.
// The first backup marks an unmarked folder for the controller of this run.
std::string OtherControllerOfMadaFolder(std::string_view sMadaFolder);

} // namespace morvane
