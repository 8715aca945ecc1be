// What every command of morvane-cli works with: the command line, the Ui port that turns boxes
// into lines, and the grids without a window.
#pragma once

#include "cli/CliOptions.h"
#include "cli/CliUi.h"
#include "cli/HeadlessGrids.h"

namespace morvane {

struct CommandContext {
    const CliOptions& options;
    CliUi& ui;
    HeadlessGrids& grids;
};

} // namespace morvane
