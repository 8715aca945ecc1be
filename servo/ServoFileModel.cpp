/*
 * Holds the servo-file state shared by the calculation and the reader: the needed, calc and view
 * lists, the file lines, the file name and mode. InitServoFileData empties these along with the
 * values, the changes and the change history. It then reloads the needed and calc lists from their
 * ini sections, loads a variable definition for each entry and for "CommentLine", and sets
 * g_bServoListsRead.
 */
#include "servo/ServoFileModel.h"

#include "common/TextFunctions.h"
#include "common/UiPort.h"
#include "config/IniFile.h"
#include "grids/ChangeHistory.h"
#include "grids/ChangeLists.h"
#include "madata/CharacterOps.h"
#include "madata/ControlType.h"

namespace morvane {

KeyedCollection g_colSFNeededList;
KeyedCollection g_colSFCalcList;
KeyedCollection g_colSFViewList;
KeyedCollection g_colServoFileLines;
std::string g_sServoFileName;
std::string g_sServoMode;
bool g_bServoListsRead = false;

bool InitServoFileData() {
    g_colSFNeededList = KeyedCollection();
    g_colSFCalcList = KeyedCollection();
    g_colSFNeededVals = KeyedCollection();
    g_colSFValues = KeyedCollection();
    g_colSFChanges = KeyedCollection();
    ForgetServoChangeHistory();
    g_colServoFileLines = KeyedCollection();
    g_colSFViewList = KeyedCollection();
    g_sServoFileName.clear();

    g_colSFNeededList = ReadIniSection("SF_Needed_Par");
    g_colSFCalcList = ReadIniSection("SF_Calc_Par");
    for (const auto& entry : g_colSFNeededList) {
        GetVarDefinition(entry.sItem);
    }
    for (const auto& entry : g_colSFCalcList) {
        // Calc entries have their blanks removed before the lookup; needed entries are looked up
        // as they stand.
        GetVarDefinition(RemoveBlanks(entry.sItem));
    }
    GetVarDefinition("CommentLine");

    Ui().HideProgress();
    Ui().SetBusyPointer(false);
    g_bServoListsRead = true;
    return true;
}

bool IsCommentKey(std::string_view sName) {
    return Like(sName, "CLine*");
}

bool IsParameterKey(std::string_view sName) {
    // Upper-casing first makes a lower-case "pi" prefix match as well.
    return Like(UCase(sName), "PI#*");
}

std::string BaseNameOfPath(std::string_view sPath) {
    // Only '/' separates directories. For example, "/d/servo.txt" gives "servo", and "a.b.c" gives
    // "a.b".
    const std::size_t slash = sPath.find_last_of('/');
    const std::string_view sName =
        slash == std::string_view::npos ? sPath : sPath.substr(slash + 1);
    const std::size_t dot = sName.find_last_of('.');
    return std::string(dot == std::string_view::npos ? sName : sName.substr(0, dot));
}

} // namespace morvane
