#include "cli/SetCommand.h"

#include "cli/ChangeReport.h"
#include "cli/ValueEntry.h"
#include "common/KeyedCollection.h"
#include "common/TextFunctions.h"
#include "grids/ChangeLists.h"

namespace morvane {

namespace {

// The pending changes a step filed or altered, credited to the entry; the change of the
// entered key itself (or the whole value holding the entered component) is the entry, every
// other one its follow-up.
void CreditChanges(const KeyedCollection& before, const std::string& sKey,
                   const std::string& sEntry, ChangeOrigins& origins) {
    const std::string sUpperKey = UCase(Trim(sKey));
    for (const auto& entry : g_colMadaChanges) {
        if (KeyExists(before, entry.sKey) && before.Item(entry.sKey) == entry.sItem) {
            continue;
        }
        const std::string sChange = UCase(entry.sKey);
        origins[sChange] =
            sUpperKey.starts_with(sChange) ? "set " + sEntry : "follow-up of " + sEntry;
    }
}

} // namespace

int RunSet(CommandContext& context) {
    if (context.options.operands.empty()) {
        PrintMessage("error: set needs at least one KEY=VALUE");
        return kExitUsage;
    }
    for (const std::string& sEntry : context.options.operands) {
        if (sEntry.find('=') == std::string::npos) {
            PrintMessage("error: " + sEntry + " is not KEY=VALUE");
            return kExitUsage;
        }
    }
    ChangeOrigins origins;
    int nRefused = 0;
    for (const std::string& sEntry : context.options.operands) {
        const std::size_t nEquals = sEntry.find('=');
        const std::string sKey = sEntry.substr(0, nEquals);
        const KeyedCollection before = g_colMadaChanges;
        context.ui.ResetCounters();
        std::string sReason;
        if (!EnterValue(context.grids, sKey, sEntry.substr(nEquals + 1), sReason)) {
            PrintMessage("refused: " + sEntry + ": " + sReason);
            if (context.ui.QuestionRefused()) {
                PrintMessage("the question was not answered Yes; " +
                             context.ui.RefusedQuestionOption() + " answers it");
            }
            ++nRefused;
            continue;
        }
        // The editor took something other than what was entered (a fixed value, for one) and
        // said why: the entry as given was not taken.
        if (context.ui.ErrorShown()) {
            PrintMessage("refused: " + sEntry + ": the editor did not take the value as given");
            ++nRefused;
        }
        CreditChanges(before, sKey, sEntry, origins);
    }
    return FinishChanges(context, origins, nRefused);
}

} // namespace morvane
