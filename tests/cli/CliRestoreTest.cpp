// "restore" of a backup listed by "backups": written back only with --yes, under the same
// interlocks and lock as a save, and the controller's file afterwards holds the backup's values.
#include "common/SingleInstance.h"
#include "tests/cli/CliFixture.h"
#include "tests/cli/JsonReader.h"

namespace morvane::test {
namespace {

class RestoreTest : public CliTest {
protected:
    // Saves one change; the backup then holds the demo file as shipped.
    std::string SaveAndNameBackup() {
        EXPECT_EQ(Run({"set", "$CURR_LIM[7]=95", "--save", "--yes"}).nStatus, 0);
        const CliResult listed = Run({"backups", "--json"});
        JsonValue rows;
        EXPECT_TRUE(ParseJson(listed.sOut, rows)) << listed.sOut;
        return rows.items.empty() ? std::string() : rows.items.front()["backup"].sText;
    }

    std::string CurrLim7() const {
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

    const CliResult asked = Run({"restore", sBackup});
    EXPECT_EQ(asked.nStatus, 1);
    EXPECT_NE(asked.sErr.find("--yes answers yes"), std::string::npos) << asked.sErr;
    EXPECT_EQ(MachineDat(), sSaved);

    const CliResult restored = Run({"restore", sBackup, "--yes"});
    ASSERT_EQ(restored.nStatus, 0) << restored.sErr;
    EXPECT_EQ(CurrLim7(), "90");
    EXPECT_TRUE(ChangedLines(sShipped, MachineDat()).empty());

    EXPECT_EQ(Run({"restore", "$MACHINE.19990101-000000.DAT", "--yes"}).nStatus, 1);
    EXPECT_EQ(Run({"restore"}).nStatus, 2);
}

TEST_F(RestoreTest, InterlocksAndTheWindowsLockRefuseTheRestore) {
    const std::string sBackup = SaveAndNameBackup();
    ASSERT_FALSE(sBackup.empty());
    const std::string sSaved = MachineDat();

    SetControllerVariable("$PRO_STATE", "#P_ACTIVE");
    const CliResult blocked = Run({"restore", sBackup, "--yes"});
    EXPECT_EQ(blocked.nStatus, 1);
    EXPECT_NE(blocked.sErr.find("A program is still selected."), std::string::npos) << blocked.sErr;
    EXPECT_EQ(MachineDat(), sSaved);
    SetControllerVariable("$PRO_STATE", "#P_FREE");

    ASSERT_TRUE(AcquireSingleInstance(LockFile().string()));
    const CliResult locked = Run({"restore", sBackup, "--yes"});
    ReleaseSingleInstance();
    EXPECT_EQ(locked.nStatus, 1);
    EXPECT_EQ(MachineDat(), sSaved);
}

} // namespace
} // namespace morvane::test
