#include "cli/ValueEntry.h"

#include "cli/GridCells.h"
#include "common/TextFunctions.h"
#include "grids/CellEditor.h"
#include "madata/CharacterOps.h"
#include "madata/ControlType.h"
#include "madata/MadaStore.h"

namespace morvane {

namespace {

// A ratio as the data list writes it, {N 10,D 157}, or as 10/157.
bool SplitRatio(std::string_view sValue, std::string& sNum, std::string& sDen) {
    const std::string sUpper = UCase(Trim(sValue));
    if (sUpper.starts_with("{")) {
        sNum = GetTextBetween(sUpper, "N", ",");
        sDen = GetTextBetween(sUpper, "D", "}");
        return !sNum.empty() && !sDen.empty();
    }
    const std::size_t nSlash = sUpper.find('/');
    if (nSlash == std::string::npos) {
        return false;
    }
    sNum = Trim(sUpper.substr(0, nSlash));
    sDen = Trim(sUpper.substr(nSlash + 1));
    return true;
}

// The entry of the choice list the value names: the same text, letter case and quotes aside;
// an entry's text after its first comma describes it and may be left out.
bool ChooseListEntry(const std::vector<std::string>& items, std::string_view sValue,
                     std::string& sEntry) {
    const std::string sWanted = UCase(RemoveQuotes(Trim(sValue)));
    for (const std::string& sItem : items) {
        const std::string sUpper = UCase(RemoveQuotes(sItem));
        if (sUpper == sWanted || Trim(sUpper.substr(0, sUpper.find(','))) == sWanted) {
            sEntry = sItem;
            return true;
        }
    }
    return false;
}

std::string JoinChoices(const std::vector<std::string>& items) {
    std::string sList;
    for (const std::string& sItem : items) {
        sList += (sList.empty() ? "" : " | ") + sItem;
    }
    return sList;
}

// The texts the edit controls would hold when the user typed or chose the value.
bool EditTexts(const HeadlessGrids& grids, std::string_view sValue, std::string& sText,
               std::string& sText2, std::string& sControl, std::string& sReason) {
    const std::string& sKind = g_oChangeControl->EditKind;
    if (sKind == "COMBO") {
        sControl = "ChangeCombo";
        if (!ChooseListEntry(grids.ComboItems(), sValue, sText)) {
            sReason = "not one of the choices: " + JoinChoices(grids.ComboItems());
            return false;
        }
        return true;
    }
    sControl = "ChangeTb";
    if (sKind == "INT" && IsRatioName(g_oChangeControl->VariableName)) {
        if (!SplitRatio(sValue, sText, sText2)) {
            sReason = "a ratio is given as {N 10,D 157} or 10/157";
            return false;
        }
        return true;
    }
    // An overlong text is the editor's to refuse, with the message naming its maximum.
    sText = std::string(sValue);
    return true;
}

} // namespace

bool EnterIntoCurrentCell(HeadlessGrids& grids, std::string_view sLabel, std::string_view sValue,
                          std::string& sReason) {
    StartCellEdit();
    if (!g_oChangeControl) {
        sReason = "the editor does not open on " + std::string(sLabel);
        return false;
    }
    std::string sText;
    std::string sText2;
    std::string sControl;
    if (!EditTexts(grids, sValue, sText, sText2, sControl, sReason)) {
        FinishCellEdit(kKeyEscape, {}, {}, sControl);
        return false;
    }
    FinishCellEdit(kKeyEnter, sText, sText2, sControl);
    if (g_oChangeControl) {
        FinishCellEdit(kKeyEscape, {}, {}, sControl);
        sReason = "refused by the editor";
        return false;
    }
    return true;
}

bool EnterValue(HeadlessGrids& grids, std::string_view sKey, std::string_view sValue,
                std::string& sReason) {
    const std::vector<GridCell> cells = CollectCells(grids, "all");
    const GridCell* pCell = FindCell(cells, sKey);
    if (!pCell) {
        sReason = "no grid shows " + std::string(sKey) + " (unknown key or inactive axis)";
        return false;
    }
    // The window offers no editor on these for this controller type; neither does the CLI.
    if ((pCell->grid == GridId::GenAxData || pCell->grid == GridId::MainAxDataGrid) &&
        !MainAxesEditable()) {
        sReason = "the main axes' data cannot be changed on this controller type (" +
                  g_sControlType + ")";
        return false;
    }
    EnterCell(grids, *pCell);
    return EnterIntoCurrentCell(grids, pCell->sKey, sValue, sReason);
}

} // namespace morvane
