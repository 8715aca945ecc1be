// "check": every listed value of the controller's machine data checked against its variable's
// definition, each failure listed; a failure makes the exit status 1.
#pragma once

#include "cli/CommandContext.h"

namespace morvane {

int RunCheck(CommandContext& context);

} // namespace morvane
