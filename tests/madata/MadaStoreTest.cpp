/*
 * Tests the machine-data text functions: finding a variable's line by key, splitting a line into
 * value and comment, taking text between marks or a jerk field, and rewriting a line.
 * GetLineFromKey and the split functions work on any string passed in. ReplaceMadaLine works on
 * the global g_sMachineDat, so those tests assign it first and then compare it byte for byte.
 * Lookups run on both CR LF and LF-only texts from SampleMachineDat. A rewrite must change only
 * the text from the key to the line end.
 */
#include <gtest/gtest.h>

#include "common/RunTimeError.h"
#include "madata/MadaStore.h"
#include "tests/madata/MadaFixtures.h"

namespace morvane::test {
namespace {

// Globals are reset before each test because several tests assign g_sMachineDat directly.
class MadaStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ResetMadaGlobals(); }
};

// An empty sLine means the key must not be found.
struct LineCase {
    const char* sKey;
    const char* sLine;
};

// The returned line starts at the key, keeps its comment and drops the line end. "$num_ax=" finds
// nothing, so keys are case sensitive. "$JERK_MA" needs no "=" to match. "SERVOFILE7[]=" returns
// the line from SERVOFILE7 on, leaving out the '$' before it. An empty key, or a key absent from
// the sample, gives "".
TEST_F(MadaStoreTest, FindsTheLineOfEveryKindOfVariable) {
    const LineCase cases[] = {
        {"$NUM_AX=", "$NUM_AX=6 ;number of robot axes"},
        {"$TRAFONAME[]=", "$TRAFONAME[]=\"#ARM6 57 S\""},
        {"$BRK_MODE=", "$BRK_MODE='B0101'"},
        {"SERVOFILE7[]=", "SERVOFILE7[]=\"MOTOR1\""},
        {"$JERK_MA", "$JERK_MA={AX {E1 100.0,E2 200.0,E3 300.0,E4 400.0,E5 500.0,E6 600.0}}"},
        {"$ET1_TA1BN=", "$ET1_TA1BN={X 0.0,Y 0.0,Z 0.0,A 0.0,B 0.0,C 0.0}"},
        {"$num_ax=", ""},
        {"$RAT_MOT_AX[2]=", ""},
        {"", ""},
    };
    // Every case runs on both line-end forms, so a CR left in the result would show as a failure
    // only in the CR LF pass.
    for (std::string_view sEnd : {"\r\n", "\n"}) {
        const std::string sDat = SampleMachineDat(sEnd);
        for (const LineCase& c : cases) {
            EXPECT_EQ(GetLineFromKey(sDat, c.sKey), c.sLine)
                << c.sKey << " LF-only " << (sEnd == "\n");
        }
    }
}

// sWhat only labels a failing case.
struct WholeNameCase {
    const char* sWhat;
    std::string sText;
    const char* sKey;
    const char* sLine;
};

// In each text a false match comes first, and the expected line is the later one. A name character
// before the key, with '$' signs skipped, rejects a match. For "X$SERVOFILE7[]=" the '$' is
// skipped and 'X' rejects it, and in "$MY_SERVOFILE7" the '_' rejects it. Any ';' earlier on the
// same line rejects it. A name character right after a key that ends in one rejects it, as
// "$JERK_MAX" does for "$JERK_MA".
TEST_F(MadaStoreTest, KeyCountsOnlyAsWholeNameOutsideComments) {
    const WholeNameCase cases[] = {
        {"longer name first", JoinLines({"X$RAT_MOT_AX[1]={N 9,D 9}", "$RAT_MOT_AX[1]={N 1,D 1}"}),
         "$RAT_MOT_AX[1]=", "$RAT_MOT_AX[1]={N 1,D 1}"},
        {"commented-out line first",
         JoinLines({";$RAT_MOT_AX[1]={N 8,D 8}", "  $RAT_MOT_AX[1]={N 1,D 1}"}),
         "$RAT_MOT_AX[1]=", "$RAT_MOT_AX[1]={N 1,D 1}"},
        {"inside another line's comment",
         JoinLines({"INT $NUM_AX=6 ;was $AXIS_TYPE[7]=5", "$AXIS_TYPE[7]=3"}),
         "$AXIS_TYPE[7]=", "$AXIS_TYPE[7]=3"},
        {"name ending the same way", JoinLines({"$MY_SERVOFILE7[]=\"X\"", "$SERVOFILE7[]=\"M\""}),
         "SERVOFILE7[]=", "SERVOFILE7[]=\"M\""},
        {"letter before the dollar", JoinLines({"X$SERVOFILE7[]=\"X\"", "$SERVOFILE7[]=\"M\""}),
         "SERVOFILE7[]=", "SERVOFILE7[]=\"M\""},
        {"longer name after the key",
         JoinLines({"REAL $JERK_MAX=5", "DECL JERK_STRUC $JERK_MA={}"}), "$JERK_MA", "$JERK_MA={}"},
        {"after a type keyword", JoinLines({"DECL FRAME $ET1_TA1BN={X 1}"}),
         "$ET1_TA1BN=", "$ET1_TA1BN={X 1}"},
        {"only false matches", JoinLines({"X$NUM_AX=1", ";$NUM_AX=2"}), "$NUM_AX=", ""},
    };
    for (const WholeNameCase& c : cases) {
        EXPECT_EQ(GetLineFromKey(c.sText, c.sKey), c.sLine) << c.sWhat;
    }
}

