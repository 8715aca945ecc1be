// Finding keys behind one long comment line that mentions them over and over, at 1.28 MB and
// twice and four times that (the larger two beyond a 2 MB cache): the plain search of each key
// and the index of the text, both growing with the text alone.
#include <string>

#include <benchmark/benchmark.h>

#include "madata/MadaKeyIndex.h"
#include "madata/MadaStore.h"

namespace morvane {
namespace {

constexpr int kKeys = 100;

std::string Key(int n) {
    return "$KEY_" + std::to_string(n) + "=";
}

// One comment line of nKilobytes KB naming every key in turn, then each key's own line.
std::string TextWithLongComment(int nKilobytes) {
    std::string s = "INT $FIRST=0 ;";
    while (s.size() < static_cast<std::size_t>(nKilobytes) * 1024) {
        for (int n = 1; n <= kKeys; ++n) {
            s += " " + Key(n);
        }
    }
    s += "\r\n";
    for (int n = 1; n <= kKeys; ++n) {
        s += Key(n) + std::to_string(n) + " ;value\r\n";
    }
    return s + "ENDDAT\r\n";
}

void BM_FindKeysBehindLongComment(benchmark::State& state) {
    const std::string sText = TextWithLongComment(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (int n = 1; n <= kKeys; ++n) {
            benchmark::DoNotOptimize(FindMadaKey(sText, Key(n)));
        }
    }
    state.counters["bytes"] = static_cast<double>(sText.size());
}
BENCHMARK(BM_FindKeysBehindLongComment)
    ->ArgName("KB")
    ->Arg(1280)
    ->Arg(2560)
    ->Arg(5120)
    ->Unit(benchmark::kMillisecond);

void BM_IndexKeysBehindLongComment(benchmark::State& state) {
    const std::string sText = TextWithLongComment(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const MadaKeyIndex index(sText);
        for (int n = 1; n <= kKeys; ++n) {
            benchmark::DoNotOptimize(index.Find(Key(n)));
        }
    }
    state.counters["bytes"] = static_cast<double>(sText.size());
}
BENCHMARK(BM_IndexKeysBehindLongComment)
    ->ArgName("KB")
    ->Arg(1280)
    ->Arg(2560)
    ->Arg(5120)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvane
