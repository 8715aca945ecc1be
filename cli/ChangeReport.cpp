#include "cli/ChangeReport.h"

#include "cli/CliUi.h"
#include "cli/ControllerLock.h"
#include "cli/Output.h"
#include "common/KeyedCollection.h"
#include "common/TextFunctions.h"
#include "grids/ChangeLists.h"
#include "log/CLSLog.h"
#include "madata/MadaStore.h"
#include "save/MadaSave.h"

namespace morvane {

std::string ReadValue(std::string_view sKey) {
    return KeyExists(g_colMadaValues, sKey) ? g_colMadaValues.Item(sKey) : std::string();
}

namespace {

void PrintChanges(const ChangeOrigins& origins, bool bJson) {
    Records records;
    records.fields = {"key", "old", "new", "from"};
    for (const auto& entry : g_colMadaChanges) {
        const auto it = origins.find(UCase(entry.sKey));
        records.rows.push_back({entry.sKey, ReadValue(entry.sKey), entry.sItem,
                                it == origins.end() ? std::string() : it->second});
    }
    PrintRecords(records, bJson);
}

int SaveChanges(CommandContext& context) {
    if (g_colMadaChanges.Empty()) {
        PrintMessage("nothing changed; nothing was written");
        return kExitDone;
    }
    return WriteUnderLock([&context]() {
        g_oLog().LogFile();
        return SaveMachineData(context.options.bYes);
    });
}

} // namespace

int FinishChanges(CommandContext& context, const ChangeOrigins& origins, int nRefused) {
    PrintChanges(origins, context.options.bJson);
    if (nRefused > 0) {
        if (context.options.bSave) {
            PrintMessage("not saved: " + std::to_string(nRefused) + " value(s) refused");
        }
        return kExitRefused;
    }
    return context.options.bSave ? SaveChanges(context) : kExitDone;
}

} // namespace morvane