// The two false matches sit before the real line, so the rewrite must pick the same line that
// reading picks.
TEST_F(MadaStoreTest, RewriteChangesTheLineThatReadingFinds) {
    const std::string sBefore =
        JoinLines({"X$RAT_MOT_AX[1]={N 9,D 9}", ";$RAT_MOT_AX[1]={N 8,D 8}"});
    g_sMachineDat = sBefore + JoinLines({"$RAT_MOT_AX[1]={N 1,D 1}", "ENDDAT"});
    // The new text carries a trailing blank and is written exactly as given. The next check shows
    // that reading trims it again.
    ASSERT_TRUE(ReplaceMadaLine("$RAT_MOT_AX[1]={N 2,D 1} ", "", "$RAT_MOT_AX[1]="));
    EXPECT_EQ(g_sMachineDat, sBefore + JoinLines({"$RAT_MOT_AX[1]={N 2,D 1} ", "ENDDAT"}));
    EXPECT_EQ(GetLineFromKey(g_sMachineDat, "$RAT_MOT_AX[1]="), "$RAT_MOT_AX[1]={N 2,D 1}");
}

// The key's line must end with a line end to be read. In the second text the key's line has CR LF,
// and only the later line has none, which is accepted.
TEST_F(MadaStoreTest, LineWithoutLineEndIsAnError) {
    EXPECT_THROW(GetLineFromKey("INT $NUM_AX=6", "$NUM_AX="), RunTimeError);
    EXPECT_EQ(GetLineFromKey("INT $NUM_AX=6\r\nINT $EX_AX_NUM=2", "$NUM_AX="), "$NUM_AX=6");
}

// The value is the text after the first '=' up to the first ';', trimmed. A ';' inside quotes
// still starts the comment, so "\"A;B\"" splits into "\"A" and ";B\"". Only the first '=' splits,
// so " x = y " gives "x = y". A line with no '=' gives "" for the value but " " for
// GetLineValueOrBlank. The comment runs from ';' with trailing blanks trimmed, and bytes above
// 0x7F pass through unchanged.
TEST_F(MadaStoreTest, LineValueAndComment) {
    struct Case {
        const char* sLine;
        const char* sValue;
        const char* sValueOrBlank;
        const char* sComment;
    };
    const Case cases[] = {
        {"$NUM_AX=6 ;number of robot axes", "6", "6", ";number of robot axes"},
        {"$ET1_NAME[]=\"A;B\"", "\"A", "\"A", ";B\""},
        {"$A= x = y ", "x = y", "x = y", ""},
        {"$A=", "", "", ""},
        {"CHAR $TRAFONAME[32]", "", " ", ""},
        {"$A=1 ; \xE4\xF6\xFC \x80\xFF ", "1", "1", "; \xE4\xF6\xFC \x80\xFF"},
        {"", "", " ", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetLineValue(c.sLine), c.sValue) << c.sLine;
        EXPECT_EQ(GetLineValueOrBlank(c.sLine), c.sValueOrBlank) << c.sLine;
        EXPECT_EQ(GetLineComment(c.sLine), c.sComment) << c.sLine;
    }
}

