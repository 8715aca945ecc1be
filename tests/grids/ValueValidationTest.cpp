/*
 * Tests the cell editor's checks on an entered value by driving the editor through the fake grid
 * port. Each case puts a definition and a file value in place, opens the editor on a cell, and
 * presses Enter with the entry through FinishCellEdit. It then reads back the recorded
 * machine-data changes, the cell text and the message boxes. The editor counts as closed when
 * g_oChangeControl is null; a refused entry leaves it open with the window still locked.
 * Table-driven tests call TearDown and SetUp between rows so that each row starts from reset
 * globals.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "config/LanguageText.h"
#include "grids/CellEditor.h"
#include "grids/ChangeHistory.h"
#include "grids/ChangeLists.h"
#include "grids/CurrentVariable.h"
#include "grids/ValueValidation.h"
#include "madata/ControlType.h"
#include "madata/MadaStore.h"
#include "tests/grids/EditFixture.h"

namespace morvane::test {
namespace {

using Strings = std::vector<std::string>;
using Changes_ = std::vector<std::pair<std::string, std::string>>;

// SetUp gives six main and three external axes, so the external axes are 7 to 9 (as the
// external-count test below confirms) and the index 7 used by EditAxis7 is the first of them.
class ValueValidationTest : public EditTest {
public:
    // Opens the cell of external axis 7 in row 1 and presses Enter on the entry; true when the
    // entry was taken and the editor closed.
    bool EditAxis7(const std::string& sName, const std::string& sDefinition,
                   const std::string& sCell, const std::string& sEntry,
                   const std::string& sEntry2 = "") {
        // The definition and the file value are set only when missing, so a test that placed its
        // own beforehand keeps them. The value's key carries the axis index, as in "$CURR_LIM[7]".
        if (!KeyExists(g_colVarDefs, sName)) {
            Def(sName, sDefinition);
        }
        if (!KeyExists(g_colMadaValues, sName + "[7]")) {
            Value(sName + "[7]", sCell);
        }
        // The variable name also serves as the current variable, so the editor checks the entry
        // against this name's own definition.
        Open(GridId::ExAxDataGrid, 1, 1, sName, sCell, sName);
        // The second entry is the text of the second box, which the ratio cases use for the
        // denominator.
        FinishCellEdit(kKeyEnter, sEntry, sEntry2, "ChangeTb");
        // The editor object is released once the entry is taken, while a refused entry leaves it
        // in place, so a null object serves as the taken flag.
        return g_oChangeControl == nullptr;
    }

protected:
    // This runs after EditTest::SetUp, so the axis counts go into the globals it has just reset.
    void SetUp() override {
        EditTest::SetUp();
        Value("$NUM_AX", "6");
        Value("$EX_AX_NUM", "3");
    }
};

// 1 followed by 400 zeros: a number written out without exponent that no double holds.
const std::string kBeyondDoubleText = "1" + std::string(400, '0');
// The pointer comes from a namespace-scope string that lives for the whole run, so the case tables
// below can hold it as a plain const char*.
const char* const kBeyondDouble = kBeyondDoubleText.c_str();

// One typed entry and its outcome. pszStored is the data-list text expected both in the change
// list and in the cell. pszMessageKey is the language key of the error box shown for a refused
// entry.
struct EntryCase {
    const char* pszName;
    const char* pszDefinition;
    const char* pszEntry;
    const char* pszEntry2;
    const char* pszStored; // nullptr: refused
    const char* pszMessageKey;
};

// Comma and point both read as the decimal point. REAL is stored with at least one decimal and
// rounded to four, so 2 gives 2.0 and 0.123456 gives 0.1235. INT must fit 32 bits signed: one past
// either end, such as 2147483648, gives NoNumber. A decimal gives IntegerExpected, and a leading
// plus sign is refused. Leading zeros and surrounding spaces drop, so 007 gives 7. A ratio is
// stored as {N n,D d}. $DSECHANNEL takes 8, 10 and 17 but refuses 0, 9 and 18.
TEST_F(ValueValidationTest, NumbersAreCheckedAndStoredInDataListForm) {
    const EntryCase cases[] = {
        {"$MOT_RPM_NOM", "REAL|||||", "1,5", "", "1.5", nullptr},
        {"$MOT_RPM_NOM", "REAL|||||", "2", "", "2.0", nullptr},
        {"$MOT_RPM_NOM", "REAL|||||", "0.123456", "", "0.1235", nullptr},
        {"$MOT_RPM_NOM", "REAL|||||", "-0,5", "", "-0.5", nullptr},
        {"$MOT_RPM_NOM", "REAL|||||", "1.2.3", "", nullptr, "NoNumber"},
        {"$MOT_RPM_NOM", "REAL|||||", "1e3", "", nullptr, "NoNumber"},
        {"$MOT_RPM_NOM", "REAL|||||", "abc", "", nullptr, "NoNumber"},
        // More digits than a double holds: no value, rather than one read as 0.
        {"$MOT_RPM_NOM", "REAL|||||", kBeyondDouble, "", nullptr, "NoNumber"},
        {"$CURR_LIM", "INT|||||", "007", "", "7", nullptr},
        {"$CURR_LIM", "INT|||||", "-2147483648", "", "-2147483648", nullptr},
        {"$CURR_LIM", "INT|||||", "2147483647", "", "2147483647", nullptr},
        {"$CURR_LIM", "INT|||||", "1.0", "", nullptr, "IntegerExpected"},
        {"$CURR_LIM", "INT|||||", "1,0", "", nullptr, "IntegerExpected"},
        {"$CURR_LIM", "INT|||||", "", "", nullptr, "NoNumber"},
        {"$CURR_LIM", "INT|||||", "+5", "", nullptr, "NoNumber"},
        {"$CURR_LIM", "INT|||||", "3000000000", "", nullptr, "NoNumber"},
        {"$CURR_LIM", "INT|||||", "-2147483649", "", nullptr, "NoNumber"},
        {"$CURR_LIM", "INT|||||", "2147483648", "", nullptr, "NoNumber"},
        {"$RAT_MOT_AX", "INT|1|2|||", "3", "2", "{N 3,D 2}", nullptr},
        {"$RAT_MOT_AX", "INT|||||", " -07 ", "1", "{N -7,D 1}", nullptr},
        {"$RAT_MOT_AX", "INT|||||", "3", "x", nullptr, "NoNumber"},
        {"$RAT_MOT_AX", "INT|||||", "1.5", "1", nullptr, "IntegerExpected"},
        {"$RAT_MOT_AX", "INT|||||", "99999999999", "1", nullptr, "NoNumber"},
        {"$RAT_MOT_AX", "INT|||||", "1", "2147483648", nullptr, "NoNumber"},
        {"$RAT_MOT_AX", "INT|||||", "-2147483648", "2147483647", "{N -2147483648,D 2147483647}",
         nullptr},
        {"$DSECHANNEL", "INT|||||", "8", "", "8", nullptr},
        {"$DSECHANNEL", "INT|||||", "10", "", "10", nullptr},
        {"$DSECHANNEL", "INT|||||", "17", "", "17", nullptr},
        {"$DSECHANNEL", "INT|||||", "9", "", nullptr, "WrongValueForDseChannel"},
        {"$DSECHANNEL", "INT|||||", "18", "", nullptr, "WrongValueForDseChannel"},
        {"$DSECHANNEL", "INT|||||", "0", "", nullptr, "WrongValueForDseChannel"},
    };
    // Each row restarts the fixture, so the changes and boxes of one row cannot leak into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszName) + " " + c.pszEntry);
        TearDown();
        SetUp();
        // Only refused rows expect an error box, so only they queue the OK that answers it.
        if (c.pszMessageKey) {
            ui.Answer(MsgAnswer::OK);
        }
        // The cell starts as "0" and every accepted entry differs from it, so each taken row
        // records exactly one change.
        const bool bTaken = EditAxis7(c.pszName, c.pszDefinition, "0", c.pszEntry, c.pszEntry2);
        EXPECT_EQ(bTaken, c.pszStored != nullptr);
        if (c.pszStored) {
            EXPECT_EQ(Changes(), (Changes_{{std::string(c.pszName) + "[7]", c.pszStored}}));
            // The cell shows the same data-list form that was recorded, for example 2.0 for the
            // entry 2.
            EXPECT_EQ(port.CellText(GridId::ExAxDataGrid, 1, 1), c.pszStored);
            EXPECT_TRUE(ui.boxes.empty());
        } else {
            // For a refused row: the editor is still open, no cell was written, and there is
            // exactly one error box.
            ExpectStillOpen(EditControl::ChangeTb);
            EXPECT_TRUE(port.writes.empty());
            EXPECT_EQ(BoxTexts(), Strings{T(c.pszMessageKey)});
            EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Error);
        }
    }
}

// A zero denominator is refused with the ratio as it would be stored, {N 3,D 0}. The control kept
// open is the denominator's box, ChangeTb2.
TEST_F(ValueValidationTest, RatioWithZeroDenominatorNamesTheRatio) {
    ui.Answer(MsgAnswer::OK);
    EXPECT_FALSE(EditAxis7("$RAT_MOT_AX", "INT|||||", "{N 1,D 1}", "3", "0"));
    EXPECT_EQ(BoxTexts(), Strings{T("ValueNotAllowed") + " {N 3,D 0}"});
    ExpectStillOpen(EditControl::ChangeTb2);
}

// In the definitions below, the two fields after the type act as the lower and upper limit. An
// empty field sets no limit.
struct LimitCase {
    const char* pszDefinition;
    const char* pszEntry;
    const char* pszQuestionKey; // nullptr: no question
};

// Each row runs once answered Yes and once answered No. An out-of-range entry asks a Yes/No
// question whose default is No. Yes takes the value; No keeps the editor open and records nothing.
// The limits are inclusive, so 100 passes a maximum of 100. A limit written as 1E400 lies beyond
// the range of a double and counts as no limit, so 999999 passes without a question.
TEST_F(ValueValidationTest, ValuesOutsideTheLimitsAreTakenOnlyWhenConfirmed) {
    const LimitCase cases[] = {
        {"INT|0|100|||", "101", "DoYouWantTheBigVal"},
        {"INT|0|100|||", "-1", "DoYouWantTheSmallVal"},
        {"INT|0|100|||", "100", nullptr},
        {"INT|0||||", "999999", nullptr},
        {"REAL|0,5|2,5|||", "2,6", "DoYouWantTheBigVal"},
        {"REAL|0,5|2,5|||", "0.4", "DoYouWantTheSmallVal"},
        {"REAL|0,5|2,5|||", "2.5", nullptr},
        // A limit beyond a double's range is no limit of 0.
        {"INT|0|1E400|||", "999999", nullptr},
        {"INT|-1E400|0|||", "-999999", nullptr},
        {"REAL|0|1E400|||", "2.6", nullptr},
        {"REAL|-1E400|0|||", "-2.6", nullptr},
    };
    for (const auto& c : cases) {
        for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
            SCOPED_TRACE(std::string(c.pszDefinition) + " " + c.pszEntry);
            TearDown();
            SetUp();
            if (c.pszQuestionKey) {
                ui.Answer(answer);
            } else if (answer == MsgAnswer::No) {
                // A row without a question has nothing to answer, so its No pass would only repeat
                // the Yes pass.
                continue;
            }
            const bool bTaken = EditAxis7("$LIMITED", c.pszDefinition, "1", c.pszEntry);
            // The entry is taken unless a question was asked and answered No.
            const bool bExpectTaken = c.pszQuestionKey == nullptr || answer == MsgAnswer::Yes;
            EXPECT_EQ(bTaken, bExpectTaken);
            EXPECT_EQ(g_colMadaChanges.Count(), bExpectTaken ? 1 : 0);
            if (!bExpectTaken) {
                ExpectStillOpen(EditControl::ChangeTb);
            }
            if (c.pszQuestionKey) {
                ASSERT_EQ(ui.boxes.size(), 1u);
                EXPECT_EQ(ui.boxes[0].sText, T(c.pszQuestionKey));
                EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
                EXPECT_EQ(ui.boxes[0].defaultButton, MsgAnswer::No);
                EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Question);
            }
        }
    }
}

// A fifth field sets a fixed value. Any entry, here 77, is replaced by that value after an
// information box, and the value is stored in data-list form: 3 becomes 3.0 and 2,5 becomes 2.5.
// The cell starts at 1, so a change is always recorded.
TEST_F(ValueValidationTest, FixedValueIsTakenWhateverWasTyped) {
    const std::pair<const char*, const char*> cases[] = {
        {"INT||||5|", "5"},
        {"REAL||||2,5|", "2.5"},
        {"REAL||||3|", "3.0"},
    };
    for (const auto& [pszDefinition, pszStored] : cases) {
        SCOPED_TRACE(pszDefinition);
        TearDown();
        SetUp();
        ui.Answer(MsgAnswer::OK);
        EXPECT_TRUE(EditAxis7("$FIXED", pszDefinition, "1", "77"));
        EXPECT_EQ(BoxTexts(), Strings{T("FixedValueCantChange")});
        EXPECT_EQ(Changes(), (Changes_{{"$FIXED[7]", pszStored}}));
    }
}

// sMessage holds the whole expected box text, built from language text. It is empty when no box is
// expected.
struct TextCase {
    const char* pszName;
    const char* pszEntry;
    const char* pszStored; // nullptr: refused
    std::string sMessage;
};

// CHAR entries are trimmed, upper-cased and quoted, and quotes and semicolons are dropped, so a;b
// gives "AB". An entry left empty after this is refused with MissingChar. For SERVOFILE_NAME, a
// 14-character name with underscores passes. A hyphen or 15 characters is refused with a message
// that names the file with ".servo" appended.
TEST_F(ValueValidationTest, TextIsStoredQuotedInUpperCase) {
    const TextCase cases[] = {
        {"$TEXT", "a\"b", "\"AB\"", ""},
        {"$TEXT", "  belt drive ", "\"BELT DRIVE\"", ""},
        {"$TEXT", "a;b", "\"AB\"", ""},
        {"$TEXT", " \" \" ", nullptr, T("MissingChar")},
        {"$TEXT", "", nullptr, T("MissingChar")},
        {"$TEXT", ";", nullptr, T("MissingChar")},
        {"SERVOFILE_NAME", "mot_14_chars_x", "\"MOT_14_CHARS_X\"", ""},
        {"SERVOFILE_NAME", "MOT-1", nullptr, T("WrongServoFileName") + ": MOT-1.servo"},
        {"SERVOFILE_NAME", "MOT_15_CHARS_XY", nullptr,
         T("WrongServoFileName") + ": MOT_15_CHARS_XY.servo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszEntry);
        TearDown();
        SetUp();
        if (!c.sMessage.empty()) {
            ui.Answer(MsgAnswer::OK);
        }
        Def(c.pszName, "CHAR||40|||");
        // The active SF grid is set to the grid being edited. The stored text is read back through
        // GetSFNeededVal rather than from the machine-data changes.
        g_sActiveSFGrid = "SF_COMMDATAGRID";
        Open(GridId::SF_CommDataGrid, 2, 1, c.pszName, "\"OLD\"", c.pszName);
        FinishCellEdit(kKeyEnter, c.pszEntry, "", "ChangeTb");
        EXPECT_EQ(g_oChangeControl == nullptr, c.pszStored != nullptr);
        EXPECT_EQ(BoxTexts(), c.sMessage.empty() ? Strings{} : Strings{c.sMessage});
        if (c.pszStored) {
            EXPECT_EQ(GetSFNeededVal(c.pszName), c.pszStored);
        } else {
            EXPECT_TRUE(g_colSFNeededVals.Empty());
            ExpectStillOpen(EditControl::ChangeTb);
        }
    }
}

// Trimmed and without its leading zero, " 080 " equals the file value 80. The editor therefore
// closes, nothing is recorded, and the cell keeps 80.
TEST_F(ValueValidationTest, UnchangedEntryRecordsNothingButEndsTheEdit) {
    EXPECT_TRUE(EditAxis7("$CURR_LIM", "INT|0|100|||", "80", " 080 "));
    EXPECT_TRUE(g_colMadaChanges.Empty());
    EXPECT_EQ(port.CellText(GridId::ExAxDataGrid, 1, 1), "80");
}

// Axes 1 to 12 all start with type 3 and ratio {N 9,D 1}. A reset to the defaults seen below (type
// 1 and "DEFAULT") therefore always shows up as a change.
class AxisCountTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        Def("$NUM_AX", "INT|0|6|6||");
        Def("$EX_AX_NUM", "INT|0|6|0||");
        for (int i = 1; i <= 12; ++i) {
            Value("$AXIS_TYPE[" + std::to_string(i) + "]", "3");
            Value("$RAT_MOT_AX[" + std::to_string(i) + "]", "{N 9,D 1}");
        }
    }

    // The other count is fixed at 6, so only the edited count moves. The main count is edited in
    // GenAxData and the external count in GenExAxData, both through the combo.
    void ChooseCount(const char* pszName, const char* pszOld, const char* pszNew) {
        Value(pszName, pszOld);
        Value(std::string(pszName) == "$NUM_AX" ? "$EX_AX_NUM" : "$NUM_AX", "6");
        Open(std::string(pszName) == "$NUM_AX" ? GridId::GenAxData : GridId::GenExAxData, 1, 1,
             pszName, pszOld, pszName);
        FinishCellEdit(kKeyEnter, pszNew, "", "ChangeCombo");
    }
};

// Lowering from 6 to 4 asks first. It then resets axes 5 and 6 in axis order, each variable of the
// default list in turn, and records the count itself last.
TEST_F(AxisCountTest, LoweringTheMainAxisCountResetsTheRemovedAxes) {
    ui.Answer(MsgAnswer::Yes);
    ChooseCount("$NUM_AX", "6", "4");
    EXPECT_EQ(BoxTexts(), Strings{T("DoYouWantToDecreaseAxisNum")});
    EXPECT_EQ(Changes(), (Changes_{{"$AXIS_TYPE[5]", "1"},
                                   {"$RAT_MOT_AX[5]", "\"DEFAULT\""},
                                   {"$AXIS_TYPE[6]", "1"},
                                   {"$RAT_MOT_AX[6]", "\"DEFAULT\""},
                                   {"$NUM_AX", "4"}}));
    EXPECT_EQ(port.CellText(GridId::GenAxData, 1, 1), "4");
}

// The defaults a lower count brought along go with it when it is withdrawn, as one step; a
// default the user has changed since is the user's own and stays.
TEST_F(AxisCountTest, WithdrawingTheLowerCountWithdrawsTheDefaultsItBrought) {
    ui.Answer(MsgAnswer::Yes);
    ChooseCount("$NUM_AX", "6", "5");
    const Changes_ lowered = {
        {"$AXIS_TYPE[6]", "1"}, {"$RAT_MOT_AX[6]", "\"DEFAULT\""}, {"$NUM_AX", "5"}};
    ASSERT_EQ(Changes(), lowered);

    // Withdrawing the count also removes the two defaults it brought, as one step.
    WithdrawChange("$NUM_AX");
    EXPECT_EQ(Changes(), Changes_{});
    // A single undo brings all three back.
    ASSERT_TRUE(UndoChange());
    Changes_ undone = Changes();
    // The list is compared sorted, so the order after the undo is left open.
    std::sort(undone.begin(), undone.end());
    Changes_ sorted = lowered;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(undone, sorted);

    // After a default is overwritten, it belongs to the user and survives the next withdrawal of
    // the count.
    std::string sUsers = "2";
    PutMadaChange("$AXIS_TYPE[6]", sUsers);
    WithdrawChange("$NUM_AX");
    EXPECT_EQ(Changes(), (Changes_{{"$AXIS_TYPE[6]", "2"}}));
}

// The external axes follow the six main ones, so lowering their count from 3 to 1 resets axes 8
// and 9.
TEST_F(AxisCountTest, LoweringTheExternalAxisCountResetsTheirElements) {
    ui.Answer(MsgAnswer::Yes);
    ChooseCount("$EX_AX_NUM", "3", "1");
    EXPECT_EQ(Changes(), (Changes_{{"$AXIS_TYPE[8]", "1"},
                                   {"$RAT_MOT_AX[8]", "\"DEFAULT\""},
                                   {"$AXIS_TYPE[9]", "1"},
                                   {"$RAT_MOT_AX[9]", "\"DEFAULT\""},
                                   {"$EX_AX_NUM", "1"}}));
}

TEST_F(AxisCountTest, RaisingTheCountAsksAndWritesNoDefaults) {
    ui.Answer(MsgAnswer::Yes);
    ChooseCount("$NUM_AX", "4", "6");
    EXPECT_EQ(BoxTexts(), Strings{T("DoYouWantToIncreaseAxisNum")});
    EXPECT_EQ(Changes(), (Changes_{{"$NUM_AX", "6"}}));
}

// Answering No leaves the editor open on its combo and writes no cell.
TEST_F(AxisCountTest, NoToTheQuestionKeepsTheEditorOpenAndRecordsNothing) {
    ui.Answer(MsgAnswer::No);
    ChooseCount("$NUM_AX", "6", "2");
    ExpectStillOpen(EditControl::ChangeCombo);
    EXPECT_TRUE(port.writes.empty());
}

TEST_F(AxisCountTest, MissingDefaultListRefusesTheLowerCountInsteadOfEndingTheProgram) {
    // This INI has the default values but not the [DefVar_InAvtiveAxes] list of variables. The
    // first queued answer is for the question and the second for the error box.
    WriteIni(Lines({"[DefVarVal_InActiveAxes]", "$AXIS_TYPE=1"}));
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);
    ChooseCount("$NUM_AX", "6", "4");
    EXPECT_EQ(BoxTexts(), (Strings{T("DoYouWantToDecreaseAxisNum"),
                                   T("NoParameterInSection") + "  [DefVar_InAvtiveAxes]"}));
    EXPECT_TRUE(ui.exitCalls.empty());
    ExpectStillOpen(EditControl::ChangeCombo);
}

// Called directly with the counts 5 and 6, only axis 6 is touched. $RAT_MOT_AX is in the list but
// has no default value, so it keeps {N 9,D 1} and records nothing.
TEST_F(AxisCountTest, VariableWithoutDefaultKeepsItsValue) {
    WriteIni(Lines({"[DefVar_InAvtiveAxes]", "1=$AXIS_TYPE", "2=$RAT_MOT_AX",
                    "[DefVarVal_InActiveAxes]", "$AXIS_TYPE=2"}));
    g_sCurVarName = "$NUM_AX";
    // g_sCurVarName selects the main-axis count for the direct call.
    EXPECT_TRUE(SetDefaultsForInactiveAxes(5, 6));
    EXPECT_EQ(Changes(), (Changes_{{"$AXIS_TYPE[6]", "2"}}));
}

// One bit of $BRK_MODE is edited through a 0/1 combo, and the whole bit string is recorded.
// Setting bit 2, counted from 0 at the right, turns 'B0001' into 'B0101'.
TEST_F(EditTest, BrakeModeBitRecordsTheWholeBitString) {
    Def("$BRK_MODE_BIT2", "BIN|0|1|1||");
    Value("$NUM_AX", "6");
    Value("$EX_AX_NUM", "0");
    Value("$BRK_MODE", "'B0001'");
    Open(GridId::GenAxData, 4, 1, "$BRK_MODE_BIT2", "0", "$BRK_MODE_BIT2");
    EXPECT_EQ(port.comboItems, (Strings{"0", "1"}));
    FinishCellEdit(kKeyEnter, "1", "", "ChangeCombo");
    EXPECT_EQ(Changes(), (Changes_{{"$BRK_MODE", "'B0101'"}}));
    EXPECT_EQ(port.CellText(GridId::GenAxData, 4, 1), "1");
}

// The values carry system number 1 while the definitions are keyed with #. g_nCurEtNr = 1 selects
// system 1.
class KinematicsEditTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        Value("$NUM_AX", "6");
        Value("$EX_AX_NUM", "2");
        Value("$EX_KIN", "{ET1 #EASYS,ET2 #NONE,ET3 #NONE,ET4 #NONE,ET5 #NONE,ET6 #NONE}");
        Value("$ET1_AX", "{TR_A1 #E1,TR_A2 #NONE,TR_A3 #NONE}");
        Value("$ET1_TA1BN", "{X 0.0,Y 0.0,Z 0.0,A 0.0,B 0.0,C 0.0}");
        Def("$EX_KIN", "DECL|||||");
        Def("$ET#_AX", "DECL|||||");
        Def("$ET#_TA1BN", "REAL|-1000|1000|||MM");
        g_nCurEtNr = 1;
    }
};

// Column 2 edits ET2. The whole $EX_KIN structure is recorded with only ET2 changed.
TEST_F(KinematicsEditTest, KinematicEntryRecordsTheWholeAssignment) {
    Open(GridId::ExKinDataGrid, 1, 2, "$EX_KIN", "NONE", "$EX_KIN");
    FinishCellEdit(kKeyEnter, "EBSYS", "", "ChangeCombo");
    EXPECT_EQ(Changes(), (Changes_{{"$EX_KIN", "{ET1 #EASYS,ET2 #EBSYS,ET3 #NONE,ET4 #NONE,"
                                               "ET5 #NONE,ET6 #NONE}"}}));
    EXPECT_EQ(port.CellText(GridId::ExKinDataGrid, 1, 2), "EBSYS");
}

// Column 3 edits TR_A2. The axis list is recorded whole with only that member changed.
TEST_F(KinematicsEditTest, TransformationAxisRecordsTheWholeAxisList) {
    Open(GridId::ExEtxDataGrid, 1, 3, "$ET1_AX", "NONE", "$ET#_AX");
    FinishCellEdit(kKeyEnter, "E2", "", "ChangeCombo");
    EXPECT_EQ(Changes(), (Changes_{{"$ET1_AX", "{TR_A1 #E1,TR_A2 #E2,TR_A3 #NONE}"}}));
    EXPECT_EQ(port.CellText(GridId::ExEtxDataGrid, 1, 3), "E2");
}

// Column 2 edits the Y component. 12,5 is stored as 12.5 in the frame and in the cell.
TEST_F(KinematicsEditTest, FrameComponentRecordsTheWholeFrame) {
    Open(GridId::ExFrmDataGrid, 1, 2, "$ET1_TA1BN", "0.0", "$ET1_TA1BN");
    FinishCellEdit(kKeyEnter, "12,5", "", "ChangeTb");
    EXPECT_EQ(Changes(), (Changes_{{"$ET1_TA1BN", "{X 0.0,Y 12.5,Z 0.0,A 0.0,B 0.0,C 0.0}"}}));
    EXPECT_EQ(port.CellText(GridId::ExFrmDataGrid, 1, 2), "12.5");
}

// pszBuilder is the function name that the error box is expected to name.
struct BuildFailure {
    const char* pszBuilder;
    const char* pszMissingValue; // nullptr: every value there
    GridId grid;
    int nCol;
    const char* pszName;
    const char* pszCurVar;
    const char* pszEntry;
    EditControl control;
};

// Each builder fails either because the value it rebuilds was removed, or, for $EX_KIN, because
// column 7 asks for a system the value lacks. The box names the builder, the editor stays open,
// and no cell is written.
TEST_F(KinematicsEditTest, FailedBuildIsReportedAndKeepsTheEditorOpen) {
    const BuildFailure cases[] = {
        {"Build_Ex_Kin", nullptr, GridId::ExKinDataGrid, 7, "$EX_KIN", "$EX_KIN", "EASYS",
         EditControl::ChangeCombo}, // no seventh system
        {"Build_ETx_Ax", "$ET1_AX", GridId::ExEtxDataGrid, 3, "$ET1_AX", "$ET#_AX", "E2",
         EditControl::ChangeCombo},
        {"Build_ETx_Frame", "$ET1_TA1BN", GridId::ExFrmDataGrid, 2, "$ET1_TA1BN", "$ET1_TA1BN", "5",
         EditControl::ChangeTb},
        {"Build_Brk_Mode", "$BRK_MODE", GridId::GenAxData, 1, "$BRK_MODE_BIT2", "$BRK_MODE_BIT2",
         "1", EditControl::ChangeCombo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszBuilder);
        TearDown();
        SetUp();
        // These are added on top of SetUp's kinematics values so that the brake-mode row has its
        // definition and value.
        Def("$BRK_MODE_BIT2", "BIN|0|1|1||");
        Value("$BRK_MODE", "'B0001'");
        if (c.pszMissingValue) {
            g_colMadaValues.Remove(c.pszMissingValue);
        }
        ui.Answer(MsgAnswer::OK);
        Open(c.grid, 1, c.nCol, c.pszName, "NONE", c.pszCurVar);
        FinishCellEdit(kKeyEnter, c.pszEntry, "", "ChangeTb");
        EXPECT_EQ(BoxTexts(), Strings{T("UnExpectedError") + " Function " + c.pszBuilder});
        ExpectStillOpen(c.control);
        EXPECT_TRUE(port.writes.empty());
    }
}

// StringToDouble trims spaces and reads comma and point alike. Text that is not wholly a number,
// or is empty, gives 0.
TEST(ChangeControlNumbers, StringToDoubleReadsPointAndCommaAlike) {
    const clsChangeControl edit;
    const std::pair<const char*, double> cases[] = {
        {"1,5", 1.5}, {"2.25", 2.25}, {" -3 ", -3.0}, {"abc", 0.0}, {"1.5x", 0.0}, {"", 0.0},
    };
    for (const auto& [pszText, d] : cases) {
        SCOPED_TRACE(pszText);
        EXPECT_DOUBLE_EQ(edit.StringToDouble(pszText), d);
    }
    // FindKey matches the key regardless of case.
    KeyedCollection col;
    col.Add("1", "Key");
    EXPECT_TRUE(edit.FindKey(col, "KEY"));
    EXPECT_FALSE(edit.FindKey(col, "Other"));
}

} // namespace
} // namespace morvane::test
