/*
 * Table-driven tests of UpdateMadaLine. Each LineCase sets the machine-data text, the value map
 * and one pending change, then checks the LineUpdate returned, the resulting text and the log
 * lines. For lines that are rewritten, the reader is asked for the value again, so a rewrite it
 * could not find again fails. The rows cover the spacing before a comment, single fields of the
 * jerk line, a prefix before the key, a line found without its "$", and lines that are missing,
 * cut off or not rewritable.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grids/ChangeLists.h"
#include "madata/MadaReader.h"
#include "madata/MadaStore.h"
#include "save/MadaSave.h"
#include "tests/save/SaveFixture.h"

namespace morvane::test {
namespace {

// One row of the table; result defaults to Rewritten, so only the rows that expect no rewrite name
// it.
struct LineCase {
    const char* sName;
    std::string sText;
    std::vector<std::pair<std::string, std::string>> values; // value map besides the key
    std::string sKey;
    std::string sNewValue;
    std::string sExpectedText;
    // The whole log the call leaves; an empty list, as in MissingLine, also proves that nothing
    // was logged.
    std::vector<std::string> expectedLog;
    LineUpdate result = LineUpdate::Rewritten;
};

// Shared by two rows: one rewrites E1 in this line, the other asks for E3, which the line lacks.
const std::string kJerk2 = "DECL JERK_STRUC $JERK_MA={AX {E1 100.0,E2 200.0}} ;limits\r\n";

// The rows expect the blanks before a comment to shrink to one ("=3   ;linear" becomes "=1
// ;linear") and a single blank to end a line without a comment.
const LineCase kLineCases[] = {
    {"CommentKeptAfterOneBlank",
     "A\r\n$AXIS_TYPE[7]=3   ;linear\r\nB\r\n",
     {},
     "$AXIS_TYPE[7]",
     "1",
     "A\r\n$AXIS_TYPE[7]=1 ;linear\r\nB\r\n",
     {"Changed: $AXIS_TYPE[7]=1 | 3"}},
    {"JerkFirstFieldOfTwo",
     kJerk2,
     {},
     "$JERK_MA.AX.E1",
     "150.0",
     "DECL JERK_STRUC $JERK_MA={AX {E1 150.0,E2 200.0}} ;limits\r\n",
     {"Changed: $JERK_MA.AX.E1=150.0 |  100.0"}},
    // The next field's mark inside an exponent is no delimiter.
    {"JerkFieldHoldingAnExponent",
     "DECL JERK_STRUC $JERK_MA={AX {E1 1.5E2,E2 200.0}}\r\n",
     {},
     "$JERK_MA.AX.E1",
     "160.0",
     "DECL JERK_STRUC $JERK_MA={AX {E1 160.0,E2 200.0}}\r\n",
     {"Changed: $JERK_MA.AX.E1=160.0 |  1.5E2"}},
    {"JerkLineWithTwoBlanksAfterItsType",
     "DECL JERK_STRUC  $JERK_MA={AX {E1 100.0,E2 200.0}}\r\n",
     {},
     "$JERK_MA.AX.E2",
     "250.0",
     "DECL JERK_STRUC  $JERK_MA={AX {E1 100.0,E2 250.0}}\r\n",
     {"Changed: $JERK_MA.AX.E2=250.0 |  200.0"}},
    {"EveryPrefixByteKept",
     "A\r\n\tGLOBAL INT $NUM_AX=6\r\n",
     {},
     "$NUM_AX",
     "5",
     "A\r\n\tGLOBAL INT $NUM_AX=5 \r\n",
     {"Changed: $NUM_AX=5 | 6"}},
    // Reading looks past a missing "$"; the rewrite finds the same line.
    {"ServoFileLineFoundAsTheReaderFindsIt",
     "SERVOFILE7[]=\"A\"\r\n$SERVOFILE7[]=\"B\"\r\n",
     {},
     "$SERVOFILE[7]",
     "\"C\"",
     "SERVOFILE7[]=\"C\" \r\n$SERVOFILE7[]=\"B\"\r\n",
     {"Changed: $SERVOFILE7[]=\"C\" | \"A\""}},
    {"JerkFieldMissing",
     kJerk2,
     {},
     "$JERK_MA.AX.E3",
     "300.0",
     kJerk2,
     {"Not Changed: $JERK_MA.AX.E3=300.0 | {AX {E1 100.0,E2 200.0}}"},
     LineUpdate::NotRewritten},
    {"JerkEndMarkMissing",
     "DECL JERK_STRUC $JERK_MA={AX {E1 1,E2 2,E3 3,E4 4,E5 5,E6 6}\r\n",
     {},
     "$JERK_MA.AX.E6",
     "7",
     "DECL JERK_STRUC $JERK_MA={AX {E1 1,E2 2,E3 3,E4 4,E5 5,E6 6}\r\n",
     {"Not Changed: $JERK_MA.AX.E6=7 | {AX {E1 1,E2 2,E3 3,E4 4,E5 5,E6 6}"},
     LineUpdate::NotRewritten},
    {"NoJerkLine",
     "A\r\n",
     {},
     "$JERK_MA.AX.E1",
     "1.0",
     "A\r\n",
     {"Not Changed: $JERK_MA.AX.E1=1.0 |"},
     LineUpdate::NotRewritten},
    {"KeyWithoutLine", "A\r\n", {}, "MOTORTYPE[7]", "M1", "A\r\n", {}, LineUpdate::NoLine},
    {"MissingLine", "A\r\n", {}, "$AXIS_TYPE[7]", "1", "A\r\n", {}, LineUpdate::NotRewritten},
    {"LineCutOffAtTheEnd",
     "A\r\n$AXIS_TYPE[7]=3",
     {},
     "$AXIS_TYPE[7]",
     "1",
     "A\r\n$AXIS_TYPE[7]=3",
     {},
     LineUpdate::NotRewritten},
    {"BitStringOfAnUnreadElement",
     "BIN $EX_AX_ASYNC='B0001'\r\n",
     {{"$EX_AX_ASYNC[8]", "0"}, {"$EX_AX_ASYNC[9]", "0"}},
     "$EX_AX_ASYNC[7]",
     "0",
     "BIN $EX_AX_ASYNC='B0001'\r\n",
     {"Not Changed: $EX_AX_ASYNC= | 'B0001'"},
     LineUpdate::NotRewritten},
};

class MadaLineTest : public SaveTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(MadaLineTest, RewritesOrKeepsTheLine) {
    const LineCase& c = GetParam();
    // The key gets an entry with an empty value; the logged old value still comes from the text,
    // as the "| 3" in CommentKeptAfterOneBlank shows.
    g_sMachineDat = c.sText;
    g_colMadaValues.Add("", c.sKey);
    for (const auto& [sKey, sValue] : c.values) {
        g_colMadaValues.Add(sValue, sKey);
    }
    // The pending change is the value UpdateMadaLine is expected to write.
    g_colMadaChanges.Add(c.sNewValue, c.sKey);

    EXPECT_EQ(UpdateMadaLine(c.sKey), c.result);

    EXPECT_EQ(g_sMachineDat, c.sExpectedText);
    // The reader finds what was written.
    if (c.result == LineUpdate::Rewritten && !c.sKey.starts_with("$EX_AX_ASYNC")) {
        EXPECT_EQ(ReadMadaValue(g_sMachineDat, c.sKey), c.sNewValue);
    }
    // The whole log is compared, so extra lines fail as well as missing ones.
    EXPECT_EQ(LogLines(), c.expectedLog);
}

// Each instance is named after its row's sName.
INSTANTIATE_TEST_SUITE_P(Cases, MadaLineTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.sName); });

} // namespace
} // namespace morvane::test
