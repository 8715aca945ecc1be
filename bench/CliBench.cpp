// morvane-cli as a whole process on a 1 MB machine-data file: "check" and "show all", start-up
// (INI, connection, upload, reading the lists, definitions) included. The file is the demo
// controller's with unlisted variables and comments that mention listed names between its lines.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// posix_spawn receives this environment, so each child sees the XDG variables that BigImage sets.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The machine-data file is grown to at least 1 MiB, 1048576 bytes.
constexpr std::size_t kFileSize = 1 << 20;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The demo image with its machine data grown to 1 MB; made once per run.
const fs::path& BigImage() {
    // The function-local static builds the image on the first call only; both benchmarks then
    // share it.
    static const fs::path image = [] {
        const fs::path folder = fs::temp_directory_path() / "morvane-bench-cli";
        // Leftovers from an earlier run are removed, so every run starts from a fresh copy of the
        // demo image.
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(fs::path(MORVANE_SOURCE_DIR) / "data" / "demo-controller", folder / "image",
                 fs::copy_options::recursive);
        const fs::path dat = folder / "image" / "R1" / "$MACHINE.DAT";
        std::istringstream lines(ReadFile(dat));
        std::vector<std::string> demo;
        for (std::string sLine; std::getline(lines, sLine);) {
            demo.push_back(sLine + "\n");
        }
        // nPerLine is the target share of bytes per demo line; e.g. 200 demo lines give 1048576 /
        // 200 = 5242.
        const std::size_t nPerLine = kFileSize / demo.size();
        std::string sBig;
        int nFiller = 0;
        for (std::size_t i = 0; i < demo.size(); ++i) {
            // Nothing may stand after ENDDAT, and the header stays first.
            while (i > 2 && i + 1 < demo.size() && sBig.size() < (i + 1) * nPerLine) {
                sBig += "REAL $OTHER_" + std::to_string(++nFiller) +
                        "=0.5 ;see $CURR_LIM[7]= " + "\xE4\xF6\xFC\r\n";
            }
            sBig += demo[i];
        }
        // The file is written in binary mode, so the "\r\n" endings of the filler lines stay as
        // they are.
        std::ofstream(dat, std::ios::binary) << sBig;
        // The three XDG variables point into the bench folder, and they are set before any child
        // is spawned.
        for (const char* pszVariable : {"XDG_RUNTIME_DIR", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            fs::create_directories(folder / pszVariable);
            setenv(pszVariable, (folder / pszVariable).c_str(), 1);
        }
        return folder / "image";
    }();
    return image;
}

void RunCli(benchmark::State& state, std::vector<std::string> command) {
    const fs::path& image = BigImage();
    // "--mada" points the tool at the Mada folder inside the copied image, not at the installed
    // one.
    std::vector<std::string> args = {MORVANE_CLI, "--controller", image.string(), "--mada",
                                     (image / "R1" / "Mada").string()};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (std::string& s : args) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to /dev/null, so printing to a terminal adds no time to the measurement.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int nWait = 0;
        // A failed spawn, a failed wait, an abnormal end or a nonzero exit status marks the
        // benchmark as failed and stops the loop.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &nWait, 0) != pid || !WIFEXITED(nWait) || WEXITSTATUS(nWait) != 0) {
            state.SkipWithError("morvane-cli failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    // The bytes counter reports the grown file's actual size, which is at least kFileSize.
    state.counters["bytes"] = static_cast<double>(fs::file_size(image / "R1" / "$MACHINE.DAT"));
}

void BM_CliCheckOneMegabyte(benchmark::State& state) {
    RunCli(state, {"check"});
}
// The work runs in a child process, so real time is measured; this process's CPU time would miss
// almost all of it.
BENCHMARK(BM_CliCheckOneMegabyte)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliShowAllOneMegabyte(benchmark::State& state) {
    RunCli(state, {"show", "all"});
}
BENCHMARK(BM_CliShowAllOneMegabyte)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
