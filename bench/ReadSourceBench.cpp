// Time to read all four INI variable lists out of the machine data: the shipped demo file, and
// generated files of 1 MB with 1,425 listed keys and of 10 MB with ten times the keys, each
// with the floor of one pass over its lines.
#include <filesystem>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/LineFloor.h"
#include "common/CodePage.h"
#include "common/FileIo.h"
#include "common/TextFunctions.h"
#include "config/IniFile.h"
#include "madata/MadaKeyIndex.h"
#include "madata/MadaReader.h"
#include "madata/MadaStore.h"
#include "madata/VariableKeys.h"

namespace morvane {
namespace {

// Each reading starts on a text other than the last one read (the two differ in a blank after
// the last line), so that each builds its index afresh, as the first reading of a run does. The
// two are swapped, not copied: a copy of the text is no part of reading it.
void ReadAllSections(benchmark::State& state, const std::string& sIni, const std::string& sDat) {
    g_sIniFile = sIni;
    g_sMachineDat = sDat;
    std::string sOther = sDat + " ";
    for (auto _ : state) {
        g_sMachineDat.swap(sOther);
        g_colMadaValues = {};
        g_bMainDataRead = g_bMainAxesRead = g_bExtAxesRead = g_bExtKinRead = false;
        const bool bRead =
            ReadMainData() && ReadMainAxesVar() && ReadExtAxesVar() && ReadExtKinVar();
        benchmark::DoNotOptimize(bRead);
    }
    state.counters["keys"] = g_colMadaValues.Count();
    state.counters["bytes"] = static_cast<double>(sDat.size());
}

// The value-map keys of the four lists of the INI g_sIniFile names.
KeyedCollection ListedKeys() {
    KeyedCollection keys;
    for (const char* sSection : {"MainData", "MainAxesVar", "ExtAxesVar"}) {
        const int nFirst = std::string_view(sSection) == "ExtAxesVar" ? 7 : 1;
        const int nLast = std::string_view(sSection) == "MainData" ? 1 : nFirst + 5;
        for (const auto& key : ExpandIndexedNames(ReadIniSection(sSection), nFirst, nLast)) {
            keys.Add(key.sItem);
        }
    }
    for (const auto& key : ExpandKinematicNames(ReadIniSection("ExtKinVar"), 1, 6)) {
        keys.Add(key.sItem);
    }
    return keys;
}

// One line per key of the INI lists, in the form the controller writes, for when the demo
// image holds no machine data.
std::string MachineDatForIni() {
    std::string sDat = "&ACCESS RV\r\nDEFDAT  $MACHINE PUBLIC\r\n";
    for (const auto& key : ListedKeys()) {
        sDat += key.sItem + (key.sItem.starts_with("$ET") ? "={X 0.0,Y 0.0,Z 0.0}" : "=1") +
                " ;value\r\n";
    }
    return sDat + "ENDDAT\r\n";
}

void BM_ReadDemoMachineData(benchmark::State& state) {
    const std::filesystem::path source = MORVANE_SOURCE_DIR;
    const std::string sIni = FromPath(source / "data" / "Morvan.ini");
    std::string sDat;
    g_sIniFile = sIni;
    if (!ReadWholeFile(FromPath(source / "data" / "demo-controller" / "R1" / "$MACHINE.DAT"),
                       sDat) ||
        sDat.empty()) {
        state.SetLabel("generated stand-in");
        sDat = MachineDatForIni();
    }
    ReadAllSections(state, sIni, sDat);
}
BENCHMARK(BM_ReadDemoMachineData)->Unit(benchmark::kMicrosecond);

// nMegabytes MB of machine data with 75 INI entries per list and MB (1,425 value-map keys per
// MB) spread through it, between unlisted variables whose comments mention listed names, so
// that a search has false matches to pass over. Made once per size, its INI in a temporary
// folder.
struct ReadInput {
    std::filesystem::path folder;
    std::string sIni;
    std::string sDat;
    ~ReadInput() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const ReadInput& GeneratedInput(int nMegabytes) {
    static std::map<int, ReadInput> inputs;
    if (const auto found = inputs.find(nMegabytes); found != inputs.end()) {
        return found->second;
    }
    const int nPerList = 75 * nMegabytes;
    ReadInput& input = inputs[nMegabytes];
    input.folder = std::filesystem::temp_directory_path() /
                   ("morvane-bench-read-" + std::to_string(nMegabytes));
    std::filesystem::create_directories(input.folder);
    std::string sIni;
    for (const char* sSection : {"MainData", "MainAxesVar", "ExtAxesVar", "ExtKinVar"}) {
        sIni += std::string("[") + sSection + "]\r\n";
        for (int i = 1; i <= nPerList; ++i) {
            const std::string sName = std::string(sSection) == "ExtKinVar"
                                          ? "$ET#_V" + std::to_string(i)
                                          : "$" + UCase(sSection) + "_V" + std::to_string(i);
            sIni += std::to_string(i) + "=" + sName + "\r\n";
        }
    }
    input.sIni = FromPath(input.folder / "Morvan.ini");
    ReplaceFileAtomically(input.sIni, sIni);
    g_sIniFile = input.sIni;
    const KeyedCollection keys = ListedKeys();
    const std::size_t nTarget = static_cast<std::size_t>(nMegabytes) << 20;
    const std::size_t nPerKey = nTarget / static_cast<std::size_t>(keys.Count());
    std::string& sDat = input.sDat;
    sDat = "&ACCESS RV\r\nDEFDAT  $MACHINE PUBLIC\r\n";
    int nFiller = 0;
    for (const auto& key : keys) {
        const std::size_t nUntil = sDat.size() + nPerKey;
        while (sDat.size() < nUntil) {
            sDat += "REAL $OTHER_" + std::to_string(++nFiller) + "=0.5 ;see " + key.sItem +
                    "= \xE4\xF6\xFC\r\n";
        }
        sDat += "INT " + key.sItem + "=1 ;value\r\n";
    }
    sDat += "ENDDAT\r\n";
    return input;
}

void BM_ReadMachineData(benchmark::State& state) {
    const ReadInput& input = GeneratedInput(static_cast<int>(state.range(0)));
    ReadAllSections(state, input.sIni, input.sDat);
}
BENCHMARK(BM_ReadMachineData)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The one pass that finds where every key stands, on its own.
void BM_IndexMachineData(benchmark::State& state) {
    const std::string& sDat = GeneratedInput(static_cast<int>(state.range(0))).sDat;
    for (auto _ : state) {
        const MadaKeyIndex index(sDat);
        benchmark::DoNotOptimize(index.Text().data());
    }
}
BENCHMARK(BM_IndexMachineData)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_ReadFloor(benchmark::State& state) {
    PassOverLines(state, GeneratedInput(static_cast<int>(state.range(0))).sDat);
}
BENCHMARK(BM_ReadFloor)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvane
