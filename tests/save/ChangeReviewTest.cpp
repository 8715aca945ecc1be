/*
 * Tests the change history and the save review. A parameterized suite replays each sequence of
 * edits, withdrawals, undos and redos through Run, then compares the pending changes and whether
 * undo and redo are offered with what the table expects. Where changes remain, it saves and checks
 * that the lines that differ in the controller file match PreviewSave line for line, and that the
 * history is then empty. Two fixed tests check the fields and order of ReviewRows, and that
 * PreviewSave changes neither the machine data, the log nor the pending changes.
 */
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/LanguageText.h"
#include "grids/ChangeHistory.h"
#include "grids/ChangeLists.h"
#include "madata/MadaStore.h"
#include "save/Archive.h"
#include "save/ChangeReview.h"
#include "save/MadaSave.h"
#include "tests/save/SaveFixture.h"

namespace morvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Flattens the pending changes into a key-to-value map so the comparison ignores their order; if a
// key appeared twice, the later entry's value would win.
std::map<std::string, std::string> Pending() {
    std::map<std::string, std::string> pending;
    for (const auto& entry : g_colMadaChanges) {
        pending[entry.sKey] = entry.sItem;
    }
    return pending;
}

// One step of a sequence: an edit (a key and its new value, followed by what it brings along
// when given), a withdrawal, an undo or a redo.
struct Action {
    // The kind decides which fields count: sKey for Edit and Withdraw, sValue and followUps only
    // for Edit.
    enum Kind { Edit, Withdraw, Undo, Redo } kind;
    std::string sKey;
    std::string sValue;
    std::vector<std::pair<std::string, std::string>> followUps;
};

Action EditOf(std::string sKey, std::string sValue,
              std::vector<std::pair<std::string, std::string>> followUps = {}) {
    return {Action::Edit, std::move(sKey), std::move(sValue), std::move(followUps)};
}
Action WithdrawOf(std::string sKey) {
    return {Action::Withdraw, std::move(sKey), {}, {}};
}
const Action kUndo{Action::Undo, {}, {}, {}};
const Action kRedo{Action::Redo, {}, {}, {}};

struct Sequence {
    const char* sName;
    std::vector<Action> actions;
    // When this is empty the test stops after the history checks and does not save.
    std::map<std::string, std::string> pending; // afterwards
    bool bCanUndo;
    bool bCanRedo;
};

const Sequence kSequences[] = {
    {"UndoTakesBackTheLastEdit",
     {EditOf("$RAT_MOT_AX[7]", "{N 1,D 1}"), EditOf("$RAT_MOT_AX[8]", "{N 2,D 1}"), kUndo},
     {{"$RAT_MOT_AX[7]", "{N 1,D 1}"}},
     true,
     true},
    {"UndoOfASecondEditOfOneKeyBringsBackTheFirst",
     {EditOf("$RAT_MOT_AX[7]", "{N 1,D 1}"), EditOf("$RAT_MOT_AX[7]", "{N 3,D 1}"), kUndo},
     {{"$RAT_MOT_AX[7]", "{N 1,D 1}"}},
     true,
     true},
    {"RedoAfterUndoComesBack",
     {EditOf("$RAT_MOT_AX[7]", "{N 1,D 1}"), kUndo, kRedo},
     {{"$RAT_MOT_AX[7]", "{N 1,D 1}"}},
     true,
     false},
    {"FollowUpsAreUndoneWithTheirEdit",
     {EditOf("$EX_AX_NUM", "1", {{"$RAT_MOT_AX[8]", "{N 1,D 1}"}, {"$CURR_COM_EX[8]", "100"}}),
      kUndo},
     {},
     false,
     true},
    {"WithdrawnChangeCanBeUndone",
     {EditOf("$RAT_MOT_AX[7]", "{N 1,D 1}"), WithdrawOf("$RAT_MOT_AX[7]"), kUndo},
     {{"$RAT_MOT_AX[7]", "{N 1,D 1}"}},
     true,
     true},
    {"NewEditAfterUndoDropsTheRedo",
     {EditOf("$RAT_MOT_AX[7]", "{N 1,D 1}"), kUndo, EditOf("$RAT_MOT_AX[8]", "{N 2,D 1}")},
     {{"$RAT_MOT_AX[8]", "{N 2,D 1}"}},
     true,
     false},
    {"EditBackToTheFileValueIsAStepToo",
     {EditOf("$RAT_MOT_AX[7]", "{N 1,D 1}"), EditOf("$RAT_MOT_AX[7]", "{N 10,D 157}"), kUndo},
     {{"$RAT_MOT_AX[7]", "{N 1,D 1}"}},
     true,
     true},
    {"UndoWithNothingToUndoChangesNothing", {kUndo, kRedo}, {}, false, false},
};

