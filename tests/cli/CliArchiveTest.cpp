// The external-axis archive from the command line: export, diff against the controller's
// values with the values that would be refused, and import with the guarded save.
#include <map>
#include <string>
#include <utility>

#include "tests/cli/CliFixture.h"
#include "tests/cli/JsonReader.h"

namespace morvane::test {
namespace {

// Adds to CliTest the archive path, a way to rewrite one line of an exported archive, and a diff
// run parsed as JSON.
class ArchiveTest : public CliTest {
protected:
    // The archive sits in the test's temporary folder, where it does not exist yet, so the first
    // export needs no --yes.
    std::string ArchivePath() const { return (dir.Path() / "axes.dat").string(); }

    // The archive of the demo controller with one line replaced.
    void PlantInArchive(const std::string& sLineStart, const std::string& sNewLine) const {
        std::string sText = ReadBytes(ArchivePath());
        // The search for "\n" + key misses a key on the first line. If the key is absent, npos + 1
        // wraps to 0, and the ASSERT_GT below catches it.
        const std::size_t nStart = sText.find("\n" + sLineStart) + 1;
        ASSERT_GT(nStart, 0U) << sLineStart;
        // The replacement stops before "\r\n", so the planted line keeps the archive's CRLF
        // ending.
        sText.replace(nStart, sText.find("\r\n", nStart) - nStart, sNewLine);
        dir.Write("axes.dat", sText);
    }

