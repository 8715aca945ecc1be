// "servo": a servo file shown with its parameters' definitions, checked against them, or
// computed from the inputs of the servo tab and written with -o.
#pragma once

#include "cli/CommandContext.h"

namespace morvane {

int RunServo(CommandContext& context);

} // namespace morvane
