// "status": the connection, the controller and robot type, the machine-data version, each
// interlock as it stands and whether a save would be allowed now.
#pragma once

#include "cli/CommandContext.h"

namespace morvane {

int RunStatus(CommandContext& context);

} // namespace morvane