// The result is the text after the first sStart up to the next sEnd, trimmed, so "{X 1, Y 2}"
// between "Y" and "}" gives "2". An empty start means the text's beginning. A missing start or a
// missing end after it gives "", as with "A,B" between "A" and "A".
TEST_F(MadaStoreTest, TextBetweenMarks) {
    struct Case {
        const char* sText;
        const char* sStart;
        const char* sEnd;
        const char* sResult;
    };
    const Case cases[] = {
        {"{ET1 #easys,ET2 #NONE}", "ET1 #", ",", "easys"},
        {"{X 1, Y 2}", "Y", "}", "2"},
        {"{X 1,Y 2}", "", ",", "{X 1"},
        {"{X 1,Y 2}", "Z", "}", ""},
        {"{X 1,Y 2", "Y", "}", ""},
        {"A,B", "A", "A", ""},
        {"\xE4x\xE4", "\xC4", "\xC4", "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetTextBetween(c.sText, c.sStart, c.sEnd), c.sResult) << c.sText;
    }
}

// Blanks around a field's number are trimmed, as in "E1  1.5 ," giving "1.5". A line without the
// braces, or without the asked field, gives "".
TEST_F(MadaStoreTest, JerkComponents) {
    const std::string sLine = "$JERK_MA={AX {E1 10,E2 20,E3 30,E4 40,E5 50,E6 60}} ;limits";
    const char* expected[] = {"10", "20", "30", "40", "50", "60"};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(GetJerkComponent(sLine, "E" + std::to_string(i)), expected[i - 1]) << i;
    }
    const std::string sSpaced = "$JERK_MA={AX {E1  1.5 , E2 2,E3 3,E4 4,E5 5,E6 6.25} }";
    EXPECT_EQ(GetJerkComponent(sSpaced, "E1"), "1.5");
    EXPECT_EQ(GetJerkComponent(sSpaced, "E6"), "6.25");
    EXPECT_EQ(GetJerkComponent("$JERK_MA", "E1"), "");
    EXPECT_EQ(GetJerkComponent("$JERK_MA={AX {E1 1}}", "E4"), "");
    EXPECT_EQ(GetJerkComponent("$JERK_MA={AX {E1 1}}", "E1"), "1");
    // A mark inside an exponent is no field and no end of one.
    const std::string sExponents = "$JERK_MA={AX {E1 1.5E2,E2 2E3,E3 3,E4 4,E5 5,E6 6.0E1}}";
    EXPECT_EQ(GetJerkComponent(sExponents, "E1"), "1.5E2");
    EXPECT_EQ(GetJerkComponent(sExponents, "E2"), "2E3");
    EXPECT_EQ(GetJerkComponent(sExponents, "E6"), "6.0E1");
}

// A field that is present must be followed by the next field in order or by the two closing
// braces. A single closing brace, a skipped field (E1 then E3) or a cut-off line throws
// RunTimeError rather than returning "".
TEST_F(MadaStoreTest, JerkComponentWithoutItsEndIsAnError) {
    EXPECT_THROW(GetJerkComponent("$JERK_MA={AX {E1 1,E2 2,E3 3,E4 4,E5 5,E6 6}", "E6"),
                 RunTimeError);
    EXPECT_THROW(GetJerkComponent("$JERK_MA={AX {E1 1,E3 3}}", "E1"), RunTimeError);
    EXPECT_THROW(GetJerkComponent("$JERK_MA={AX {E1 1", "E1"), RunTimeError);
}

// Writing each read line back over itself must leave the whole text unchanged, so the rewrite adds
// or drops no byte. The "DECL JERK_STRUC $JERK_MA=" key shows that a key may begin before the '$'.
TEST_F(MadaStoreTest, RewritingEveryLineWithItsOwnTextKeepsTheFileByteExact) {
    const char* keys[] = {"$NUM_AX=",         "$EX_AX_NUM=",
                          "$TRAFONAME[]=",    "$BRK_MODE=",
                          "$RAT_MOT_AX[1]=",  "$AXIS_TYPE[7]=",
                          "$CURR_COM_EX[1]=", "$SERVOFILE7[]=",
                          "$EX_AX_ASYNC=",    "DECL JERK_STRUC $JERK_MA=",
                          "$EX_KIN=",         "$ET1_AX=",
                          "$ET1_NAME[]=",     "$ET1_TA1BN="};
    // The third text starts with a comment line of bytes above 0x7F, so any change to how such
    // bytes are handled would break the byte-exact comparison.
    for (const std::string& sOriginal :
         {SampleMachineDat("\r\n"), SampleMachineDat("\n"),
          std::string("; \xE4\xF6\xFC \x80\xFF\r\n") + SampleMachineDat("\r\n")}) {
        g_sMachineDat = sOriginal;
        for (const char* sKey : keys) {
            const std::string sLine = GetLineFromKey(g_sMachineDat, sKey);
            ASSERT_FALSE(sLine.empty()) << sKey;
            // The text never changes here, so each later key is still read from the original text.
            EXPECT_TRUE(ReplaceMadaLine(sLine, sLine, sKey)) << sKey;
            EXPECT_EQ(g_sMachineDat, sOriginal) << sKey;
        }
    }
}

