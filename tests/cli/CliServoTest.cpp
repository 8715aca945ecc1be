// "servo" on the demo controller's servo files: a file shown and checked against the
// parameters' definitions, and a new file computed from the inputs of the servo tab.
#include <algorithm>

#include "tests/cli/CliFixture.h"
#include "tests/cli/JsonReader.h"

namespace morvane::test {
namespace {

using ServoTest = CliTest;

// Finds the first row whose "name" equals sName. "(missing)" is returned when none does, so an
// absent parameter is told apart from an empty value.
std::string Value(const CliResult& result, const std::string& sName) {
    JsonValue rows;
    EXPECT_TRUE(ParseJson(result.sOut, rows)) << result.sOut;
    for (const JsonValue& row : rows.items) {
        if (row["name"].sText == sName) {
            return row["value"].sText;
        }
    }
    return "(missing)";
}

TEST_F(ServoTest, ShowListsEveryParameterOfTheFileWithItsLimits) {
    // The servo file is given by full path inside mada, the fixture's copy of the R1/Mada folder.
    const CliResult result = Run({"servo", "show", (mada / "MG_45.servo").string(), "--json"});
    ASSERT_EQ(result.nStatus, 0) << result.sErr;
    EXPECT_EQ(Value(result, "PI1069"), "14400");
    EXPECT_EQ(Value(result, "PI1050"), "10");
    EXPECT_EQ(Value(result, "CLine2"), "\"VRQ-TYPE: VRQ_20A\"");
    // At least one parameter must carry a 65535 upper limit from its definition in the JSON.
    EXPECT_NE(result.sOut.find("\"max\": \"65535\""), std::string::npos) << result.sOut;
    // "show servo FILE" is another spelling of "servo show FILE" and must print identical JSON.
    EXPECT_EQ(Run({"show", "servo", (mada / "MG_45.servo").string(), "--json"}).sOut, result.sOut);
}

TEST_F(ServoTest, CheckListsEveryValueTheFileCouldNotBeWrittenWith) {
    const std::string sPath = (mada / "MG_45.servo").string();
    // The shipped file must pass the check before the altered copy is tested.
    const CliResult clean = Run({"servo", "check", sPath});
    EXPECT_EQ(clean.nStatus, 0) << clean.sOut << clean.sErr;

    std::string sText = ReadBytes(sPath);
    // Each replacement keeps the 18-character width of the original text, so only the value
    // changes. PI1018 goes from 0 to 5, above its max of 1, and PI1079 goes from 6 to -3, below
    // its min of 1.
    sText.replace(sText.find("1018,  0 =       0"), 18, "1018,  0 =       5");
    sText.replace(sText.find("1079,  0 =       6"), 18, "1079,  0 =      -3");
    dir.Write("controller/R1/Mada/BAD.servo", sText);
    const CliResult bad = Run({"servo", "check", (mada / "BAD.servo").string(), "--json"});
    EXPECT_EQ(bad.nStatus, 1);
    JsonValue rows;
    ASSERT_TRUE(ParseJson(bad.sOut, rows)) << bad.sOut;
    // Exactly the two altered parameters are listed, in file order, each with its limit reason.
    ASSERT_EQ(rows.items.size(), 2U) << bad.sOut;
    EXPECT_EQ(rows.items[0]["name"].sText, "PI1018");
    EXPECT_EQ(rows.items[0]["reason"].sText, "A value is above its upper limit (max 1)");
    EXPECT_EQ(rows.items[1]["name"].sText, "PI1079");
    EXPECT_EQ(rows.items[1]["reason"].sText, "A value is below its lower limit (min 1)");

    // A servo file that does not exist fails with status 1.
    EXPECT_EQ(Run({"servo", "show", (mada / "NONE.servo").string()}).nStatus, 1);
}

// A full "servo calc" command line: the motor and drive options, then each NAME=value input of the
// servo tab. Tests copy it and append -o, --json or --yes as needed.
const std::vector<std::string> kInputs = {"servo",         "calc",           "--motor",
                                          "MX 1",          "--drive",        "VRQ_20A",
                                          "PPZ_MOTOR=4",   "PPZ_RESOLVER=1", "RVERK=1.5",
                                          "LVERK=3.2",     "BACK_EMF=40",    "SERVOFILE_NAME=MX_1",
                                          "USER_NAME=test"};

// A controller type whose servo tab the window closes makes no servo file from the CLI either.
TEST_F(ServoTest, CalcIsRefusedWhereTheControllerTypeHasNoServoFiles) {
    std::string sText = MachineDat();
    const std::string sTrafo = "$TRAFONAME[]=\"#ARM6 57 S\"";
    // Only the transformation name changes, and that alone makes the controller type one without
    // servo files.
    sText.replace(sText.find(sTrafo), sTrafo.size(), "$TRAFONAME[]=\"#BN4 40L X\"");
    WriteMachineDat(sText);
    std::vector<std::string> args = kInputs;
    // --yes is given so that the refusal cannot come from a missing confirmation.
    args.insert(args.end(), {"-o", (mada / "MX_1.servo").string(), "--yes"});
    const CliResult result = Run(args);
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_NE(result.sErr.find("servo files cannot be made for this controller type"),
              std::string::npos)
        << result.sErr;
    EXPECT_FALSE(std::filesystem::exists(mada / "MX_1.servo"));
}

TEST_F(ServoTest, CalcComputesTheFileFromTheInputsAndWritesItWithYes) {
    std::vector<std::string> args = kInputs;
    args.insert(args.end(), {"-o", (mada / "MX_1.servo").string(), "--json"});
    // Without --yes, calc reports its unanswered question with status 1 and writes no file.
    const CliResult asked = Run(args);
    EXPECT_EQ(asked.nStatus, 1);
    EXPECT_NE(asked.sErr.find("--yes answers yes"), std::string::npos) << asked.sErr;
    EXPECT_FALSE(std::filesystem::exists(mada / "MX_1.servo"));

    args.push_back("--yes");
    const CliResult written = Run(args);
    ASSERT_EQ(written.nStatus, 0) << written.sErr;
    // The JSON of the writing run lists the computed parameters.
    EXPECT_EQ(Value(written, "PI1069"), "10240");
    EXPECT_EQ(Value(written, "PI1079"), "4");
    // Reading the written file back gives the same values, plus the comment lines made from the
    // motor name.
    const CliResult shown = Run({"servo", "show", (mada / "MX_1.servo").string(), "--json"});
    EXPECT_EQ(Value(shown, "PI1069"), "10240");
    EXPECT_EQ(Value(shown, "CLine1"), "\"MOTOR-TYPE: MX 1\"");
    EXPECT_EQ(Run({"servo", "check", (mada / "MX_1.servo").string()}).nStatus, 0);
}

// One input that makes calc refuse, and the text its refusal must contain.
struct CalcRefusal {
    std::string sReplace; // an input replaced, or added when no input has its name
    const char* pszMessage;
};

TEST_F(ServoTest, CalcRefusesWhatTheServoTabRefuses) {
    const std::vector<CalcRefusal> cases = {
        {"VRQ_99A", "not one of the choices: VRQ_10A | VRQ_20A"},
        {"PPZ_MOTOR=x", "Please enter a number."},
        {"SPEED=3", "SPEED is no input of a servo file"},
        {"PPZ_RESOLVER=3", "pole"},
    };
    for (const CalcRefusal& c : cases) {
        std::vector<std::string> args = kInputs;
        // The name is the text before '='. With no '=', find gives npos and the whole entry is
        // kept, e.g. "VRQ_99A".
        const std::string sName = c.sReplace.substr(0, c.sReplace.find('='));
        auto it = std::find_if(args.begin(), args.end(), [&](const std::string& s) {
            // A drive entry replaces the argument starting with "VRQ" (here "VRQ_20A"); any other
            // entry replaces the argument starting with "NAME=". "SPEED=3" matches nothing and is
            // appended, so it reaches calc as an unknown input.
            return s.starts_with(sName.starts_with("VRQ") ? "VRQ" : sName + "=");
        });
        if (it != args.end()) {
            *it = c.sReplace;
        } else {
            args.push_back(c.sReplace);
        }
        args.insert(args.end(), {"-o", (mada / "MX_1.servo").string(), "--yes"});
        const CliResult result = Run(args);
        EXPECT_EQ(result.nStatus, 1) << c.sReplace;
        EXPECT_NE(result.sErr.find(c.pszMessage), std::string::npos) << result.sErr;
        // Whatever the refusal, no output file may exist afterwards.
        EXPECT_FALSE(std::filesystem::exists(mada / "MX_1.servo")) << c.sReplace;
    }
}

} // namespace
} // namespace morvane::test
