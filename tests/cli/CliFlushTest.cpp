// Which files a save waits for the disk for: those whose loss would lose data (the backup, the
// local copy, the controller's file, each with its folder), and not the scratch copies made
// afresh for each reading. Seen from outside, with fsync noted by a preloaded probe.
#include <set>

#include "tests/cli/CliFixture.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

using FlushTest = CliTest;

// A temporary ".NAME.<pid>-<n>.morvane-tmp" stands for the file NAME it is renamed to.
std::string FileItBecomes(const std::string& sPath) {
    const fs::path path = sPath;
    const std::string sName = path.filename().string();
    const std::string sSuffix = ".morvane-tmp";
    if (!sName.starts_with(".") || !sName.ends_with(sSuffix)) {
        return sPath;
    }
    const std::string sStem = sName.substr(1, sName.size() - 1 - sSuffix.size());
    return (path.parent_path() / sStem.substr(0, sStem.rfind('.'))).string();
}

TEST_F(FlushTest, SaveWaitsForTheDiskForWhatWouldLoseDataAndForNothingElse) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the probe cannot be preloaded before the sanitizer's runtime";
#endif
    const fs::path report = dir.Path() / "flushed.txt";
    const CliResult result = Run({"set", "$CURR_LIM[7]=95", "--save", "--yes"},
                                 {std::string("LD_PRELOAD=") + MORVANE_FLUSH_PROBE,
                                  "FLUSH_PROBE_REPORT=" + report.string()});
    ASSERT_EQ(result.nStatus, 0) << result.sErr;

    const fs::path root = fs::canonical(dir.Path());
    std::set<std::string> flushed;
    const std::string sReport = ReadBytes(report);
    for (std::size_t nFrom = 0; nFrom < sReport.size();) {
        const std::size_t nLf = sReport.find('\n', nFrom);
        const std::string sPath = FileItBecomes(sReport.substr(nFrom, nLf - nFrom));
        flushed.insert(fs::path(sPath).lexically_relative(root).string());
        nFrom = nLf + 1;
    }

    const fs::path backups = fs::path("controller") / "R1" / "Mada" / "backup";
    std::vector<fs::path> written;
    for (const auto& entry : fs::directory_iterator(root / backups)) {
        written.push_back(backups / entry.path().filename());
    }
    ASSERT_EQ(written.size(), 1U);
    for (const fs::path& path :
         {written.front(), backups, fs::path("controller/R1/Mada/$MACHINE.dat"),
          fs::path("controller/R1/Mada"), fs::path("controller/R1/$MACHINE.DAT"),
          fs::path("controller/R1")}) {
        EXPECT_TRUE(flushed.contains(path.string())) << path << " not flushed";
    }
    for (const std::string& sPath : flushed) {
        EXPECT_FALSE(sPath.starts_with("cache")) << sPath << ": a scratch copy was waited for";
        EXPECT_NE(sPath, "controller/state.ini");
    }
}

} // namespace
} // namespace morvane::test
