/*
 * Loads a machine-data variable's definition into the shared g_sCurVar* fields and gathers its
 * help texts. ShowVariableHelp clears those fields, records the name in g_sCurVarName, maps
 * frame-component names to their help name, and fills the fields through SelectVarDefinition. The
 * value checks read these fields afterwards. ServoCalcRowName gives the name under which a servo
 * calculation row is filed.
 */
#include "grids/VariableHelp.h"

#include <array>
#include <utility>

#include "common/KeyedCollection.h"
#include "common/TextFunctions.h"
#include "config/LanguageText.h"
#include "grids/CurrentVariable.h"
#include "madata/ControlType.h"
#include "servo/ServoFileModel.h"

namespace morvane {

namespace {

// The first matching kind wins, and every frame cell is described under one of these five names.
constexpr std::array<std::string_view, 5> kFrameKinds = {"$ET#_TA1BN", "$ET#_TA2A1", "$ET#_TA3A2",
                                                         "$ET#_TFLA3", "$ET#_TPINFL"};

void ClearDefinitionFields() {
    g_sCurVarType.clear();
    g_sCurVarMin.clear();
    g_sCurVarMax.clear();
    g_sCurVarDefault.clear();
    g_sCurVarFixed.clear();
    g_sCurVarUnit.clear();
}

} // namespace

std::string HelpNameOf(std::string_view sName) {
    if (Like(sName, "$ET#_T*") && sName != "$ET#_AX" && sName != "$ET#_NAME") {
        for (std::string_view sKind : kFrameKinds) {
            if (Like(sName, sKind)) {
                return std::string(sKind);
            }
        }
    }
    // Names that match no frame kind are their own help name.
    return std::string(sName);
}

bool SelectVarDefinition(std::string_view sName) {
    if (!KeyExists(g_colVarDefs, sName)) {
        return false;
    }
    // A definition with fewer fields sets only those.
    const std::array<std::string*, 6> current = {&g_sCurVarType,  &g_sCurVarMin,
                                                 &g_sCurVarMax,   &g_sCurVarDefault,
                                                 &g_sCurVarFixed, &g_sCurVarUnit};
    // Fields are assigned by position: type, min, max, default, fixed, unit.
    std::vector<std::string> fields = SplitDefinition(g_colVarDefs.Item(sName));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        *current[i] = std::move(fields[i]);
    }
    return true;
}

VariableHelpTexts ShowVariableHelp(std::string sName) {
    ClearDefinitionFields();
    g_sCurVarName = sName;
    const std::string sHelpName = HelpNameOf(sName);
    VariableHelpTexts texts;
    texts.sShortDesc = T("sDesc_" + sHelpName);
    texts.sLongDesc = T("Desc_" + sHelpName);
    // Without a definition the type, unit, limits, default and fixed value stay empty, but both
    // descriptions are still looked up.
    if (SelectVarDefinition(sHelpName)) {
        if (!g_sCurVarType.empty()) {
            texts.sType = "Type [" + g_sCurVarType + "]";
        }
        texts.sUnit = g_sCurVarUnit.empty() ? "[ ]" : "[" + g_sCurVarUnit + "]";
        texts.sDefault = g_sCurVarDefault;
        texts.sFixed = g_sCurVarFixed;
        texts.sMin = g_sCurVarMin;
        texts.sMax = g_sCurVarMax;
    }
    return texts;
}

std::string ServoCalcRowName(std::string_view sColumn0, int nRow) {
    const std::string sName = Replace(sColumn0, " ", "");
    // Every comment line is filed under the one name "CommentLine", whatever its number.
    if (Like(sName, "Comm_Line*")) {
        return "CommentLine";
    }
    // An opened file shows the parameters' language texts, which name no definition and no
    // line of the file: an edit filed under such a text would be lost on saving.
    if (nRow >= 1 && nRow <= g_colSFCalcList.Count()) {
        // Rows are counted from 1, so row 3 is filed under the list's third item with its blanks
        // removed.
        return Replace(g_colSFCalcList.Item(nRow), " ", "");
    }
    // Rows outside the list fall back to the column-0 text without blanks.
    return sName;
}

} // namespace morvane
