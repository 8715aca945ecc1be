/*
 * Maps a cell to the machine-data key behind it and to a part function that picks out what the
 * cell shows. The cell is pending when that part differs between the pending value and the value
 * read, both upper-cased. The servo-file calc grid uses the servo lists instead, and the
 * needed-parameter grid never shows a pending mark.
 */
#include "grids/PendingMarks.h"

#include <functional>

#include "common/TextFunctions.h"
#include "grids/ChangeControl.h"
#include "grids/ChangeLists.h"
#include "madata/MadaStore.h"
#include "madata/ValueSyntax.h"
#include "servo/ServoFileModel.h"

namespace morvane {

namespace {

using Part = std::function<std::string(const std::string&)>;

std::string Whole(const std::string& sValue) {
    return sValue;
}

// Pending when the key has a pending change whose part differs from the part read.
std::optional<std::string> PendingPart(const std::string& sKey, const Part& part) {
    // Both a pending and a read value are needed; a pending key that was never read gives nullopt.
    if (!KeyExists(g_colMadaChanges, sKey) || !KeyExists(g_colMadaValues, sKey)) {
        return std::nullopt;
    }
    const std::string sRead = part(UCase(g_colMadaValues.Item(sKey)));
    if (part(UCase(g_colMadaChanges.Item(sKey))) == sRead) {
        return std::nullopt;
    }
    // The returned read part is upper-cased, as the comparison saw it.
    return sRead;
}

// nRow is the 1-based index into g_colSFCalcList, as in the calc grids. A pending parameter that
// the file lacks gives "".
std::optional<std::string> PendingServoParameter(int nRow) {
    if (nRow < 1 || nRow > g_colSFCalcList.Count()) {
        return std::nullopt;
    }
    const std::string& sEntry = g_colSFCalcList.Item(nRow);
    bool bChanged = false;
    GetSFValue(sEntry, bChanged);
    if (!bChanged) {
        return std::nullopt;
    }
    return KeyExists(g_colSFValues, sEntry) ? g_colSFValues.Item(sEntry) : std::string();
}

} // namespace

std::optional<std::string> ReadValueOfPendingCell(GridId grid, const GridModel& model, int nRow,
                                                  int nCol) {
    // Header rows and the name column never show a pending change.
    if (nRow < model.nFixedRows || nCol < model.nFixedCols) {
        return std::nullopt;
    }
    const std::string& sName = model.Text(nRow, 0);
    switch (grid) {
    case GridId::GenAxData:
    case GridId::GenExAxData:
        // "$BRK_MODE_BIT" is 13 characters, so the last character is the single bit digit. Bit k
        // is compared as digit k + 1 of $BRK_MODE, matching how GridFill fills these rows.
        if (sName.starts_with("$BRK_MODE_BIT") && sName.size() > 13) {
            const int nBit = sName.back() - '0';
            return PendingPart("$BRK_MODE", [nBit](const std::string& s) {
                return std::to_string(Get_Bin_Bit(s, nBit + 1));
            });
        }
        return PendingPart(sName, Whole);
    case GridId::MainAxDataGrid:
        return PendingPart(MadaChangeKey(sName, nCol), Whole);
    case GridId::ExAxDataGrid:
        // External-axis columns are offset by six, as in the grid's keys: column 1 is axis 7.
        return PendingPart(MadaChangeKey(sName, nCol + 6), Whole);
    case GridId::ExKinDataGrid:
        return PendingPart("$EX_KIN", [nCol](const std::string& s) { return Get_Ex_Kin(s, nCol); });
    case GridId::ExEtxDataGrid:
        if (nCol == 1) {
            // Column 1 of the ETx grid shows the name, kept under the _NAME[] key. Columns 2 to 4
            // are parts of the _AX value.
            return PendingPart(Replace(sName, "_AX", "_NAME[]"), Whole);
        }
        return PendingPart(sName, [nCol](const std::string& s) { return Get_ETx_Ax(s, nCol - 1); });
    case GridId::ExFrmDataGrid:
        return PendingPart(sName, [nCol](const std::string& s) { return Get_ETx_Frame(s, nCol); });
    case GridId::SF_CalcDataGrid:
        return PendingServoParameter(nRow);
    case GridId::SF_CommDataGrid:
        break;
    }
    return std::nullopt;
}

} // namespace morvane
