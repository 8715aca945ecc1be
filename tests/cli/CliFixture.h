// Runs the built morvane-cli on a copy of the demo controller: its own folders for log, data,
// cache and lock, standard output and error kept apart, and the exit status.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace morvane::test {

struct CliResult {
    int nStatus = -1; // the exit status; 128 + the signal for a program a signal ended
    std::string sOut;
    std::string sErr;
};

// A morvane-cli started and not yet waited for.
struct CliProcess {
    pid_t pid = -1;
    std::filesystem::path out;
    std::filesystem::path err;
};

// Where a run's environment points: its own XDG_* folders and HOME below root; as another user
// (nobody) when bOtherUser and this test runs as root.
struct CliEnvironment {
    std::filesystem::path root;
    bool bOtherUser = false;
};

// This test process holding a controller's lock, as the window does for its whole run.
class HeldControllerLock {
public:
    explicit HeldControllerLock(const std::filesystem::path& image,
                                const char* pszProgram = "window");
    ~HeldControllerLock();
    HeldControllerLock(const HeldControllerLock&) = delete;
    HeldControllerLock& operator=(const HeldControllerLock&) = delete;
    bool Taken() const { return m_bTaken; }
    void Release();

private:
    bool m_bTaken = false;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override;

    // morvane-cli --controller <copy> --mada <copy>/R1/Mada ARGS..., extraEnv ("NAME=value")
    // added to its environment.
    CliResult Run(const std::vector<std::string>& args,
                  const std::vector<std::string>& extraEnv = {}) const;
    // morvane-cli ARGS... without the controller and machine-data options.
    CliResult RunBare(const std::vector<std::string>& args,
                      const std::vector<std::string>& extraEnv = {}) const;
    // morvane-cli ARGS... started in the environment given (default: the fixture's) without
    // waiting for it.
    CliProcess Start(const std::vector<std::string>& args, const CliEnvironment& environment = {},
                     const std::vector<std::string>& extraEnv = {}) const;
    static CliResult Wait(const CliProcess& process);
    // A new environment of its own below the fixture's folder, its folders open to every user.
    CliEnvironment NewEnvironment(const std::string& sName, bool bOtherUser = false) const;

    std::string MachineDat() const;
    void WriteMachineDat(const std::string& sText) const;
    // Sets a variable the simulated controller answers, such as $MODE_OP.
    void SetControllerVariable(const std::string& sName, const std::string& sValue) const;
    // The lines that differ between two texts of the same number of lines, "old -> new".
    static std::vector<std::string> ChangedLines(const std::string& sOld, const std::string& sNew);
    std::filesystem::path LockFile() const { return dir.Path() / "runtime" / "morvane.lock"; }

    TempDir dir;
    mutable int m_nRuns = 0;
    std::filesystem::path image;
    std::filesystem::path mada;
};

} // namespace morvane::test