    // Expects status 0, so it suits only archives without refused values; with no differences the
    // rows come back empty.
    JsonValue Diff() const {
        const CliResult result = Run({"diff", ArchivePath(), "--json"});
        EXPECT_EQ(result.nStatus, 0) << result.sErr;
        JsonValue rows;
        EXPECT_TRUE(ParseJson(result.sOut, rows)) << result.sOut;
        return rows;
    }
};

TEST_F(ArchiveTest, ExportWritesTheArchiveAndOverwritesOnlyWithYes) {
    ASSERT_EQ(Run({"export", ArchivePath()}).nStatus, 0);
    const std::string sArchive = ReadBytes(ArchivePath());
    EXPECT_TRUE(sArchive.starts_with("BNXVERSION=(V)BN 57\r\n$EX_AX_NUM=2\r\n")) << sArchive;
    EXPECT_NE(sArchive.find("$RAT_MOT_AX[7]={N 10,D 157}\r\n"), std::string::npos);
    EXPECT_NE(sArchive.find("\r\nENDDAT\r\n"), std::string::npos);

    // Different bytes in the file let the test see that a refused export left it untouched.
    dir.Write("axes.dat", "keep me");
    const CliResult refused = Run({"export", ArchivePath()});
    EXPECT_EQ(refused.nStatus, 1);
    EXPECT_NE(refused.sErr.find("Do you want to overwrite it?"), std::string::npos);
    EXPECT_EQ(ReadBytes(ArchivePath()), "keep me");
    EXPECT_EQ(Run({"export", ArchivePath(), "--yes"}).nStatus, 0);
    // With the controller data unchanged, the overwrite yields the same bytes as the first export.
    EXPECT_EQ(ReadBytes(ArchivePath()), sArchive);
}

TEST_F(ArchiveTest, DiffShowsWhatAnImportWouldChangeAndImportSavesIt) {
    ASSERT_EQ(Run({"export", ArchivePath()}).nStatus, 0);
    const JsonValue same = Diff();
    EXPECT_TRUE(same.items.empty()) << "an archive of the same data changes nothing";

    // The archive still holds the old values 90 and 2, so the diff should show exactly these two
    // keys, $AXIS_TYPE[8] listed before $CURR_LIM[7].
    ASSERT_EQ(Run({"set", "$CURR_LIM[7]=95", "$AXIS_TYPE[8]=3", "--save", "--yes"}).nStatus, 0);
    const JsonValue rows = Diff();
    ASSERT_EQ(rows.items.size(), 2U);
    EXPECT_EQ(rows.items[0]["key"].sText, "$AXIS_TYPE[8]");
    EXPECT_EQ(rows.items[0]["current"].sText, "3");
    EXPECT_EQ(rows.items[0]["archive"].sText, "2");
    EXPECT_EQ(rows.items[1]["key"].sText, "$CURR_LIM[7]");
    EXPECT_EQ(rows.items[1]["current"].sText, "95");
    EXPECT_EQ(rows.items[1]["archive"].sText, "90");

    const std::string sBefore = MachineDat();
    const CliResult imported = Run({"import", ArchivePath(), "--save", "--yes"});
    ASSERT_EQ(imported.nStatus, 0) << imported.sErr;
    // Exactly two changed lines means the import rewrote only the two differing variables and kept
    // every other line.
    EXPECT_EQ(ChangedLines(sBefore, MachineDat()).size(), 2U);
    EXPECT_TRUE(Diff().items.empty());
}

TEST_F(ArchiveTest, AnArchiveWithValuesThatFailTheirDefinitionIsRefusedWhole) {
    ASSERT_EQ(Run({"export", ArchivePath()}).nStatus, 0);
    // Three of these plants break their definition (not a number, type 9, D 0); $AXIS_DIR[8]=-1
    // differs from the controller but passes.
    PlantInArchive("$CURR_LIM[8]=", "$CURR_LIM[8]=abc");
    PlantInArchive("$AXIS_TYPE[7]=", "$AXIS_TYPE[7]=9");
    PlantInArchive("$RAT_MOT_AX[8]=", "$RAT_MOT_AX[8]={N 120,D 0}");
    PlantInArchive("$AXIS_DIR[8]=", "$AXIS_DIR[8]=-1");

    // The diff shows every change key by key, each refused value with its reason.
    const CliResult diff = Run({"diff", ArchivePath(), "--json"});
    // Refused values make diff exit 1, so Diff() with its status-0 expectation is not used here.
    EXPECT_EQ(diff.nStatus, 1);
    JsonValue rows;
    ASSERT_TRUE(ParseJson(diff.sOut, rows)) << diff.sOut;
    // A row counts as refused when its "refused" text is not empty.
    std::map<std::string, std::pair<std::string, bool>> shown; // key -> archive value, refused
    for (const JsonValue& row : rows.items) {
        shown[row["key"].sText] = {row["archive"].sText, !row["refused"].sText.empty()};
    }
    using Shown = std::pair<std::string, bool>;
    // The planted "abc" is expected back as "ABC".
    EXPECT_EQ(shown["$CURR_LIM[8]"], Shown("ABC", true));
    EXPECT_EQ(shown["$AXIS_TYPE[7]"], Shown("9", true));
    EXPECT_EQ(shown["$RAT_MOT_AX[8]"], Shown("{N 120,D 0}", true));
    EXPECT_EQ(shown["$AXIS_DIR[8]"], Shown("-1", false));
    // operator[] above inserts an empty entry for any key that was not listed, so this count also
    // catches extra or missing rows.
    EXPECT_EQ(shown.size(), 4U) << diff.sOut;

    const std::string sBefore = MachineDat();
    const CliResult imported = Run({"import", ArchivePath(), "--save", "--yes"});
    EXPECT_EQ(imported.nStatus, 1);
    EXPECT_NE(imported.sErr.find("nothing was imported"), std::string::npos) << imported.sErr;
    // The valid $AXIS_DIR[8] change is not imported either: the archive is refused as a whole and
    // the machine data keeps every byte.
    EXPECT_EQ(MachineDat(), sBefore);
}

// An archive of a controller where a user kept a value beyond its limit imports, with the same
// option that keeps such a value in set; --yes alone imports nothing.
TEST_F(ArchiveTest, AValueBeyondItsLimitImportsOnlyWithBeyondLimits) {
    ASSERT_EQ(Run({"export", ArchivePath()}).nStatus, 0);
    // 150 passes its definition but lies beyond its limit, so the row has an empty "refused" and a
    // non-empty "beyond_limit".
    PlantInArchive("$CURR_LIM[7]=", "$CURR_LIM[7]=150");
    const JsonValue rows = Diff();
    ASSERT_EQ(rows.items.size(), 1U);
    EXPECT_EQ(rows.items.front()["refused"].sText, "");
    EXPECT_NE(rows.items.front()["beyond_limit"].sText, "");

    const std::string sBefore = MachineDat();
    const CliResult refused = Run({"import", ArchivePath(), "--save", "--yes"});
    EXPECT_EQ(refused.nStatus, 1);
    EXPECT_NE(refused.sErr.find("--beyond-limits keeps a value beyond its limit"),
              std::string::npos)
        << refused.sErr;
    EXPECT_EQ(MachineDat(), sBefore);

    const CliResult imported = Run({"import", ArchivePath(), "--save", "--yes", "--beyond-limits"});
    EXPECT_EQ(imported.nStatus, 0) << imported.sErr;
    // The trailing space ends the match, so a longer number that starts with 150 would not pass.
    EXPECT_NE(MachineDat().find("$CURR_LIM[7]=150 "), std::string::npos);
}

TEST_F(ArchiveTest, AFileThatIsNoArchiveImportsNothing) {
    // A lone assignment without the archive's header lines is not taken as an archive, and a
    // missing file fails in the same way.
    dir.Write("axes.dat", "$CURR_LIM[7]=50\r\n");
    const std::string sBefore = MachineDat();
    EXPECT_EQ(Run({"diff", ArchivePath()}).nStatus, 1);
    EXPECT_EQ(Run({"import", ArchivePath(), "--save", "--yes"}).nStatus, 1);
    EXPECT_EQ(Run({"diff", (dir.Path() / "missing.dat").string()}).nStatus, 1);
    EXPECT_EQ(MachineDat(), sBefore);
}

} // namespace
} // namespace morvane::test
