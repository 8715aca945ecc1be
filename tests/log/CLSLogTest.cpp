/*
 * Tests the program log written through g_oLog(). It checks where the log goes when g_sLogFile is
 * empty, and how lines are trimmed, time-stamped and tagged with the controller. It also checks
 * that LogFile appends a start header and first cuts an oversized file to its tail, and that an
 * unwritable path is skipped without a message box. Each test points g_sLogFile at a temporary
 * file or clears it, then reads the raw bytes back and matches them against regular expressions.
 * EnvOverride swaps HOME and XDG_STATE_HOME for one case and restores them afterwards.
 */
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "common/CodePage.h"
#include "log/CLSLog.h"
#include "tests/support/TestSupport.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

const std::string kRule(73, '-');
// The dots are escaped because the version is matched as part of a regular expression.
const std::string kVersion = std::to_string(MORVANE_VERSION_MAJOR) + "\\." +
                             std::to_string(MORVANE_VERSION_MINOR) + "\\." +
                             std::to_string(MORVANE_VERSION_PATCH);
// The expected header: a rule, a blank line, the version, and an activation date and time, with
// every line ending in CRLF.
const std::string kHeaderPattern = kRule + "\r\n\r\nMorvane Ver\\. " + kVersion +
                                   ": activate \\d\\d\\.\\d\\d\\.\\d{4}, \\d\\d:\\d\\d:\\d\\d\r\n";

