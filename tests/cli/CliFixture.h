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
    int nStatus = -1;
    std::string sOut;
    std::string sErr;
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

    std::string MachineDat() const;
    void WriteMachineDat(const std::string& sText) const;
    // Sets a variable the simulated controller answers, such as $MODE_OP.
    void SetControllerVariable(const std::string& sName, const std::string& sValue) const;
    // The lines that differ between two texts of the same number of lines, "old -> new".
    static std::vector<std::string> ChangedLines(const std::string& sOld, const std::string& sNew);
    std::filesystem::path LockFile() const { return dir.Path() / "runtime" / "morvane.lock"; }

    TempDir dir;
    std::filesystem::path image;
    std::filesystem::path mada;
};

} // namespace morvane::test
