// "show": the grid contents with each variable's definition; "get": single values as the tool
// reads them from the machine data.
#pragma once

#include "cli/CommandContext.h"

namespace morvane {

int RunShow(CommandContext& context);
int RunGet(CommandContext& context);

} // namespace morvane
