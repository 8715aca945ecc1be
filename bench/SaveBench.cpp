// Saving pending changes into large machine-data files: 500 changes into 1 MB and 5,000 into
// 10 MB, the lines rewritten, the text read back, the backup and the local copy written, the
// text downloaded into the simulated controller and read back; with the floor of one pass over
// the lines of the same text, and that of the three flushed writes a save cannot do without.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/LineFloor.h"
#include "common/FileIo.h"
#include "common/ScriptedUi.h"
#include "config/IniFile.h"
#include "config/Paths.h"
#include "controller/ControllerConnection.h"
#include "grids/ChangeLists.h"
#include "log/CLSLog.h"
#include "madata/ControlType.h"
#include "madata/MadaKeyIndex.h"
#include "madata/MadaReader.h"
#include "madata/MadaRewrite.h"
#include "madata/MadaStore.h"
#include "save/MadaSave.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

constexpr int kVariablesPerMegabyte = 84; // six axes each: 504 keys
constexpr int kChangesPerMegabyte = 500;

void WriteFile(const fs::path& path, const std::string& sBytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << sBytes;
}

// The listed variables spread evenly through a file filled up with variables nobody lists.
std::string BigMachineDat(int nMegabytes) {
    const int nVariables = kVariablesPerMegabyte * nMegabytes;
    std::string s = "&ACCESS RV\r\nDEFDAT  $MACHINE PUBLIC\r\n";
    const std::size_t nPerKey =
        (static_cast<std::size_t>(nMegabytes) << 20) / (static_cast<std::size_t>(nVariables) * 6);
    for (int v = 0; v < nVariables; ++v) {
        for (int i = 1; i <= 6; ++i) {
            const std::size_t nStart = s.size();
            const std::string sName = std::to_string(v) + "[" + std::to_string(i) + "]";
            s += "$PAR_" + sName + "=1000 ;listed parameter\r\n";
            for (int k = 0; s.size() - nStart < nPerKey; ++k) {
                s += "$FILL_" + std::to_string(k) + "_" + sName + "=12345.678 ;not listed\r\n";
            }
        }
    }
    return s + "ENDDAT\r\n";
}

const std::string& MachineDat(int nMegabytes) {
    static std::map<int, std::string> texts;
    std::string& s = texts[nMegabytes];
    if (s.empty()) {
        s = BigMachineDat(nMegabytes);
    }
    return s;
}

class BenchController {
public:
    explicit BenchController(int nMegabytes)
        : m_root(fs::temp_directory_path() / ("morvane-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(m_root);
        WriteFile(m_root / "image" / "R1" / "$MACHINE.DAT", MachineDat(nMegabytes));
        WriteFile(m_root / "image" / "controller.ini",
                  "[Variables]\r\n$MODE_OP=#T1\r\n$PRO_STATE=#P_FREE\r\n"
                  "$PRO_I_O[]=\"/R1/SPS()\"\r\n");
        std::string sIni = "[MainAxesVar]\r\n";
        std::string sDefinitions = "[BN57_VarDef]\r\n";
        for (int v = 0; v < kVariablesPerMegabyte * nMegabytes; ++v) {
            sIni += std::to_string(v + 1) + "=$PAR_" + std::to_string(v) + "\r\n";
            sDefinitions += "$PAR_" + std::to_string(v) + "=INT|0|100000|1000||\r\n";
        }
        WriteFile(m_root / "Morvan.ini", sIni + sDefinitions);
        fs::create_directories(m_root / "Mada");
        g_sIniFile = (m_root / "Morvan.ini").string();
        g_sMadaPath = (m_root / "Mada").string() + "/";
        g_sLogFile = (m_root / "Morvan.log").string();
        SetControllerImage((m_root / "image").string());
        bConnected = ConnectController();
        g_sMachineDat = MachineDat(nMegabytes);
        g_colMadaValues = {};
        g_colMadaChanges = {};
        g_colVarDefs = {};
        g_bMainAxesRead = false;
        ReadMainAxesVar();
        g_sControlType = "(V)BN 57";
    }
    ~BenchController() {
        DisconnectController();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    BenchController(const BenchController&) = delete;
    BenchController& operator=(const BenchController&) = delete;

    bool bConnected = false;

private:
    fs::path m_root;
};

// One save after another, each giving the same keys a new value.
void BM_SaveChanges(benchmark::State& state) {
    const int nMegabytes = static_cast<int>(state.range(0));
    const int nChanges = kChangesPerMegabyte * nMegabytes;
    ScriptedUi ui;
    BenchController controller(nMegabytes);
    if (!controller.bConnected) {
        state.SkipWithError("the simulated controller cannot be reached");
        return;
    }
    std::vector<std::string> keys;
    for (int n = 1; n <= nChanges; ++n) {
        keys.push_back(g_colMadaValues.KeyAt(n));
    }
    int nRun = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string sValue = std::to_string(2000 + nRun++);
        for (const std::string& sKey : keys) {
            PutMadaChange(sKey, sValue);
        }
        ui.Answer(MsgAnswer::Yes);
        ui.Answer(MsgAnswer::OK);
        state.ResumeTiming();
        if (!SaveMachineData(false)) {
            state.SkipWithError(("the save did not complete: " +
                                 (ui.boxes.empty() ? std::string() : ui.boxes.back().sText))
                                    .c_str());
            return;
        }
    }
    state.counters["changes"] = nChanges;
    state.counters["bytes"] = static_cast<double>(g_sMachineDat.size());
}
BENCHMARK(BM_SaveChanges)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The text's share of a save: the changed lines rewritten in one pass (and logged), the new
// text indexed and every listed key read back from it; no file written.
void BM_SaveText(benchmark::State& state) {
    const int nMegabytes = static_cast<int>(state.range(0));
    ScriptedUi ui;
    BenchController controller(nMegabytes);
    std::vector<std::string> keys;
    for (int n = 1; n <= kChangesPerMegabyte * nMegabytes; ++n) {
        keys.push_back(g_colMadaValues.KeyAt(n));
        std::string sValue = "2000";
        PutMadaChange(keys.back(), sValue);
    }
    for (auto _ : state) {
        MadaRewrite rewrite(MachineDatIndex());
        UpdateMadaLines(rewrite, keys);
        const MadaKeyIndex newText(rewrite.Text());
        for (const auto& entry : g_colMadaValues) {
            benchmark::DoNotOptimize(ReadMadaValue(newText, entry.sKey));
        }
    }
    state.counters["changes"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_SaveText)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The files a save must have on the disk before it reports success, each written to a
// temporary, flushed and renamed: the backup, the local copy and the controller's file. No
// handling of the text makes a save cheaper than these three writes.
void BM_SaveFlushedWrites(benchmark::State& state) {
    const std::string& sText = MachineDat(static_cast<int>(state.range(0)));
    const fs::path folder =
        fs::temp_directory_path() / ("morvane-bench-flushed-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (auto _ : state) {
        for (const char* pszName : {"backup.DAT", "local.dat", "controller.DAT"}) {
            if (!ReplaceFileAtomically((folder / pszName).string(), sText)) {
                state.SkipWithError("a flushed write failed");
                break;
            }
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_SaveFlushedWrites)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_SaveFloor(benchmark::State& state) {
    PassOverLines(state, MachineDat(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SaveFloor)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvane
