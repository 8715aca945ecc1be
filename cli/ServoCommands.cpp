/*
 * Runs the three "servo" actions: showing a servo file's parameters, checking its values against
 * their definitions, and computing a new file from inputs. RunServo picks the action from the
 * first operand. Show and check go through OpenServoFile, which resets the servo data and reads
 * the file into shared globals (g_colSFValues, g_colSFViewList); ParameterRecords and
 * ServoValueFault then read those globals. Calc resets the same data and takes the calculation
 * list as the view list. It then feeds each input through the servo tab's input grid and cell
 * editor, runs the calculation, prints the same records and saves with -o. The g_sCurVar* values
 * are read only right after SelectVarDefinition returned true for the same name.
 */
#include "cli/ServoCommands.h"

#include <utility>

#include "cli/Output.h"
#include "cli/ValueEntry.h"
#include "common/FileIo.h"
#include "common/TextFunctions.h"
#include "config/LanguageText.h"
#include "grids/ChangeLists.h"
#include "grids/CurrentVariable.h"
#include "grids/GridFill.h"
#include "grids/VariableHelp.h"
#include "madata/CharacterOps.h"
#include "madata/ControlType.h"
#include "servo/ServoCalculation.h"
#include "servo/ServoFileModel.h"
#include "servo/ServoFileReader.h"
#include "servo/ServoFileSave.h"

namespace morvane {

namespace {

// The servo file's parameters with their values and definitions, in the order of the file.
Records ParameterRecords() {
    Records records;
    records.fields = {"name", "value", "unit", "min", "max", "description"};
    for (const auto& entry : g_colSFViewList) {
        // Blanks are removed from the view list's item so the name matches the keys that
        // GetSFValue and the definitions use.
        const std::string sName = RemoveBlanks(entry.sItem);
        const bool bDefined = SelectVarDefinition(sName);
        bool bChanged = false;
        // Unit, min and max stay empty for a name without a definition; comment keys get no
        // translated description.
        records.rows.push_back(
            {sName, GetSFValue(sName, bChanged), bDefined ? g_sCurVarUnit : std::string(),
             bDefined ? g_sCurVarMin : std::string(), bDefined ? g_sCurVarMax : std::string(),
             IsCommentKey(sName) ? std::string() : T(sName)});
    }
    return records;
}

bool OpenServoFile(const std::string& sPath) {
    // A missing file is refused before InitServoFileData, so the servo data already held is not
    // reset.
    if (!FileExists(sPath)) {
        PrintMessage("error: " + T("FileNotExisting") + " " + sPath);
        return false;
    }
    // The data is reset before the read, so values of a file read earlier cannot mix in; name and
    // mode are set only after the read.
    InitServoFileData();
    ReadServoFile(sPath);
    g_sServoFileName = BaseNameOfPath(sPath);
    g_sServoMode = "OPEN";
    return true;
}

// Why a value of the file cannot be written back as it is: missing, no number, or outside the
// limits of its definition; "" when it can.
std::string ServoValueFault(const std::string& sName) {
    // The order of the checks decides the reason: a missing value comes first. A name without a
    // definition passes whatever its text. Then the value must be numeric, and only then are the
    // limits compared.
    if (!KeyExists(g_colSFValues, sName)) {
        return T("ServoFileDataNotComplett");
    }
    if (!SelectVarDefinition(sName)) {
        return {};
    }
    const std::string& sValue = g_colSFValues.Item(sName);
    if (!IsNumeric(sValue)) {
        return T("NoNumber");
    }
    // An empty min or max sets no limit, and the comparisons are strict: with max "100", a value
    // of "100" passes and "120" gives "SFValueToBig (max 100)".
    if (!g_sCurVarMax.empty() && Val(g_sCurVarMax) < Val(sValue)) {
        return T("SFValueToBig") + " (max " + g_sCurVarMax + ")";
    }
    if (!g_sCurVarMin.empty() && Val(g_sCurVarMin) > Val(sValue)) {
        return T("SFValueToSmall") + " (min " + g_sCurVarMin + ")";
    }
    return {};
}

int Check(CommandContext& context, const std::string& sPath) {
    if (!OpenServoFile(sPath)) {
        return kExitRefused;
    }
    Records failures;
    failures.fields = {"name", "value", "reason"};
    for (const auto& entry : g_colSFViewList) {
        const std::string sName = RemoveBlanks(entry.sItem);
        const std::string sFault = ServoValueFault(sName);
        if (!sFault.empty()) {
            // The value column is left empty when the file lacks the key.
            failures.rows.push_back(
                {sName, KeyExists(g_colSFValues, sName) ? g_colSFValues.Item(sName) : std::string(),
                 sFault});
        }
    }
    // The table is printed even when empty; the exit status alone tells whether any value failed.
    PrintRecords(failures, context.options.bJson);
    return failures.rows.empty() ? kExitDone : kExitRefused;
}

// Enters one input of the servo tab through the cell editor, as typed into its grid row.
bool EnterInput(CommandContext& context, const std::string& sName, const std::string& sValue) {
    GridModel& grid = context.grids.Model(GridId::SF_CommDataGrid);
    GridCaption caption;
    // The input grid is rebuilt on every call, before the rows are searched.
    BuildServoInputGrid(grid, caption);
    // Row 0 is skipped; later rows are matched on their first column, letter case aside.
    for (int r = 1; r < grid.Rows(); ++r) {
        if (!EqualsNoCase(grid.Text(r, 0), sName)) {
            continue;
        }
        // The active grid, the selected cell in column 1 and the variable help are set as a click
        // in the window would set them, before the editor opens on the current cell.
        g_sActiveSFGrid = "SF_COMMDATAGRID";
        context.grids.SelectCell(4, GridId::SF_CommDataGrid, r, 1);
        ShowVariableHelp(g_colSFNeededList.Item(r));
        std::string sReason;
        if (EnterIntoCurrentCell(context.grids, sName, sValue, sReason)) {
            return true;
        }
        PrintMessage("refused: " + sName + "=" + sValue + ": " + sReason);
        return false;
    }
    // No row matched, so the message lists every name in the needed list, comma-separated.
    std::string sInputs;
    for (const auto& entry : g_colSFNeededList) {
        sInputs += (sInputs.empty() ? "" : ", ") + entry.sItem;
    }
    PrintMessage("refused: " + sName + " is no input of a servo file; the inputs: " + sInputs);
    return false;
}

int Calc(CommandContext& context) {
    const CliOptions& options = context.options;
    std::vector<std::pair<std::string, std::string>> inputs;
    if (!options.sMotor.empty()) {
        inputs.emplace_back("MOTOR_TYPE", options.sMotor);
    }
    if (!options.sDrive.empty()) {
        inputs.emplace_back("VRQ_TYPE", options.sDrive);
    }
    // Operand 0 is the action "calc". "calc --motor M1 A=5" gives the inputs (MOTOR_TYPE, M1),
    // then (A, 5). Only the first '=' splits, so "A=x=y" enters "x=y" as the value.
    for (std::size_t i = 1; i < options.operands.size(); ++i) {
        const std::string& sInput = options.operands[i];
        const std::size_t nEquals = sInput.find('=');
        if (nEquals == std::string::npos) {
            PrintMessage("error: " + sInput + " is not NAME=VALUE");
            // Every operand is parsed before anything is reset, so a malformed one stops the run
            // with the servo data untouched.
            return kExitUsage;
        }
        inputs.emplace_back(sInput.substr(0, nEquals), sInput.substr(nEquals + 1));
    }
    // The data is reset, the calculation list becomes the view list and the mode is set to NEW,
    // all before the first input reaches the editor.
    InitServoFileData();
    g_colSFViewList = g_colSFCalcList;
    g_sServoMode = "NEW";
    for (const auto& [sName, sValue] : inputs) {
        // The first refused input ends the run; the inputs after it are not entered.
        if (!EnterInput(context, sName, sValue)) {
            return kExitRefused;
        }
    }
    if (!CalcServoParameters()) {
        return kExitRefused;
    }
    PrintRecords(ParameterRecords(), options.bJson);
    if (options.sOutput.empty()) {
        return kExitDone;
    }
    // The output path is handed to the Ui as the next file before SaveServoFile; --yes decides
    // that call's questions.
    context.ui.SetNextFile(options.sOutput);
    return SaveServoFile(options.bYes) ? kExitDone : kExitRefused;
}

} // namespace

int ShowServoFile(CommandContext& context, const std::string& sPath) {
    if (!OpenServoFile(sPath)) {
        return kExitRefused;
    }
    PrintRecords(ParameterRecords(), context.options.bJson);
    return kExitDone;
}

int RunServo(CommandContext& context) {
    const std::vector<std::string>& operands = context.options.operands;
    const std::string sAction = operands.empty() ? std::string() : operands.front();
    // Show and check need exactly one file operand; any other count falls through to the usage
    // message.
    if ((sAction == "show" || sAction == "check") && operands.size() == 2) {
        return sAction == "show" ? ShowServoFile(context, operands[1])
                                 : Check(context, operands[1]);
    }
    if (sAction == "calc") {
        // The window's servo tab is closed for this controller type.
        if (!ServoFilesEditable()) {
            PrintMessage("error: servo files cannot be made for this controller type (" +
                         g_sControlType + ")");
            return kExitRefused;
        }
        return Calc(context);
    }
    PrintMessage("error: servo show FILE | servo check FILE | servo calc --motor TYPE "
                 "--drive TYPE NAME=VALUE... [-o FILE]");
    return kExitUsage;
}

} // namespace morvane
