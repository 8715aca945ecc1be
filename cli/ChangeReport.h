// The pending machine-data changes as a command prints them (key, old, new, where from) and
// their save with every guard of the window's SAVE, shared by "set", "import" and "restore".
#pragma once

#include <map>
#include <string>

#include "cli/CommandContext.h"

namespace morvane {

// Upper-cased change key -> where the change came from.
using ChangeOrigins = std::map<std::string, std::string>;

// The value read from the machine data, "" for a key the value map lacks.
std::string ReadValue(std::string_view sKey);
// Prints the pending changes; then, with --save and nothing refused, saves them under the
// single-instance lock (without --yes the save question is shown and answered No). Nothing
// pending is no fault: nothing is written. kExitRefused when a value was refused.
int FinishChanges(CommandContext& context, const ChangeOrigins& origins, int nRefused);

} // namespace morvane