class ChangeSequenceTest : public SaveTest, public ::testing::WithParamInterface<Sequence> {
protected:
    // An Edit holds one ChangeStep of origin Edit across all its follow-ups and its own change,
    // and each follow-up gets its own nested step of origin InactiveAxisDefault. The
    // FollowUpsAreUndoneWithTheirEdit case expects a single undo to take back all three changes.
    static void Run(const Action& a) {
        switch (a.kind) {
        case Action::Edit: {
            const ChangeStep step(ChangeOrigin::Edit);
            for (const auto& [sKey, sValue] : a.followUps) {
                // The nested step ends at the end of each loop pass, so only one Change falls
                // under it.
                const ChangeStep followUp(ChangeOrigin::InactiveAxisDefault);
                Change(sKey, sValue);
            }
            // Follow-ups are applied before the edited key itself.
            Change(a.sKey, a.sValue);
            break;
        }
        case Action::Withdraw:
            WithdrawChange(a.sKey);
            break;
        case Action::Undo:
            UndoChange();
            break;
        case Action::Redo:
            RedoChange();
            break;
        }
    }
};

TEST_P(ChangeSequenceTest, LeavesTheChangesAndTheSaveAsTheySay) {
    const Sequence& s = GetParam();
    StartTool();
    for (const Action& a : s.actions) {
        Run(a);
    }

    EXPECT_EQ(Pending(), s.pending);
    EXPECT_EQ(CanUndoChange(), s.bCanUndo);
    EXPECT_EQ(CanRedoChange(), s.bCanRedo);
    if (s.pending.empty()) {
        return;
    }
    // The save writes exactly the lines the review shows, and nothing can be undone after it.
    const std::vector<LinePreview> preview = PreviewSave();
    const std::string sBefore = ControllerFile();
    // These queue the answers: Yes to the question, then OK to the closing box.
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);
    ASSERT_TRUE(SaveMachineData(false));
    const std::vector<std::string> before = SplitLines(sBefore);
    const std::vector<std::string> after = SplitLines(ControllerFile());
    // The save must rewrite lines in place, so equal line counts let index i address the same line
    // in both texts.
    ASSERT_EQ(before.size(), after.size());
    std::vector<LinePreview> written;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            written.push_back({static_cast<int>(i) + 1, before[i], after[i]});
        }
    }
    // Both lists are in file order, so entries are compared pairwise.
    ASSERT_EQ(preview.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(preview[i].nLine, written[i].nLine);
        EXPECT_EQ(preview[i].sOld, written[i].sOld);
        EXPECT_EQ(preview[i].sNew, written[i].sNew);
    }
    // A successful save clears the history, so there is nothing left to undo or redo.
    EXPECT_FALSE(CanUndoChange());
    EXPECT_FALSE(CanRedoChange());
}

INSTANTIATE_TEST_SUITE_P(Sequences, ChangeSequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.sName); });

class ChangeReviewTest : public SaveTest {};

TEST_F(ChangeReviewTest, RowsNameFileKeyValuesLimitsAndOriginInTheOrderOfTheSave) {
    StartTool();
    {
        const ChangeStep step(ChangeOrigin::ArchiveImport);
        Change("$CURR_COM_EX[9]", "80");
    }
    Change("$SERVOFILE[8]", "\"MOTOR9\"");
    Change("$EX_AX_NUM", "1");

    const std::vector<ReviewRow> rows = ReviewRows();

    // Rows follow the order of the save, not the order of the edits: $EX_AX_NUM comes first
    // although it was changed last. sFileKey can differ from sKey.
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].sKey, "$EX_AX_NUM");
    EXPECT_EQ(rows[0].sOld, "2");
    EXPECT_EQ(rows[0].sNew, "1");
    EXPECT_EQ(rows[0].sMin, "0");
    EXPECT_EQ(rows[0].sMax, "6");
    EXPECT_EQ(rows[1].sFileKey, "$SERVOFILE8[]");
    EXPECT_EQ(rows[1].origin, ChangeOrigin::Edit);
    EXPECT_EQ(rows[2].sKey, "$CURR_COM_EX[9]");
    EXPECT_EQ(rows[2].sFileKey, "$CURR_COM_EX[3]");
    EXPECT_EQ(rows[2].sOld, "103");
    EXPECT_EQ(rows[2].sUnit, "%");
    EXPECT_EQ(rows[2].origin, ChangeOrigin::ArchiveImport);
    EXPECT_EQ(OriginText(rows[2].origin), T("OriginArchiveImport"));
}

TEST_F(ChangeReviewTest, PreviewChangesAndLogsNothing) {
    StartTool();
    Change("$JERK_MA.AX.E2", "250.0");
    // This snapshot shows that PreviewSave leaves g_sMachineDat as it was.
    const std::string sText = g_sMachineDat;

    const std::vector<LinePreview> preview = PreviewSave();

    ASSERT_EQ(preview.size(), 1U);
    EXPECT_EQ(preview[0].sNew,
              "DECL JERK_STRUC $JERK_MA={AX {E1 100.0,E2 250.0,E3 300.0,E4 400.0,E5 500.0,E6 "
              "600.0}} ;jerk limits");
    EXPECT_EQ(g_sMachineDat, sText);
    EXPECT_THAT(LogLines(), IsEmpty());
    // The single change is still pending after the preview.
    EXPECT_EQ(g_colMadaChanges.Count(), 1);
}

} // namespace
} // namespace morvane::test
