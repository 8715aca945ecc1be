/*
 * Runs the archive commands. Each one first requires exactly one operand and returns kExitUsage
 * otherwise. "import" hands the file to the scripted UI, lets ImportArchive turn it into pending
 * changes, marks them as coming from the archive and passes them to FinishChanges. "diff" parses
 * the archive itself and compares it with the current values without changing anything. "export"
 * names the target file the same way and calls ExportArchive.
 */
#include "cli/ArchiveCommands.h"

#include "cli/ChangeReport.h"
#include "cli/Output.h"
#include "common/FileIo.h"
#include "common/TextFunctions.h"
#include "grids/ChangeLists.h"
#include "save/Archive.h"

namespace morvane {

namespace {

// The archive's values as pending changes; the import takes the archive whole or, after naming
// each value that fails its definition, not at all.
bool ImportFrom(CommandContext& context, const std::string& sPath) {
    // The path is queued as the UI's next file answer, so ImportArchive takes it without
    // prompting.
    context.ui.SetNextFile(sPath);
    return ImportArchive();
}

} // namespace

int RunImport(CommandContext& context) {
    if (context.options.operands.size() != 1) {
        PrintMessage("error: import needs one FILE");
        return kExitUsage;
    }
    if (!ImportFrom(context, context.options.operands.front())) {
        return kExitRefused;
    }
    ChangeOrigins origins;
    // Every key in the pending list is marked "archive", upper-cased as ChangeOrigins keys are.
    for (const auto& entry : g_colMadaChanges) {
        origins[UCase(entry.sKey)] = "archive";
    }
    // Nothing is counted as refused here, because a failing value has already stopped the import
    // above.
    return FinishChanges(context, origins, 0);
}

int RunDiff(CommandContext& context) {
    if (context.options.operands.size() != 1) {
        PrintMessage("error: diff needs one ARCHIVE");
        return kExitUsage;
    }
    const std::string& sPath = context.options.operands.front();
    std::string sText;
    std::string sError;
    std::vector<ArchiveChange> changes;
    if (!ReadWholeFile(sPath, sText) || !ReadArchiveChanges(sText, changes, sError)) {
        // A parser error is printed as paragraphs; a failure without one, such as an unreadable
        // file, gets the generic wording.
        PrintMessage("error: " +
                     (sError.empty() ? sPath + " is no whole archive" : Paragraphs(sError, "")));
        return kExitRefused;
    }
    // Key by key what an import would change, and the values it would refuse.
    Records records;
    records.fields = {"key", "current", "archive", "refused", "beyond_limit"};
    bool bRefused = false;
    for (const ArchiveChange& change : changes) {
        const std::string sCurrent = GetMadaValue(change.sKey);
        // Only differing keys become rows, so a refused value that equals the current one neither
        // shows nor makes the exit kExitRefused.
        if (change.sValue != sCurrent) {
            records.rows.push_back(
                {change.sKey, sCurrent, change.sValue, change.sRefusal, change.sBeyondLimit});
            bRefused = bRefused || !change.sRefusal.empty();
        }
    }
    PrintRecords(records, context.options.bJson);
    return bRefused ? kExitRefused : kExitDone;
}

int RunExport(CommandContext& context) {
    if (context.options.operands.size() != 1) {
        PrintMessage("error: export needs one FILE");
        return kExitUsage;
    }
    context.ui.SetNextFile(context.options.operands.front());
    return ExportArchive() ? kExitDone : kExitRefused;
}

} // namespace morvane