// After replacing "$NUM_AX=" with "$NUM_AX=4 ", the expected text is sBefore, then "INT " (kept
// from before the key), then the new text with its blank, then the old line end, then sAfter.
TEST_F(MadaStoreTest, RewriteKeepsNeighbouringLinesAndLineEndsByteExact) {
    struct Case {
        const char* sWhat;
        std::string sBefore;
        std::string sLine;
        std::string sAfter;
    };
    const Case cases[] = {
        {"blanks at the line borders", "  ;head  \r\n", "INT $NUM_AX=6\r\n",
         "   $EX_AX_NUM=2  \r\n"},
        {"first line of the text", "", "INT $NUM_AX=6\r\n", "ENDDAT\r\n"},
        {"last line without line end", "ENDDAT\r\n", "INT $NUM_AX=6", ""},
        {"LF line ends", "A\n", "INT $NUM_AX=6\n", "B\n"},
        {"empty lines around", "\r\n\r\n", "INT $NUM_AX=6\r\n", "\r\n"},
    };
    for (const Case& c : cases) {
        g_sMachineDat = c.sBefore + c.sLine + c.sAfter;
        ASSERT_TRUE(ReplaceMadaLine("$NUM_AX=4 ", "", "$NUM_AX=")) << c.sWhat;
        // The old line's end is "\r\n", "\n" or "" for a last line without one. For example "INT
        // $NUM_AX=6\r\n" gives "\r\n".
        const std::size_t nEnd = c.sLine.find_first_of("\r\n");
        const std::string sEnd = nEnd == std::string::npos ? "" : c.sLine.substr(nEnd);
        EXPECT_EQ(g_sMachineDat, c.sBefore + "INT $NUM_AX=4 " + sEnd + c.sAfter) << c.sWhat;
    }
}

// Every byte before the key stays as it stood: declarations, type words, their case,
// indentation; only the text from the key on is replaced.
TEST_F(MadaStoreTest, RewriteKeepsEveryByteBeforeTheKey) {
    // sNew is the text from the key on, and sResult is the whole line expected after the rewrite.
    struct Case {
        const char* sLine;
        const char* sKey;
        const char* sNew;
        const char* sResult;
    };
    // Lower-case type words, a tab and "GLOBAL" must survive unchanged. In the SERVOFILE7 case the
    // key has no '$', so the '$' before it stays and the new text need not repeat it. The last
    // case's key includes the declaration words themselves.
    const Case cases[] = {
        {"INT $NUM_AX=6", "$NUM_AX=", "$NUM_AX=4", "INT $NUM_AX=4"},
        {"  real $R=1.0", "$R=", "$R=2.0", "  real $R=2.0"},
        {"GLOBAL INT $NUM_AX=6", "$NUM_AX=", "$NUM_AX=5", "GLOBAL INT $NUM_AX=5"},
        {"DECL\tFRAME $ET1_TA1BN={}", "$ET1_TA1BN=", "$ET1_TA1BN={X 1}",
         "DECL\tFRAME $ET1_TA1BN={X 1}"},
        {"$SERVOFILE7[]=\"A\"", "SERVOFILE7[]=", "SERVOFILE7[]=\"B\"", "$SERVOFILE7[]=\"B\""},
        {"DECL EX_KIN $EX_KIN={}", "$EX_KIN=", "$EX_KIN={ET1 #A}", "DECL EX_KIN $EX_KIN={ET1 #A}"},
        {"DECL FRAME $ET1_TA1BN={}", "$ET1_TA1BN=", "$ET1_TA1BN={X 1}",
         "DECL FRAME $ET1_TA1BN={X 1}"},
        {"decl int $I[2]=1", "$I[2]=", "$I[2]=3", "decl int $I[2]=3"},
        {"BOOL $B=TRUE", "$B=", "$B=FALSE", "BOOL $B=FALSE"},
        {"SIGNAL $S=1", "$S=", "$S=2", "SIGNAL $S=2"},
        {"  $U=1", "$U=", "$U=2", "  $U=2"},
        {"DECL JERK_STRUC $JERK_MA={AX {E1 1}}", "DECL JERK_STRUC $JERK_MA=",
         "DECL JERK_STRUC $JERK_MA={AX {E1 2}}", "DECL JERK_STRUC $JERK_MA={AX {E1 2}}"},
    };
    for (const Case& c : cases) {
        // The ";x" and "ENDDAT" lines make the tested line neither the first nor the last one.
        g_sMachineDat = JoinLines({";x", c.sLine, "ENDDAT"});
        ASSERT_TRUE(ReplaceMadaLine(c.sNew, c.sLine, c.sKey)) << c.sLine;
        EXPECT_EQ(g_sMachineDat, JoinLines({";x", c.sResult, "ENDDAT"})) << c.sLine;
    }
}

// Here the only matches are false ones, and an empty key finds nothing at all. In both cases the
// call returns false and the text stays byte-identical.
TEST_F(MadaStoreTest, RewriteOfAMissingKeyChangesNothing) {
    g_sMachineDat = JoinLines({"X$NUM_AX=1", ";$NUM_AX=2"});
    const std::string sBefore = g_sMachineDat;
    EXPECT_FALSE(ReplaceMadaLine("$NUM_AX=3", "", "$NUM_AX="));
    EXPECT_FALSE(ReplaceMadaLine("$NUM_AX=3", "", ""));
    EXPECT_EQ(g_sMachineDat, sBefore);
}

} // namespace
} // namespace morvane::test
