// "servo": a servo file shown with its parameters' definitions, checked against them, or
// computed from the inputs of the servo tab and written with -o.
#pragma once

#include <string>

#include "cli/CommandContext.h"

namespace morvane {

int RunServo(CommandContext& context);
// The parameters of the servo file with their definitions ("servo show FILE", "show servo FILE").
int ShowServoFile(CommandContext& context, const std::string& sPath);

} // namespace morvane
