#include "cli/CheckCommand.h"

#include "cli/Output.h"
#include "common/RunTimeError.h"
#include "common/TextFunctions.h"
#include "config/LanguageText.h"
#include "grids/ChangeLists.h"
#include "grids/ValueCheck.h"
#include "madata/MadaFileKey.h"
#include "madata/MadaKeyIndex.h"
#include "madata/MadaStore.h"
#include "madata/ValueSyntax.h"

namespace morvane {

namespace {

// The variables of a kinematic system that $EX_KIN does not use are not in effect; the editor
// does not open on them either.
bool InUnusedKinSystem(std::string_view sKey) {
    if (!Like(sKey, "$ET#_*")) {
        return false;
    }
    try {
        const std::string sEntry = Get_Ex_Kin(GetMadaValue("$EX_KIN"), sKey[3] - '0');
        return sEntry.empty() || sEntry == "NONE";
    } catch (const RunTimeError&) {
        return false;
    }
}

bool HasLine(std::string_view sKey) {
    try {
        return !GetLineFromKey(MachineDatIndex(), MadaSearchKey(sKey)).empty();
    } catch (const RunTimeError&) {
        return false;
    }
}

} // namespace

int RunCheck(CommandContext& context) {
    Records failures;
    failures.fields = {"key", "value", "reason"};
    int nChecked = 0;
    for (const auto& entry : g_colMadaValues) {
        // The controller type is derived, not read.
        if (entry.sKey.empty() || entry.sKey == "ControlType" || InUnusedKinSystem(entry.sKey)) {
            continue;
        }
        ++nChecked;
        // A listed variable without a line (a file cut short) fails as surely as a bad value.
        const bool bNoLine = entry.sItem.empty() && !HasLine(entry.sKey);
        const std::string sReason =
            bNoLine ? T("NoLineInFile") : CheckMadaValue(entry.sKey, entry.sItem, true);
        if (!sReason.empty()) {
            failures.rows.push_back({entry.sKey, entry.sItem, sReason});
        }
    }
    PrintRecords(failures, context.options.bJson);
    PrintMessage(std::to_string(nChecked) + " values checked, " +
                 std::to_string(failures.rows.size()) + " failed");
    return failures.rows.empty() ? kExitDone : kExitRefused;
}

} // namespace morvane
