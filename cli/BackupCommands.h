// "backups": the copies of the machine data kept before each save, newest first, with the
// variables each differs in from the controller's file now; "restore": one written back.
#pragma once

#include "cli/CommandContext.h"

namespace morvane {

int RunBackups(CommandContext& context);
// BACKUP is a name "backups" lists or a path; --yes confirms the write.
int RunRestore(CommandContext& context);

} // namespace morvane