// Sets or clears an environment variable for the life of the object.
class EnvOverride {
public:
    EnvOverride(const char* pszName, const std::optional<std::string>& value) : m_name(pszName) {
        // The old value is remembered only when the variable was set. Otherwise m_old stays empty
        // and the destructor unsets the variable again.
        if (const char* pszOld = std::getenv(pszName)) {
            m_old = pszOld;
        }
        Set(value);
    }
    ~EnvOverride() { Set(m_old); }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            // The final argument 1 makes setenv overwrite an existing value.
            setenv(m_name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    std::string m_name;
    std::optional<std::string> m_old;
};

class LogTest : public test::UiTest {
protected:
    // The log path is cleared before and after each test, so no test inherits another's file.
    void SetUp() override { g_sLogFile.clear(); }
    void TearDown() override {
        g_sLogFile.clear();
        UiTest::TearDown();
    }
    fs::path UseLog(const std::string& sName) {
        const fs::path path = dir.Path() / sName;
        g_sLogFile = FromPath(path);
        return path;
    }
    test::TempDir dir;
};

TEST_F(LogTest, EmptyPathLogsToTheUserStateFolder) {
    struct Case {
        bool bStateHome;
        fs::path relative;
    };
    const Case cases[] = {
        {true, "state/morvane/Morvan.log"},
        {false, "home/.local/state/morvane/Morvan.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        test::TempDir root;
        EnvOverride home("HOME", FromPath(root.Path() / "home"));
        EnvOverride state("XDG_STATE_HOME",
                          c.bStateHome ? std::optional<std::string>(FromPath(root.Path() / "state"))
                                       : std::nullopt);
        // Clearing the path makes the next write pick the default location and store it back in
        // g_sLogFile.
        g_sLogFile.clear();
        // With XDG_STATE_HOME set, the log lands under it in morvane/; without it, under
        // HOME/.local/state/morvane.
        g_oLog().Log("first", false);
        EXPECT_EQ(g_sLogFile, FromPath(root.Path() / c.relative));
        EXPECT_EQ(test::ReadBytes(root.Path() / c.relative), "first\r\n");
    }
}

// Leading and trailing spaces are removed. Passing true prefixes the line with the date, a comma,
// the time and ": ".
TEST_F(LogTest, LinesAreTrimmedAndTimedOnRequest) {
    const fs::path path = UseLog("Morvan.log");
    g_oLog().Log("   $NUM_AX = 6  ", false);
    g_oLog().Log(" saved MOTOR1.servo ", true);
    const std::string sText = test::ReadBytes(path);
    EXPECT_TRUE(std::regex_match(
        sText, std::regex("\\$NUM_AX = 6\r\n\\d\\d\\.\\d\\d\\.\\d{4},\\d\\d:\\d\\d:\\d\\d: "
                          "saved MOTOR1\\.servo\r\n")))
        << sText;
}

// Runs on many controllers share one log: every line but the header's rule names its
// controller, also the lines a save writes in one go.
TEST_F(LogTest, EveryLineNamesItsController) {
    const fs::path path = UseLog("Morvan.log");
    // A path containing a space is kept whole inside the brackets. The time stamp, when present,
    // comes before the tag.
    SetLogController("/srv/cell 4/ctl");
    g_oLog().LogFile();
    g_oLog().Log(" Starting to save! ", true);
    g_oLog().LogLines({"Changed: $NUM_AX=5 | 6", " Changed: $EX_AX_NUM=1 | 2"});
    // An empty controller name drops the tag from the lines that follow.
    SetLogController("");
    g_oLog().Log("unnamed", false);
    const std::string sText = test::ReadBytes(path);
    EXPECT_TRUE(std::regex_match(
        sText, std::regex(kRule + "\r\n\r\n\\[/srv/cell 4/ctl\\] Morvane Ver\\. " + kVersion +
                          ": activate [^\r]*\r\n"
                          "\\d\\d\\.\\d\\d\\.\\d{4},\\d\\d:\\d\\d:\\d\\d: \\[/srv/cell 4/ctl\\] "
                          "Starting to save!\r\n"
                          "\\[/srv/cell 4/ctl\\] Changed: \\$NUM_AX=5 \\| 6\r\n"
                          "\\[/srv/cell 4/ctl\\] Changed: \\$EX_AX_NUM=1 \\| 2\r\n"
                          "unnamed\r\n")))
        << sText;
}

// LogFile cuts a file over its size limit to the last 100000 bytes, then appends the header.
// 600000 bytes is cut, also at the default path, while 500000 bytes is left whole.
TEST_F(LogTest, StartCutsAnOversizedLogToItsTailBeforeTheHeader) {
    struct Case {
        std::size_t nSize;
        bool bDefaultPath;
        bool bCut;
    };
    const Case cases[] = {
        {600000, false, true},
        {600000, true, true},
        {500000, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nSize);
        test::TempDir root;
        EnvOverride state("XDG_STATE_HOME", FromPath(root.Path()));
        std::string sOld;
        // Numbered lines are built up and then truncated to exactly nSize bytes, so the cut point
        // falls inside a line.
        for (std::size_t i = 0; sOld.size() < c.nSize; ++i) {
            sOld += "line " + std::to_string(i) + "\r\n";
        }
        sOld.resize(c.nSize);
        const fs::path path = root.Write("morvane/Morvan.log", sOld);
        g_sLogFile = c.bDefaultPath ? std::string() : FromPath(path);

        g_oLog().LogFile();

        // The expected start is the last 100000 bytes followed by the CRLF the cut adds, or the
        // untouched file when no cut happens.
        const std::string sKept = c.bCut ? sOld.substr(sOld.size() - 100000) + "\r\n" : sOld;
        const std::string sText = test::ReadBytes(path);
        ASSERT_GT(sText.size(), sKept.size());
        EXPECT_EQ(sText.substr(0, sKept.size()), sKept);
        EXPECT_TRUE(std::regex_match(sText.substr(sKept.size()), std::regex(kHeaderPattern)));
    }
}

TEST_F(LogTest, EveryStartWritesItsOwnHeader) {
    const fs::path path = UseLog("Morvan.log");
    g_oLog().LogFile();
    g_oLog().LogFile();
    const std::string sText = test::ReadBytes(path);
    EXPECT_TRUE(std::regex_match(sText, std::regex(kHeaderPattern + kHeaderPattern))) << sText;
}

TEST_F(LogTest, UnwritableLogIsLeftAloneWithoutAMessage) {
    const std::string sOld(600000, 'x');
    const fs::path path = UseLog("Morvan.log");
    dir.Write("Morvan.log", sOld);
    // A read-only file must be neither cut nor appended to.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    g_oLog().LogFile();
    g_oLog().Log("change", true);
    EXPECT_EQ(test::ReadBytes(path), sOld);

    // The folder of this path does not exist and must not be created.
    UseLog("missing/Morvan.log");
    g_oLog().LogFile();
    g_oLog().Log("change", false);
    EXPECT_FALSE(fs::exists(dir.Path() / "missing"));
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
} // namespace morvane
