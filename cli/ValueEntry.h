// One value from the command line entered into its grid cell through the cell editor: the same
// edit control, checks, questions and follow-ups as an entry in the window.
#pragma once

#include <string>
#include <string_view>

#include "cli/HeadlessGrids.h"

namespace morvane {

// Enters sValue into the cell of sKey and presses Enter. False, with the reason in sReason
// (the editor's own messages have been shown already), when no grid shows the key, the editor
// does not open on it, the value is not one the edit control takes, or the editor refused it.
bool EnterValue(HeadlessGrids& grids, std::string_view sKey, std::string_view sValue,
                std::string& sReason);
// The same for the current cell of the current tab, named sLabel in the reason.
bool EnterIntoCurrentCell(HeadlessGrids& grids, std::string_view sLabel, std::string_view sValue,
                          std::string& sReason);

} // namespace morvane
