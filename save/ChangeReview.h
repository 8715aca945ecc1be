// The pending machine-data changes as the review shows them before a save: each change with the
// file key it is written under, old and new value, unit, limits and where it came from.
#pragma once

#include <string>
#include <vector>

#include "grids/ChangeHistory.h"

namespace morvane {

struct ReviewRow {
    std::string sKey;     // the value-map key, as the change list files it
    std::string sFileKey; // the name of its line in $MACHINE.DAT; NoLineInFile's text when it
                          // has none a save could rewrite
    std::string sOld;     // as read from the file
    std::string sNew;
    std::string sUnit;
    std::string sMin;
    std::string sMax;
    ChangeOrigin origin;
};

// Every pending change, in the order a save writes them; changes no save writes come last.
std::vector<ReviewRow> ReviewRows();

} // namespace morvane
