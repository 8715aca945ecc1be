// "check" on the demo controller: the shipped machine data passes, planted bad values are each
// listed with key, value and reason, and the exit status tells a script.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/CliFixture.h"
#include "tests/cli/JsonReader.h"

namespace morvane::test {
namespace {

using CheckTest = CliTest;

TEST_F(CheckTest, TheShippedMachineDataPasses) {
    const CliResult result = Run({"check"});
    EXPECT_EQ(result.nStatus, 0) << result.sOut << result.sErr;
    EXPECT_NE(result.sErr.find(" failed"), std::string::npos) << result.sErr;
    EXPECT_NE(result.sErr.find(", 0 failed"), std::string::npos) << result.sErr;
}

// A file whose reading broke off cannot pass: the box says why and nothing reports success.
TEST_F(CheckTest, MachineDataThatCannotBeReadWholeFails) {
    const std::string sText = MachineDat();
    const std::size_t nCut = sText.find("$CURR_LIM[7]=90") + 15;
    WriteMachineDat(sText.substr(0, nCut));
    for (const char* pszCommand : {"check", "status"}) {
        const CliResult result = Run({pszCommand});
        EXPECT_EQ(result.nStatus, 1) << pszCommand;
        EXPECT_NE(result.sErr.find("cannot be read"), std::string::npos) << result.sErr;
        EXPECT_EQ(result.sErr.find(", 0 failed"), std::string::npos) << result.sErr;
    }
}

TEST_F(CheckTest, AFileCutShortAtALineEndFailsNamingTheMissingVariables) {
    const std::string sText = MachineDat();
    WriteMachineDat(sText.substr(0, sText.find("$CURR_LIM[7]=90")));
    const CliResult result = Run({"check"});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_NE(result.sOut.find("$CURR_LIM[7]"), std::string::npos) << result.sOut;
    EXPECT_NE(result.sOut.find("the file has no line for the variable"), std::string::npos)
        << result.sOut;
}

TEST_F(CheckTest, EachPlantedBadValueIsListed) {
    struct Plant {
        const char* pszLine;  // the line as the demo file has it
        const char* pszBad;   // its replacement
        const char* pszKey;   // the key check reports
        const char* pszValue; // the value it reports
    };
    const std::vector<Plant> plants = {
        {"$CURR_LIM[7]=90", "$CURR_LIM[7]=abc", "$CURR_LIM[7]", "abc"},
        {"$AXIS_TYPE[8]=2", "$AXIS_TYPE[8]=9", "$AXIS_TYPE[8]", "9"},
        {"$RAT_MOT_AX[7]={N 10,D 157}", "$RAT_MOT_AX[7]={N 10,D 0}", "$RAT_MOT_AX[7]",
         "{N 10,D 0}"},
        {"$INC_EXTAX[1]=4096", "$INC_EXTAX[1]=4294967296", "$INC_EXTAX[7]", "4294967296"},
    };
    std::string sText = MachineDat();
    for (const Plant& plant : plants) {
        const std::size_t nAt = sText.find(plant.pszLine);
        ASSERT_NE(nAt, std::string::npos) << plant.pszLine;
        sText.replace(nAt, std::string(plant.pszLine).size(), plant.pszBad);
    }
    WriteMachineDat(sText);

    const CliResult result = Run({"check", "--json"});
    EXPECT_EQ(result.nStatus, 1);
    JsonValue rows;
    ASSERT_TRUE(ParseJson(result.sOut, rows)) << result.sOut;
    std::vector<std::string> listed;
    for (const JsonValue& row : rows.items) {
        EXPECT_FALSE(row["reason"].sText.empty()) << row["key"].sText;
        listed.push_back(row["key"].sText + "=" + row["value"].sText);
    }
    std::vector<std::string> expected;
    for (const Plant& plant : plants) {
        expected.push_back(std::string(plant.pszKey) + "=" + plant.pszValue);
    }
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_NE(result.sErr.find(", 4 failed"), std::string::npos) << result.sErr;
}

} // namespace
} // namespace morvane::test
