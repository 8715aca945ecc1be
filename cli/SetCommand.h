// "set": values from the command line through the cell editor, in order, with the editor's
// questions, checks and follow-ups, printed as changes and saved with --save.
#pragma once

#include "cli/CommandContext.h"

namespace morvane {

int RunSet(CommandContext& context);

} // namespace morvane
