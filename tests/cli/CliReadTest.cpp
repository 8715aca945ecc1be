// The reading commands of morvane-cli on the demo controller: status, show and get, as text
// and as JSON read back, the usage errors and a controller that cannot be reached.
#include <algorithm>
#include <regex>

#include <fstream>

#include "tests/cli/CliFixture.h"
#include "tests/cli/JsonReader.h"

namespace morvane::test {
namespace {

using ReadTest = CliTest;

// Parses standard output as JSON. A parse failure is recorded as a non-fatal failure that shows
// the output, and the default-constructed value is returned so the test goes on to its own checks.
JsonValue Json(const CliResult& result) {
    JsonValue value;
    EXPECT_TRUE(ParseJson(result.sOut, value)) << result.sOut;
    return value;
}

// Linear search of the row array for the first row whose "key" text equals sKey. It returns
// nullptr when no row matches, which the tests use to show that a key is absent from a listing.
const JsonValue* Row(const JsonValue& rows, const std::string& sKey) {
    const auto it = std::find_if(rows.items.begin(), rows.items.end(),
                                 [&](const JsonValue& row) { return row["key"].sText == sKey; });
    return it == rows.items.end() ? nullptr : &*it;
}

TEST_F(ReadTest, StatusNamesTheControllerAndAllowsASaveWhenEveryInterlockHolds) {
    // "--json" comes before the command here and after it in the next test, so both positions of
    // the option are exercised.
    const CliResult result = Run({"--json", "status"});
    ASSERT_EQ(result.nStatus, 0) << result.sErr;
    const JsonValue status = Json(result);
    EXPECT_EQ(status["control_type"].sText, "(V)BN 57");
    // The robot type keeps the double quotes it has in the controller's data.
    EXPECT_EQ(status["robot_type"].sText, "\"#ARM6 57 S\"");
    EXPECT_EQ(status["mode"].sText, "#T1");
    EXPECT_EQ(status["program_state"].sText, "#P_FREE");
    EXPECT_TRUE(status["user_group_ok"].bValue);
    EXPECT_TRUE(status["save_allowed"].bValue);
    // The JSON kind is checked as well as the value read, so save_allowed must come out as a
    // boolean.
    EXPECT_EQ(status["save_allowed"].kind, JsonValue::Kind::Bool);
}

TEST_F(ReadTest, StatusShowsWhichInterlockBlocksASave) {
    // Only the mode is moved out of T1, so mode_ok alone turns false and blocks the save while the
    // program state still passes.
    SetControllerVariable("$MODE_OP", "#AUT");
    const CliResult result = Run({"status", "--json"});
    ASSERT_EQ(result.nStatus, 0) << result.sErr;
    const JsonValue status = Json(result);
    EXPECT_EQ(status["mode"].sText, "#AUT");
    EXPECT_FALSE(status["mode_ok"].bValue);
    EXPECT_TRUE(status["program_state_ok"].bValue);
    EXPECT_FALSE(status["save_allowed"].bValue);

    const CliResult text = Run({"status"});
    // The text form pads after the colon with one or more spaces, so the pattern allows any run of
    // them between "mode_ok:" and "no".
    EXPECT_TRUE(std::regex_search(text.sOut, std::regex("\nmode_ok: +no\n"))) << text.sOut;
}

// What the controller does not answer is said so: an unreadable mode or program state is no
// interlock met, and a user group that was not read is not called expert.
TEST_F(ReadTest, StatusSaysWhatItCouldNotRead) {
    // Both variable lines are deleted from the image's controller.ini. Each is asserted present
    // first, so a changed demo image fails here rather than passing for the wrong reason.
    std::string sIni = ReadBytes(image / "controller.ini");
    for (const char* pszLine : {"$MODE_OP=#T1\n", "$PRO_STATE=#P_FREE\n"}) {
        const std::size_t nAt = sIni.find(pszLine);
        ASSERT_NE(nAt, std::string::npos) << pszLine;
        sIni.erase(nAt, std::string(pszLine).size());
    }
    std::ofstream(image / "controller.ini", std::ios::binary) << sIni;
    // With the registry file gone, the user group cannot be read at all.
    std::filesystem::remove(image / "HKEY_CURRENT_USER.reg");

    const CliResult result = Run({"status", "--json"});
    ASSERT_EQ(result.nStatus, 0) << result.sErr;
    const JsonValue status = Json(result);
    EXPECT_EQ(status["mode"].sText, "(unreadable)");
    EXPECT_FALSE(status["mode_ok"].bValue);
    EXPECT_EQ(status["program_state"].sText, "(unreadable)");
    EXPECT_FALSE(status["program_state_ok"].bValue);
    // An unread user group counts as met (user_group_ok true), yet the save stays refused because
    // the mode and program state are unmet.
    EXPECT_EQ(status["user_group"].sText, "not read");
    EXPECT_TRUE(status["user_group_ok"].bValue);
    EXPECT_FALSE(status["save_allowed"].bValue);
}

TEST_F(ReadTest, ShowListsTheActiveAxesWithTheirDefinitions) {
    const CliResult result = Run({"show", "external", "--json"});
    ASSERT_EQ(result.nStatus, 0) << result.sErr;
    const JsonValue rows = Json(result);
    // A ratio comes back in the controller's structure notation and is labelled with its axis.
    const JsonValue* pRatio = Row(rows, "$RAT_MOT_AX[7]");
    ASSERT_NE(pRatio, nullptr);
    EXPECT_EQ((*pRatio)["value"].sText, "{N 10,D 157}");
    EXPECT_EQ((*pRatio)["element"].sText, "Axis 7");
    const JsonValue* pLimit = Row(rows, "$CURR_LIM[8]");
    ASSERT_NE(pLimit, nullptr);
    EXPECT_EQ((*pLimit)["type"].sText, "INT");
    EXPECT_EQ((*pLimit)["min"].sText, "10");
    EXPECT_EQ((*pLimit)["max"].sText, "100");
    EXPECT_EQ((*pLimit)["unit"].sText, "%");
    EXPECT_NE(Row(rows, "$JERK_MA.AX.E2"), nullptr);
    // The demo robot has two external axes: the grid shows no third.
    EXPECT_EQ(Row(rows, "$CURR_LIM[9]"), nullptr);
    // $NUM_AX belongs to another section, so "show external" must not list it.
    EXPECT_EQ(Row(rows, "$NUM_AX"), nullptr);
}

TEST_F(ReadTest, ShowAllCoversEverySectionAndLongAddsTheDescriptions) {
    const CliResult result = Run({"show", "--long", "--json"});
    ASSERT_EQ(result.nStatus, 0) << result.sErr;
    const JsonValue rows = Json(result);
    // One key of each form (plain, array element, structure component, whole string) from
    // different sections, to show that "show" without a section covers them all.
    for (const char* pszKey : {"$NUM_AX", "$BRK_MODE_BIT3", "$AXIS_TYPE[1]", "$SERVOFILE[8]",
                               "$EX_KIN.ET1", "$ET1_AX.TR_A1", "$ET1_NAME[]", "$ET1_TA1BN.X"}) {
        EXPECT_NE(Row(rows, pszKey), nullptr) << pszKey;
    }
    const JsonValue* pNumAx = Row(rows, "$NUM_AX");
    ASSERT_NE(pNumAx, nullptr);
    EXPECT_FALSE((*pNumAx)["description"].sText.empty());

    // Without --json, "show main" prints a table whose first line is the column header; $EX_KIN
    // belongs to another section and must not appear.
    const CliResult table = Run({"show", "main"});
    ASSERT_EQ(table.nStatus, 0);
    EXPECT_TRUE(table.sOut.starts_with("section  variable")) << table.sOut;
    EXPECT_EQ(table.sOut.find("$EX_KIN"), std::string::npos);
}

TEST_F(ReadTest, GetReadsValueMapKeysAndGridComponents) {
    // Rows come back in the order the keys were asked for, so items[0..3] map to the four keys. A
    // map key such as $EX_KIN.ET1 yields its entry without the '#' the whole structure shows.
    const CliResult result =
        Run({"get", "$RAT_MOT_AX[7]", "$JERK_MA.AX.E1", "$EX_AX_NUM", "$EX_KIN.ET1", "--json"});
    ASSERT_EQ(result.nStatus, 0) << result.sErr;
    const JsonValue rows = Json(result);
    ASSERT_EQ(rows.items.size(), 4U);
    EXPECT_EQ(rows.items[0]["value"].sText, "{N 10,D 157}");
    EXPECT_EQ(rows.items[1]["value"].sText, "5000.0");
    EXPECT_EQ(rows.items[2]["value"].sText, "2");
    EXPECT_EQ(rows.items[3]["value"].sText, "EASYS");
}

TEST_F(ReadTest, GetReportsAnUnknownKeyAndStillPrintsTheOthers) {
    // The unknown key makes the status 1, while the known key is still printed on standard output.
    const CliResult result = Run({"get", "$NO_SUCH_VAR", "$NUM_AX"});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_NE(result.sErr.find("unknown key $NO_SUCH_VAR"), std::string::npos) << result.sErr;
    EXPECT_NE(result.sOut.find("$NUM_AX"), std::string::npos);
}

// One command line run without controller options, with its expected status and a text that must
// occur in the matching stream.
struct UsageCase {
    std::vector<std::string> args;
    int nStatus;
    const char* pszOutput; // expected on standard output, or on standard error for status 2
};

// A relative log path in an INI starts at the INI's folder, as for the window, whatever the
// working folder.
TEST_F(ReadTest, RelativeLogPathOfAnIniStartsAtItsFolder) {
    // The INI sits in a folder of its own, so a relative log path can only resolve against that
    // folder and not against the working folder of the run.
    const std::filesystem::path ini = dir.Path() / "ini" / "Morvan.ini";
    std::filesystem::create_directories(ini.parent_path());
    std::string sIni = ReadBytes(SourceDir() / "data" / "Morvan.ini");
    const std::size_t nAt = sIni.find("\nLogFile=");
    ASSERT_NE(nAt, std::string::npos);
    // "\nLogFile=" is 9 characters, so the insert lands right after the '=' and the path becomes
    // the start of the LogFile value.
    sIni.insert(nAt + 9, "logs/tool.log");
    std::ofstream(ini, std::ios::binary) << sIni;
    std::filesystem::create_directories(ini.parent_path() / "logs");
    // A save is used because it writes a log line naming the changed value, which shows that the
    // log went to logs/tool.log below the INI's folder.
    const CliResult result =
        Run({"--ini", ini.string(), "set", "$CURR_LIM[7]=95", "--save", "--yes"});
    ASSERT_EQ(result.nStatus, 0) << result.sErr;
    EXPECT_NE(ReadBytes(ini.parent_path() / "logs" / "tool.log").find("$CURR_LIM[7]=95"),
              std::string::npos);
}

TEST_F(ReadTest, UsageErrorsHelpAndVersion) {
    const std::vector<UsageCase> cases = {
        {{}, 2, "no command given"},
        {{"frobnicate"}, 2, "unknown command frobnicate"},
        {{"status", "--colour"}, 2, "unknown option --colour"},
        {{"status", "--controller"}, 2, "needs a value"},
        {{"status", "--controller", ""}, 2, "needs a value"},
        {{"status", "--controller="}, 2, "needs a value"},
        {{"--help"}, 0, "usage: morvane-cli"},
        {{"set", "--help"}, 0, "set KEY=VALUE"},
        {{"help", "diff"}, 0, "diff ARCHIVE"},
        {{"--version"}, 0, "morvane-cli 1."},
    };
    for (const UsageCase& c : cases) {
        // RunBare leaves out --controller and --mada, so these statuses come from argument parsing
        // alone. Messages for status 2 are read from standard error, the others from standard
        // output.
        const CliResult result = RunBare(c.args);
        EXPECT_EQ(result.nStatus, c.nStatus) << c.pszOutput;
        const std::string& sText = c.nStatus == 2 ? result.sErr : result.sOut;
        EXPECT_NE(sText.find(c.pszOutput), std::string::npos) << sText;
    }
    // An unknown section and a set entry without '=' are usage errors too, with status 2, even
    // when a controller is given.
    EXPECT_EQ(Run({"show", "everything"}).nStatus, 2);
    EXPECT_EQ(Run({"set", "$NUM_AX"}).nStatus, 2);
}

TEST_F(ReadTest, AControllerThatCannotBeReachedEndsWithStatusThree) {
    std::string sIni = ReadBytes(image / "controller.ini");
    // "Reachable=Yes" is 13 characters. Its last occurrence in the file is swapped for
    // "Reachable=No" and written over the fixture's controller.ini.
    sIni.replace(sIni.rfind("Reachable=Yes"), 13, "Reachable=No");
    dir.Write("controller/controller.ini", sIni);
    const CliResult result = Run({"status"});
    // An unreachable controller ends with status 3, apart from usage errors (2) and refusals (1).
    EXPECT_EQ(result.nStatus, 3);
    EXPECT_NE(result.sErr.find("No connection to the controller."), std::string::npos)
        << result.sErr;
}

TEST_F(ReadTest, WithoutControllerTheUsersCopyOfTheDemoImageIsUsed) {
    // Without --controller the CLI works on the user's copy of the demo image under the run's own
    // data folder, and names that copy on standard error.
    const CliResult result = RunBare({"get", "$EX_AX_NUM"});
    EXPECT_EQ(result.nStatus, 0) << result.sErr;
    EXPECT_NE(result.sErr.find("Demo controller, working on your copy: " +
                               (dir.Path() / "data" / "morvane").string()),
              std::string::npos)
        << result.sErr;
    EXPECT_NE(result.sOut.find("$EX_AX_NUM  2"), std::string::npos) << result.sOut;
}

} // namespace
} // namespace morvane::test
