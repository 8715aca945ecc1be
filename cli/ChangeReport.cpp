/*
 * Prints the pending changes and optionally saves them. PrintChanges takes its rows from
 * ReviewRows, in the order the save uses, and adds to each the origin the calling command
 * recorded. FinishChanges decides the exit code: any refused value ends the command as refused,
 * and a save happens only with --save. SaveChanges treats an empty change list as success without
 * writing.
 */
#include "cli/ChangeReport.h"

#include "cli/CliUi.h"
#include "cli/Output.h"
#include "common/KeyedCollection.h"
#include "common/TextFunctions.h"
#include "grids/ChangeLists.h"
#include "log/CLSLog.h"
#include "madata/MadaStore.h"
#include "save/ChangeReview.h"
#include "save/MadaSave.h"

namespace morvane {

std::string ReadValue(std::string_view sKey) {
    // The key is checked first, so a missing key yields "" without calling Item.
    return KeyExists(g_colMadaValues, sKey) ? g_colMadaValues.Item(sKey) : std::string();
}

namespace {

// The changes as the window's review shows them, in the order of the save, with the entry
// that brought each one.
void PrintChanges(const ChangeOrigins& origins, bool bJson) {
    Records records;
    records.fields = {"key", "line", "old", "new", "unit", "min", "max", "made_by", "from"};
    for (const ReviewRow& row : ReviewRows()) {
        // Origins are keyed in upper case, so the row key is upper-cased for the lookup; a key
        // without an origin gets an empty "from".
        const auto it = origins.find(UCase(row.sKey));
        records.rows.push_back({row.sKey, row.sFileKey, row.sOld, row.sNew, row.sUnit, row.sMin,
                                row.sMax, OriginText(row.origin),
                                it == origins.end() ? std::string() : it->second});
    }
    PrintRecords(records, bJson);
}

int SaveChanges(CommandContext& context) {
    // With nothing pending, neither the log nor SaveMachineData is touched.
    if (g_colMadaChanges.Empty()) {
        PrintMessage("nothing changed; nothing was written");
        return kExitDone;
    }
    g_oLog().LogFile();
    return SaveMachineData(context.options.bYes) ? kExitDone : kExitRefused;
}

} // namespace

int FinishChanges(CommandContext& context, const ChangeOrigins& origins, int nRefused) {
    PrintChanges(origins, context.options.bJson);
    // Refused values make the exit kExitRefused even without --save; the message is printed only
    // when a save was asked for.
    if (nRefused > 0) {
        if (context.options.bSave) {
            PrintMessage("not saved: " + std::to_string(nRefused) + " value(s) refused");
        }
        return kExitRefused;
    }
    return context.options.bSave ? SaveChanges(context) : kExitDone;
}

} // namespace morvane
