// The editable cells of the machine-data grids as the command line names them: each cell's
// section, place, variable, element and key, and entering a cell as the window does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/HeadlessGrids.h"

namespace morvane {

struct GridCell {
    std::string sSection; // general, main, external, kinematics
    int nTab = 0;
    GridId grid = GridId::GenAxData;
    int nRow = 0;
    int nCol = 0;
    int nEtNr = 0;         // the kinematic system the cell belongs to, 0 = none
    std::string sVariable; // the row's name
    std::string sElement;  // the column's header: axis, system or component
    std::string sKey;      // $RAT_MOT_AX[7], $JERK_MA.AX.E1, $EX_KIN.ET1, $ET1_TA1BN.X, ...
    std::string sValue;    // what the cell shows
    std::string sDefName;  // the name the definition and the help texts are found under
};

// The cells of one section, or of all for "" or "all", built from the current values. The
// kinematic systems whose $ET<k>_AX the file holds are listed one after the other.
std::vector<GridCell> CollectCells(HeadlessGrids& grids, std::string_view sSection);
// The cell with this key (letter case aside); nullptr when no grid shows it.
const GridCell* FindCell(const std::vector<GridCell>& cells, std::string_view sKey);
// Makes the cell current with its grid, tab, kinematic system and variable, as moving onto it
// in the window does.
void EnterCell(HeadlessGrids& grids, const GridCell& cell);
// True for a section name "show" accepts.
bool IsSection(std::string_view sSection);

} // namespace morvane
