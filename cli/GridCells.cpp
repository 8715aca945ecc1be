/*
 * Flattens the machine-data grids into named cells for the command line. CollectCells rebuilds the
 * grid models from the current values and copies each cell's text and key. The kinematic system
 * grids show one system at a time, so they are rebuilt per system by switching the global
 * g_nCurEtNr, which is restored afterwards. FindCell looks a key up in that list. EnterCell sets
 * the same globals, rebuilds the grids and selects the cell before the help is shown.
 */
#include "cli/GridCells.h"

#include <array>

#include "common/RunTimeError.h"
#include "common/TextFunctions.h"
#include "grids/ChangeLists.h"
#include "grids/CurrentVariable.h"
#include "grids/GridFill.h"
#include "grids/VariableHelp.h"

namespace morvane {

namespace {

struct GridPlace {
    const char* pszSection;
    int nTab;
    GridId grid;
};

// The general tab has two grids, so "general" appears twice; the kinematic system grids are added
// separately for each system.
constexpr std::array<GridPlace, 5> kMachineDataGrids = {{
    {"general", 0, GridId::GenAxData},
    {"general", 0, GridId::GenExAxData},
    {"main", 1, GridId::MainAxDataGrid},
    {"external", 2, GridId::ExAxDataGrid},
    {"kinematics", 3, GridId::ExKinDataGrid},
}};

std::string Num(int n) {
    return std::to_string(n);
}

// Examples: main-axis column 7 gives $RAT_MOT_AX[7]. An external-axis column adds 6, so column 1
// gives [7], but a $JERK_MA row gives .AX.E1. External-kinematics column 1 gives .ET1. A kinematic
// system grid joins the name with the column header, and its column 1 gives $ET<system>_NAME[].
std::string KeyOfCell(GridId grid, const std::string& sName, int nCol, int nEtNr,
                      const std::string& sHeader) {
    switch (grid) {
    case GridId::GenAxData:
    case GridId::GenExAxData:
        return sName;
    case GridId::MainAxDataGrid:
        return sName + "[" + Num(nCol) + "]";
    case GridId::ExAxDataGrid:
        return UCase(Trim(sName)).starts_with("$JERK_MA") ? sName + ".AX.E" + Num(nCol)
                                                          : sName + "[" + Num(nCol + 6) + "]";
    case GridId::ExKinDataGrid:
        return sName + ".ET" + Num(nCol);
    case GridId::ExEtxDataGrid:
        return nCol == 1 ? "$ET" + Num(nEtNr) + "_NAME[]" : sName + "." + sHeader;
    case GridId::ExFrmDataGrid:
        return sName + "." + sHeader;
    case GridId::SF_CommDataGrid:
    case GridId::SF_CalcDataGrid:
        break;
    }
    return sName;
}

// The name the window makes current when the cell is entered.
std::string CurrentNameOfCell(GridId grid, const std::string& sName, int nCol) {
    if (grid == GridId::ExEtxDataGrid) {
        return nCol == 1 ? "$ET#_NAME" : "$ET#_AX";
    }
    return sName;
}

void AddCells(std::vector<GridCell>& cells, const HeadlessGrids& grids, const char* pszSection,
              int nTab, GridId grid, int nEtNr) {
    const GridModel& model = grids.Model(grid);
    const bool bGeneral = grid == GridId::GenAxData || grid == GridId::GenExAxData;
    // Row 0 holds the headers and column 0 the variable names, so both loops start at 1; rows
    // without a name are left out.
    for (int r = 1; r < model.Rows(); ++r) {
        const std::string& sName = model.Text(r, 0);
        if (sName.empty()) {
            continue;
        }
        for (int c = 1; c < model.Cols(); ++c) {
            GridCell cell;
            cell.sSection = pszSection;
            cell.nTab = nTab;
            cell.grid = grid;
            cell.nRow = r;
            cell.nCol = c;
            // In the external-kinematics grid each column is a system of its own, so the column
            // number is the system.
            cell.nEtNr = grid == GridId::ExKinDataGrid ? c : nEtNr;
            cell.sVariable = sName;
            cell.sElement = bGeneral ? std::string() : model.Text(0, c);
            cell.sKey = KeyOfCell(grid, sName, c, nEtNr, model.Text(0, c));
            cell.sValue = model.Text(r, c);
            cell.sDefName = HelpNameOf(CurrentNameOfCell(grid, sName, c));
            cells.push_back(std::move(cell));
        }
    }
}

// A kinematic system is listed when the machine data holds its axes.
bool HasKinSystem(int k) {
    try {
        // A lookup that throws RunTimeError counts as no system, so one unreadable entry does not
        // stop the listing.
        return !GetMadaValue("$ET" + Num(k) + "_AX").empty();
    } catch (const RunTimeError&) {
        return false;
    }
}

} // namespace

bool IsSection(std::string_view sSection) {
    return sSection == "general" || sSection == "main" || sSection == "external" ||
           sSection == "kinematics" || sSection == "all";
}

std::vector<GridCell> CollectCells(HeadlessGrids& grids, std::string_view sSection) {
    const bool bAll = sSection.empty() || sSection == "all";
    // Saved because the per-system builds below change this global; it is restored once all six
    // systems have been tried.
    const int nEtNrBefore = g_nCurEtNr;
    grids.BuildMachineDataGrids();
    std::vector<GridCell> cells;
    for (const GridPlace& place : kMachineDataGrids) {
        // A section name that matches no entry and is not "kinematics" yields an empty list.
        if (bAll || sSection == place.pszSection) {
            AddCells(cells, grids, place.pszSection, place.nTab, place.grid, 0);
        }
    }
    if (bAll || sSection == "kinematics") {
        for (int k = 1; k <= 6; ++k) {
            if (!HasKinSystem(k)) {
                continue;
            }
            g_nCurEtNr = k;
            BuildKinSystemGrids(grids.Model(GridId::ExEtxDataGrid),
                                grids.Model(GridId::ExFrmDataGrid));
            AddCells(cells, grids, "kinematics", 3, GridId::ExEtxDataGrid, k);
            AddCells(cells, grids, "kinematics", 3, GridId::ExFrmDataGrid, k);
        }
        g_nCurEtNr = nEtNrBefore;
    }
    return cells;
}

// Trims the wanted key and compares without letter case, returning the first match; the pointer
// points into cells and holds only while that vector is unchanged.
const GridCell* FindCell(const std::vector<GridCell>& cells, std::string_view sKey) {
    const std::string sWanted = Trim(sKey);
    for (const GridCell& cell : cells) {
        if (EqualsNoCase(cell.sKey, sWanted)) {
            return &cell;
        }
    }
    return nullptr;
}

void EnterCell(HeadlessGrids& grids, const GridCell& cell) {
    switch (cell.grid) {
    case GridId::GenAxData:
        g_sActiveGenGrid = "GENAXDATA";
        break;
    case GridId::GenExAxData:
        g_sActiveGenGrid = "GENEXAXDATA";
        break;
    case GridId::ExKinDataGrid:
        g_sActiveKinGrid = "ExKinDataGrid";
        break;
    case GridId::ExEtxDataGrid:
        g_sActiveKinGrid = "ExEtxDataGrid";
        break;
    case GridId::ExFrmDataGrid:
        g_sActiveKinGrid = "ExFrmDataGrid";
        break;
    case GridId::MainAxDataGrid:
    case GridId::ExAxDataGrid:
    case GridId::SF_CommDataGrid:
    case GridId::SF_CalcDataGrid:
        break;
    }
    g_nCurEtNr = cell.nEtNr;
    // Rebuilding after the system is set makes the kinematic system grids show the cell's system,
    // so the row and column selected next address the layout CollectCells saw.
    grids.BuildMachineDataGrids();
    grids.SelectCell(cell.nTab, cell.grid, cell.nRow, cell.nCol);
    ShowVariableHelp(CurrentNameOfCell(cell.grid, cell.sVariable, cell.nCol));
}

} // namespace morvane
