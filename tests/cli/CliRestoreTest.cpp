// "restore" of a backup listed by "backups": written back only with --yes, under the same
// interlocks and lock as a save, and the controller's file afterwards holds the backup's values.
#include <algorithm>
#include <fstream>

#include "tests/cli/CliFixture.h"
#include "tests/cli/JsonReader.h"

namespace morvane::test {
namespace {

// Adds two helpers that run the CLI against the fixture's controller copy. Each call is a separate
// process, so the state between calls lives only in the files.
class RestoreTest : public CliTest {
protected:
    // Saves one change; the backup then holds the demo file as shipped.
    std::string SaveAndNameBackup() {
        // The single save creates exactly one backup, so the first listed row is that backup.
        EXPECT_EQ(Run({"set", "$CURR_LIM[7]=95", "--save", "--yes"}).nStatus, 0);
        const CliResult listed = Run({"backups", "--json"});
        JsonValue rows;
        EXPECT_TRUE(ParseJson(listed.sOut, rows)) << listed.sOut;
        // An empty name means the listing had no rows; callers assert that the name is non-empty
        // before using it.
        return rows.items.empty() ? std::string() : rows.items.front()["backup"].sText;
    }

    std::string CurrLim7() const {
        // Reads $CURR_LIM[7] back through "get" rather than from the file, so the value is the one
        // the CLI parses. Returns empty when no row came back.
        const CliResult result = Run({"get", "$CURR_LIM[7]", "--json"});
        JsonValue rows;
        EXPECT_TRUE(ParseJson(result.sOut, rows)) << result.sOut;
        return rows.items.empty() ? std::string() : rows.items.front()["value"].sText;
    }
};

TEST_F(RestoreTest, TheBackupGoesBackOnlyWithYes) {
    const std::string sShipped = MachineDat();
    const std::string sBackup = SaveAndNameBackup();
    ASSERT_FALSE(sBackup.empty());
    const std::string sSaved = MachineDat();
    ASSERT_EQ(CurrLim7(), "95");

    // Without --yes the restore only asks: status 1, the changed lines on standard error, and the
    // file left as saved.
    const CliResult asked = Run({"restore", sBackup});
    EXPECT_EQ(asked.nStatus, 1);
    EXPECT_NE(asked.sErr.find("--yes answers yes"), std::string::npos) << asked.sErr;
    // Every line that will change is shown before the question, and nothing else.
    const std::size_t nAt = sSaved.find("$CURR_LIM[7]=95");
    ASSERT_NE(nAt, std::string::npos);
    const std::string sLine =
        std::to_string(std::count(sSaved.begin(), sSaved.begin() + nAt, '\n') + 1);
    EXPECT_NE(asked.sErr.find("line " + sLine +
                              ":\nmorvane-cli: - $CURR_LIM[7]=95 \n"
                              "morvane-cli: + $CURR_LIM[7]=90\n"),
              std::string::npos)
        << asked.sErr;
    // Exactly one '+' in standard error means only that one line is shown as changing.
    EXPECT_EQ(std::count(asked.sErr.begin(), asked.sErr.end(), '+'), 1) << asked.sErr;
    EXPECT_EQ(MachineDat(), sSaved);

    const CliResult restored = Run({"restore", sBackup, "--yes"});
    ASSERT_EQ(restored.nStatus, 0) << restored.sErr;
    const std::string sLog = ReadBytes(dir.Path() / "state" / "morvane" / "Morvan.log");
    // The log lies under the run's state folder and names the controller by its canonical path.
    EXPECT_NE(sLog.find("[" + std::filesystem::canonical(image).string() +
                        "] Restored: the backup was written into the controller and read back"),
              std::string::npos)
        << sLog;
    // The log gives the value written back first and the value it replaced second, ending in CRLF.
    EXPECT_NE(sLog.find("] Changed line " + sLine + ": $CURR_LIM[7]=90 | $CURR_LIM[7]=95\r\n"),
              std::string::npos)
        << sLog;
    EXPECT_EQ(CurrLim7(), "90");
    // The whole file, not only this value, is back to the shipped text. ChangedLines needs both
    // texts to have the same number of lines.
    EXPECT_TRUE(ChangedLines(sShipped, MachineDat()).empty());

    // A backup name that does not exist fails with status 1; a restore with no name is a usage
    // error, status 2.
    EXPECT_EQ(Run({"restore", "$MACHINE.19990101-000000.DAT", "--yes"}).nStatus, 1);
    EXPECT_EQ(Run({"restore"}).nStatus, 2);
}

// A file goes back only when every value the program read from the controller's file reads from
// it too, and each that differs passes its definition's checks, as a save's values must.
TEST_F(RestoreTest, AFileTheReaderCannotReadOrWithRefusedValuesStaysOut) {
    const std::string sShipped = MachineDat();
    // Copies the shipped text and replaces the first occurrence. A missing pattern is recorded as
    // a failure, and the copy comes back unchanged.
    const auto replaced = [&sShipped](const std::string& sFrom, const std::string& sTo) {
        std::string s = sShipped;
        const std::size_t nAt = s.find(sFrom);
        EXPECT_NE(nAt, std::string::npos) << sFrom;
        return nAt == std::string::npos ? s : s.replace(nAt, sFrom.size(), sTo);
    };
    struct Case {
        std::string sText;
        const char* pszNamed; // in the refusal
    };
    // "$CURR_LIM[7]=90" is 15 characters, so the cut keeps that text but drops its line end and
    // every later line.
    const std::size_t nCut = sShipped.find("$CURR_LIM[7]=90") + 15;
    // A value commented out with ';' or cut off reads as empty (" = :"). Text with no machine data
    // fails on $NUM_AX, the variable named in that case's refusal.
    const std::vector<Case> cases = {
        {replaced("$CURR_LIM[7]=90", "$CURR_LIM[7]=abc"), "$CURR_LIM[7] = abc"},
        {replaced("$CURR_LIM[7]=90", "$CURR_LIM[7]=9.5"), "$CURR_LIM[7] = 9.5"},
        {replaced("$CURR_LIM[7]=90", ";$CURR_LIM[7]=95"), "$CURR_LIM[7] = :"},
        {sShipped.substr(0, nCut), "$CURR_LIM[7] = : the file has no line for the variable"},
        {"not machine data\r\n", "$NUM_AX = :"},
    };
    const std::filesystem::path candidate = dir.Path() / "candidate.DAT";
    for (const Case& c : cases) {
        // Each candidate overwrites the same file, so a case never sees the previous case's text.
        std::ofstream(candidate, std::ios::binary) << c.sText;
        const CliResult result = Run({"restore", candidate.string(), "--yes"});
        EXPECT_EQ(result.nStatus, 1) << c.pszNamed;
        EXPECT_NE(result.sErr.find("is not written back into the controller"), std::string::npos)
            << result.sErr;
        EXPECT_NE(result.sErr.find(c.pszNamed), std::string::npos) << result.sErr;
        // The controller's file still equals the shipped text after every refusal.
        EXPECT_TRUE(MachineDat() == sShipped) << c.pszNamed;
    }
}

TEST_F(RestoreTest, InterlocksAndTheWindowsLockRefuseTheRestore) {
    const std::string sBackup = SaveAndNameBackup();
    ASSERT_FALSE(sBackup.empty());
    const std::string sSaved = MachineDat();

    // A selected program blocks the restore as it blocks a save. The state is set back to #P_FREE
    // before the lock part, so only the lock blocks that run.
    SetControllerVariable("$PRO_STATE", "#P_ACTIVE");
    const CliResult blocked = Run({"restore", sBackup, "--yes"});
    EXPECT_EQ(blocked.nStatus, 1);
    EXPECT_NE(blocked.sErr.find("A program is still selected."), std::string::npos) << blocked.sErr;
    EXPECT_EQ(MachineDat(), sSaved);
    SetControllerVariable("$PRO_STATE", "#P_FREE");

    // The test process takes the controller's lock as the window would. It is released right after
    // the run, before the busy status 4 is checked.
    HeldControllerLock window(image);
    ASSERT_TRUE(window.Taken());
    const CliResult locked = Run({"restore", sBackup, "--yes"});
    window.Release();
    EXPECT_EQ(locked.nStatus, 4);
    EXPECT_EQ(MachineDat(), sSaved);
}

} // namespace
} // namespace morvane::test
