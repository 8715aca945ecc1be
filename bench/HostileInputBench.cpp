// Crafted large inputs that once took quadratic time, each at two sizes: doubling the input
// must at most double the time. A .reg file of continuation lines, a long INI list section.
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "common/CodePage.h"
#include "common/FileIo.h"
#include "config/IniFile.h"
#include "controller/Registry.h"

namespace morvane {
namespace {

std::filesystem::path BenchFolder(const char* sName) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / sName;
    std::filesystem::create_directories(folder);
    return folder;
}

// One hex value continued over lines of 80 bytes up to the given size, then the user group.
void BM_RegContinuationLines(benchmark::State& state) {
    const auto nBytes = static_cast<std::size_t>(state.range(0));
    const std::filesystem::path folder = BenchFolder("morvane-bench-reg");
    std::string sReg = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Ui]\r\n"
                       "\"Blob\"=hex:00,\\\r\n";
    while (sReg.size() < nBytes) {
        sReg += "  00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,\\\r\n";
    }
    sReg += "  ff\r\n\"ActUserMode\"=dword:00000014\r\n";
    WriteWholeFile(FromPath(folder / "HKEY_CURRENT_USER.reg"), sReg);
    SetRegistryFolder(FromPath(folder));
    for (auto _ : state) {
        RegistryValue value;
        benchmark::DoNotOptimize(
            ReadRegistryValue(RegistryHive::HKEY_CURRENT_USER, "Ui", "ActUserMode", value));
    }
    state.counters["bytes"] = static_cast<double>(sReg.size());
    SetRegistryFolder("");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RegContinuationLines)
    ->Arg(640 * 1024)
    ->Arg(1280 * 1024)
    ->Unit(benchmark::kMillisecond);

// A list section of the given number of entries, read whole as the start-up reads a list.
void BM_IniListSection(benchmark::State& state) {
    const auto nEntries = static_cast<int>(state.range(0));
    const std::filesystem::path folder = BenchFolder("morvane-bench-ini");
    std::string sIni = "[General]\r\nIniVersion=1\r\n[MainData]\r\n";
    for (int i = 1; i <= nEntries; ++i) {
        sIni += std::to_string(i) + "=$VARIABLE_" + std::to_string(i) + "\r\n";
    }
    const std::string sPath = FromPath(folder / "Morvan.ini");
    WriteWholeFile(sPath, sIni);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadIniSection("MainData", sPath).Count());
    }
    state.counters["entries"] = nEntries;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_IniListSection)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvane
