// Which grid cells show a pending change, and what the file holds for such a cell, so that the
// window can mark them and the help panel can show the value read beside the new one.
#pragma once

#include <optional>
#include <string>

#include "grids/GridModel.h"
#include "grids/GridPort.h"

namespace morvane {

// The value the file holds for the cell when the cell shows a pending change, else nullopt.
// A cell showing one part of a structured value (a brake bit, a kinematic entry, a frame
// component) is pending only when that part changed.
std::optional<std::string> ReadValueOfPendingCell(GridId grid, const GridModel& model, int nRow,
                                                  int nCol);

} // namespace morvane
