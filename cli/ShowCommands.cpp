/*
 * Runs "show" and "get" over the grid cells that CollectCells gathers. RunShow prints one row per
 * cell of the chosen section, with its definition's fields, and hands "servo FILE" to
 * ShowServoFile. RunGet looks each key up in the value map first. It falls back to the grid cells
 * for keys the map does not hold, such as a component a cell shows.
 */
#include "cli/ShowCommands.h"

#include "cli/GridCells.h"
#include "cli/Output.h"
#include "cli/ServoCommands.h"
#include "common/RunTimeError.h"
#include "config/LanguageText.h"
#include "grids/ChangeLists.h"
#include "grids/CurrentVariable.h"
#include "grids/VariableHelp.h"

namespace morvane {

namespace {

// The cell's value, unit and the fields of its definition.
std::vector<std::string> CellRow(const GridCell& cell, bool bLong) {
    const bool bDefined = SelectVarDefinition(cell.sDefName);
    // Definition fields are blanked when SelectVarDefinition found no definition, so stale values
    // are not shown for this cell.
    auto field = [bDefined](const std::string& s) { return bDefined ? s : std::string(); };
    std::vector<std::string> row = {
        cell.sSection,         cell.sVariable,       cell.sElement,        cell.sKey,
        cell.sValue,           field(g_sCurVarUnit), field(g_sCurVarType), field(g_sCurVarDefault),
        field(g_sCurVarFixed), field(g_sCurVarMin),  field(g_sCurVarMax)};
    if (bLong) {
        // Descriptions are language texts keyed by the "sDesc_" and "Desc_" prefixes with the
        // definition name.
        row.push_back(T("sDesc_" + cell.sDefName));
        row.push_back(T("Desc_" + cell.sDefName));
    }
    return row;
}

} // namespace

int RunShow(CommandContext& context) {
    const std::vector<std::string>& operands = context.options.operands;
    // Without an operand the whole grid contents ("all") are shown.
    const std::string sSection = operands.empty() ? "all" : operands.front();
    if (sSection == "servo" && operands.size() == 2) {
        return ShowServoFile(context, operands[1]);
    }
    // "servo" with any operand count other than two lands here too.
    if (operands.size() > 1 || !IsSection(sSection)) {
        PrintMessage("error: show takes one of general, main, external, kinematics, all, "
                     "servo FILE");
        return kExitUsage;
    }
    Records records;
    records.fields = {"section", "variable", "element", "key", "value", "unit",
                      "type",    "default",  "fixed",   "min", "max"};
    // Two columns are added so that the header matches the longer rows CellRow builds with bLong.
    if (context.options.bLong) {
        records.fields.push_back("description");
        records.fields.push_back("long_description");
    }
    for (const GridCell& cell : CollectCells(context.grids, sSection)) {
        records.rows.push_back(CellRow(cell, context.options.bLong));
    }
    PrintRecords(records, context.options.bJson);
    return kExitDone;
}

int RunGet(CommandContext& context) {
    if (context.options.operands.empty()) {
        PrintMessage("error: get needs at least one KEY");
        return kExitUsage;
    }
    // Cells are collected once, before the loop, for all keys.
    const std::vector<GridCell> cells = CollectCells(context.grids, "all");
    Records records;
    records.fields = {"key", "value"};
    int nStatus = kExitDone;
    for (const std::string& sKey : context.options.operands) {
        try {
            records.rows.push_back({sKey, GetMadaValue(sKey)});
            continue;
        } catch (const RunTimeError&) {
            // Not a key of the value map: perhaps a component a grid cell shows.
        }
        if (const GridCell* pCell = FindCell(cells, sKey)) {
            records.rows.push_back({sKey, pCell->sValue});
        } else {
            PrintMessage("error: unknown key " + sKey);
            // An unknown key sets the failing status, but the loop goes on and the keys found are
            // still printed.
            nStatus = kExitRefused;
        }
    }
    PrintRecords(records, context.options.bJson);
    return nStatus;
}

} // namespace morvane
