// Archives of any content imported into the demo controller's data: an import files all of its
// values or none, and every value it files passes its variable's checks. And machine data of
// any content exported and imported at once: no pending change.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/FileIo.h"
#include "config/Paths.h"
#include "fuzz/FuzzSupport.h"
#include "grids/ChangeLists.h"
#include "grids/ValueCheck.h"
#include "madata/ControlType.h"
#include "madata/MadaReader.h"
#include "madata/MadaStore.h"
#include "save/Archive.h"

using namespace morvane;
using namespace morvane::fuzz;

namespace {

// Reads the four lists out of the text; false when that ended the program.
bool ReadAllLists(std::string_view sText) {
    ResetMachineData();
    g_sMachineDat = sText;
    return RunUntilProgramEnds([] {
        ReadMainData();
        ReadMainAxesVar();
        ReadExtAxesVar();
        ReadExtKinVar();
    });
}

std::vector<std::pair<std::string, std::string>> Pending() {
    std::vector<std::pair<std::string, std::string>> pending;
    for (const auto& entry : g_colMadaChanges) {
        pending.emplace_back(entry.sKey, entry.sItem);
    }
    return pending;
}

std::string Listed(const std::vector<std::pair<std::string, std::string>>& pending) {
    std::string s;
    for (const auto& [sKey, sValue] : pending) {
        s += sKey + "=" + sValue + "\n";
    }
    return s;
}

std::string& DemoMachineDat() {
    static std::string sText;
    return sText;
}

void ImportAnyArchive(std::string_view sArchive, DefaultUi& ui) {
    if (!ReadAllLists(DemoMachineDat())) {
        return;
    }
    ui.AnswerFile(WriteScratchFile("archive/in.dat", sArchive));
    const bool bImported = ImportArchive();
    const auto pending = Pending();
    Require(bImported || pending.empty(), "a refused archive files nothing", Listed(pending));
    for (const auto& [sKey, sValue] : pending) {
        Require(CheckMadaValue(sKey, sValue, true).empty(),
                "every value an archive files passes its checks", sKey + "=" + sValue);
    }
}

void ExportAndImport(std::string_view sMachineDat, DefaultUi& ui) {
    if (!ReadAllLists(sMachineDat)) {
        return;
    }
    const std::string sPath = g_sArchivePath + "trip.dat";
    ui.AnswerFile(sPath);
    ui.AnswerFile(sPath);
    // A fresh target each run: the question about overwriting is not what is tested here.
    std::remove(sPath.c_str());
    if (!ExportArchive()) {
        return;
    }
    ImportArchive();
    const auto pending = Pending();
    Require(pending.empty(), "an export imported at once gives no pending change", Listed(pending));
}

} // namespace

void morvane::fuzz::SetUpHarness() {
    Require(ReadWholeFile(ShippedFile("demo-controller/R1/$MACHINE.DAT"), DemoMachineDat()),
            "the demo controller's machine data is read");
    g_sControlType = "(V)BN 57";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    FuzzInput input(pData, nSize);
    const bool bRoundTrip = (input.Byte() & 1) != 0;
    DefaultUi ui;
    if (bRoundTrip) {
        ExportAndImport(input.Rest(), ui);
    } else {
        ImportAnyArchive(input.Rest(), ui);
    }
    return 0;
}
