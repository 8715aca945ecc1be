/*
 * Derives the controller type from machine data, switches off the menus that do not apply, and
 * loads per-type variable definitions from the INI. LoadControlType runs DetermineControlType and
 * then CheckControlType, which may end the program. The resulting g_sControlType then picks the
 * INI section that GetVarDefinition reads, with the BN40 section as fallback, and DefinitionFields
 * splits a cached definition into six fields. All state sits in globals: the type, the robot-model
 * flag, the menu flags and the cache g_colVarDefs.
 */
#include "madata/ControlType.h"

#include <algorithm>
#include <array>

#include "common/RunTimeError.h"
#include "common/TextFunctions.h"
#include "common/UiPort.h"
#include "config/IniFile.h"
#include "config/LanguageText.h"
#include "grids/ChangeLists.h"
#include "madata/MadaStore.h"

namespace morvane {

std::string g_sControlType;
bool g_bRobotModelTrafo = true;
bool g_bControlTypeRead = false;
KeyedCollection g_colVarDefs;

bool g_abWindowMenuEnabled[5] = {true, true, true, true, true};
bool g_bServoMenuEnabled = true;

namespace {

constexpr int kMainAxesMenu = 1;
constexpr int kServoFileMenu = 4;

std::string CurrentValueOrBlank(std::string_view sKey) {
    try {
        // A RunTimeError from the lookup yields "", so type detection treats a missing value like
        // a blank one.
        return GetMadaValue(sKey);
    } catch (const RunTimeError&) {
        return {};
    }
}

std::string TrafoName() {
    return UCase(Trim(CurrentValueOrBlank("$TRAFONAME[]")));
}

struct TypeRule {
    std::string_view sPattern;
    std::string_view sType;
    bool bRobotModel;
};

// Rules are tried in order and the first match wins. Every name a "*BN#*" rule matches also
// matches the plain " 57 " or " 86T " rule, so each must stay ahead of it. Example: "XBN2 57 A"
// hits the first rule and gives "(V)BN 57" with the robot-model flag true.
constexpr std::array<TypeRule, 8> kTypeRules = {{
    {"*BN#* 57 *", "(V)BN 57", true},
    {"* 57 *", "(V)BN 57", false},
    {"*BN#* 86T *", "(V)BN 86T", true},
    {"* 86T *", "(V)BN 86T", false},
    {"*BN#* WJ22*", "(V)BN 57", true},
    {"*BN#* 57N *", "(V)BN 57", true},
    {"*BN* 40L *", "(V)BN 40L", true},
    {"*BN* 86L *", "(V)BN 86L", true},
}};

void EndForType(const std::string& sText) {
    MsgBox(Paragraphs(sText, T("TheToolWillBeClosed")), MsgButtons::OK, MsgIcon::Information);
    ExitProgram(false);
}

} // namespace

bool LoadControlType() {
    DetermineControlType();
    CheckControlType();
    if (!g_sControlType.empty() && !KeyExists(g_colMadaValues, "ControlType")) {
        g_colMadaValues.Add(g_sControlType, "ControlType");
    }
    return true;
}

void DetermineControlType() {
    const std::string s = TrafoName();
    // Type and flag are reset first, so a rerun with no match leaves no stale type.
    g_sControlType.clear();
    g_bRobotModelTrafo = true;
    for (const TypeRule& rule : kTypeRules) {
        if (Like(s, rule.sPattern)) {
            g_sControlType = rule.sType;
            g_bRobotModelTrafo = rule.bRobotModel;
            return;
        }
    }
    // Only reached when no rule matched. Both values must equal exactly "4096" and "1".
    if (CurrentValueOrBlank("$AXIS_RESO[1]") == "4096" &&
        CurrentValueOrBlank("$PMCHANNEL[1]") == "1") {
        g_sControlType = "(V)BN 40";
    }
}

void CheckControlType() {
    const std::string& t = g_sControlType;
    if (t == "(V)BN 57" || t == "(V)BN 86T") {
        if (g_bRobotModelTrafo) {
            g_abWindowMenuEnabled[kMainAxesMenu] = false;
        }
    } else if (t == "(V)BN 40" || t == "(V)BN 40L") {
        g_bServoMenuEnabled = false;
        g_abWindowMenuEnabled[kMainAxesMenu] = false;
        g_abWindowMenuEnabled[kServoFileMenu] = false;
    } else if (t == "(V)BN 86L") {
        // EndForType does not return; an empty, unrecognised type falls to the else branch.
        EndForType(T("NotSupportedControlType") + std::string(kCrLf) + t);
    } else {
        EndForType(T("UnknownControlType") + std::string(kCrLf) + "$TRAFONAME: " + TrafoName());
    }
}

void GetVarDefinition(std::string_view sKey) {
    // A key already cached is not read again. A definition that is missing everywhere is never
    // cached, so each call for that key reads the INI anew.
    if (KeyExists(g_colVarDefs, sKey)) {
        return;
    }
    const std::string& t = g_sControlType;
    std::string sDefinition;
    if (t == "(V)BN 40") {
        sDefinition = ReadIniValue("BN40_VarDef", sKey);
    } else if (t == "(V)BN 40L") {
        sDefinition = ReadIniValue("BN40L_VarDef", sKey);
    } else if (t == "(V)BN 57" || t == "(V)BN 86T") {
        sDefinition = ReadIniValue("BN57_VarDef", sKey);
    } else {
        // Types without a section (86L, "") add nothing.
        return;
    }
    // 40L, 57 and 86T fall back to the BN40 section.
    if (sDefinition.empty() && t != "(V)BN 40") {
        sDefinition = ReadIniValue("BN40_VarDef", sKey);
    }
    if (!sDefinition.empty()) {
        g_colVarDefs.Add(sDefinition, std::string(sKey));
    }
}

std::string VariableOfKey(std::string_view sKey) {
    if (sKey.starts_with("$JERK_MA.")) {
        return "$JERK_MA";
    }
    // '#' in the pattern stands for one digit at index 3, which is replaced by '#'. Example:
    // "$ET1_NAME[]" -> "$ET#_NAME".
    if (Like(sKey, "$ET#_*")) {
        std::string sName(sKey);
        sName[3] = '#';
        if (sName.ends_with("[]")) {
            sName.resize(sName.size() - 2);
        }
        return sName;
    }
    const std::size_t nOpen = sKey.find('[');
    // At least one char must stand between the brackets. "$RAT_MOT_AX[7]" (nOpen 11, size 14) is
    // cut to "$RAT_MOT_AX", while "$TRAFONAME[]" stays whole.
    if (nOpen != std::string_view::npos && sKey.size() > nOpen + 2 && sKey.back() == ']') {
        return std::string(sKey.substr(0, nOpen));
    }
    return std::string(sKey);
}

std::vector<std::string> SplitDefinition(std::string_view sDefinition) {
    std::vector<std::string> fields;
    while (true) {
        // Everything after the fifth bar is the unit.
        const std::size_t nBar = fields.size() < 5 ? sDefinition.find('|') : std::string_view::npos;
        fields.push_back(Trim(sDefinition.substr(0, nBar)));
        if (nBar == std::string_view::npos) {
            return fields;
        }
        sDefinition.remove_prefix(nBar + 1);
    }
}

std::optional<std::array<std::string, 6>> DefinitionFields(const std::string& sVariable) {
    GetVarDefinition(sVariable);
    if (!KeyExists(g_colVarDefs, sVariable)) {
        return std::nullopt;
    }
    std::array<std::string, 6> fields;
    std::vector<std::string> present = SplitDefinition(g_colVarDefs.Item(sVariable));
    // SplitDefinition gives one to six fields, so the move fits; missing trailing fields stay "".
    std::move(present.begin(), present.end(), fields.begin());
    return fields;
}

bool MainAxesEditable() {
    return (g_sControlType == "(V)BN 57" || g_sControlType == "(V)BN 86T") && !g_bRobotModelTrafo;
}

bool ServoFilesEditable() {
    return g_sControlType == "(V)BN 57" || g_sControlType == "(V)BN 86T";
}

} // namespace morvane
