// The external-axis archive from the command line: "export" to a file, "import" of one as
// changes, and "diff": what an import would change, or which values make the import refuse it.
#pragma once

#include "cli/CommandContext.h"

namespace morvane {

int RunImport(CommandContext& context);
int RunDiff(CommandContext& context);
int RunExport(CommandContext& context);

} // namespace morvane
