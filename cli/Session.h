// One run's start-up without a window: INI file, folders, language, the controller connection,
// its machine data, the INI lists read out of it, the controller type and the definitions.
#pragma once

#include <string>

#include "cli/CliOptions.h"

namespace morvane {

// sDataFolder (ending with "/") holds the installation's Morvan.ini and texts/. Without
// --controller the image is the INI's or the user's copy of the demo image, as for the window.
// kExitDone when the machine data is loaded; else the exit status, after a message:
// kExitNoConnection when the controller cannot be reached, kExitRefused for a missing INI or
// unreadable machine data. Every command needs the controller: the controller type chooses the
// definitions, the servo file's too. bWrites: the command may write into the controller, so the
// controller's lock is taken before its file is read (waiting up to --wait): kExitBusy when
// another program holds it, kExitRefused when it cannot be taken.
int OpenSession(const CliOptions& options, const std::string& sDataFolder, bool bWrites);
// Releases the controller and its lock.
void CloseSession();

// The language texts of the installation, also for commands that need no controller.
void LoadCliTexts(const CliOptions& options, const std::string& sDataFolder);

} // namespace morvane
