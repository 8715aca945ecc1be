// The floor the machine-data benchmarks are measured against: one pass over the lines of the
// same text, the least any reading of it costs.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include <benchmark/benchmark.h>

namespace morvane {

// Counts the lines and the bytes before each line end, as a reader walking them must.
inline void PassOverLines(benchmark::State& state, std::string_view sText) {
    for (auto _ : state) {
        std::size_t nLines = 0;
        std::size_t nBytes = 0;
        for (std::size_t nFrom = 0; nFrom < sText.size(); ++nLines) {
            const void* pLf = std::memchr(sText.data() + nFrom, '\n', sText.size() - nFrom);
            const std::size_t nLf =
                pLf ? static_cast<std::size_t>(static_cast<const char*>(pLf) - sText.data())
                    : sText.size();
            nBytes += nLf - nFrom;
            nFrom = nLf + 1;
        }
        benchmark::DoNotOptimize(nLines);
        benchmark::DoNotOptimize(nBytes);
    }
    state.counters["bytes"] = static_cast<double>(sText.size());
}

} // namespace morvane
