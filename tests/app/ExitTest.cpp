// Leaving the tool: the exit question, the two save questions in their order with every
// answer, the preconditions before a save, and the controller released on the way out.
#include <fstream>

#include "app/ProgramExit.h"
#include "config/LanguageText.h"
#include "controller/ControllerConnection.h"
#include "grids/ChangeLists.h"
#include "madata/MadaStore.h"
#include "tests/app/WindowFixture.h"

namespace morvane::test {
namespace {

// Helpers file one pending change of each kind directly in the change lists and run the exit,
// turning the ProgramEnded exception into a boolean.
class ExitTest : public WindowTest {
protected:
    // One entry in the servo-file list is enough to bring up the servo save question.
    void PendingServoChange() { g_colSFChanges.Add("12", "PI1069"); }
    void PendingMadaChange() {
        // A ratio whose text is later searched for in $MACHINE.DAT to prove that a save happened.
        std::string sValue = "{N 1,D 7}";
        PutMadaChange("$RAT_MOT_AX[1]", sValue);
    }
    // Runs the exit; true when the program ended.
    bool Exit(bool bAsk) {
        try {
            // The end of the program arrives as a ProgramEnded throw; a normal return means the
            // user stays in the program.
            RunExitProgram(bAsk);
        } catch (const ProgramEnded&) {
            return true;
        }
        return false;
    }
};

// With nothing pending only the exit question is asked: No, its default, keeps g_oTrell set, and
// Yes ends the program and resets g_oTrell to null.
TEST_F(ExitTest, WithoutChangesOneQuestionDecides) {
    ASSERT_TRUE(Start());
    boxAnswers.Press(QMessageBox::No);
    EXPECT_FALSE(Exit(true));
    ASSERT_EQ(boxAnswers.texts.size(), 1u);
    EXPECT_EQ(BoxTexts()[0], T("DoYouWantToExit"));
    EXPECT_EQ(boxAnswers.buttons[0], QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxAnswers.defaults[0], QMessageBox::No);
    EXPECT_NE(g_oTrell, nullptr);

    boxAnswers.Press(QMessageBox::Yes);
    EXPECT_TRUE(Exit(true));
    EXPECT_EQ(boxAnswers.texts.size(), 2u);
    EXPECT_EQ(g_oTrell, nullptr);
}

// The servo question comes before the machine-data one; Cancel at the second keeps both change
// lists and the controller.
TEST_F(ExitTest, ServoQuestionComesFirstAndCancelAtTheSecondStays) {
    ASSERT_TRUE(Start());
    PendingServoChange();
    PendingMadaChange();
    boxAnswers.Press(QMessageBox::Yes);    // exit
    boxAnswers.Press(QMessageBox::No);     // servo file
    boxAnswers.Press(QMessageBox::Cancel); // machine data
    EXPECT_FALSE(Exit(true));
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{T("DoYouWantToExit"), T("DoYouWantToSaveSFChanges"),
                                        T("DoYouWantToSaveChanges")}));
    // The save questions add Cancel to Yes and No and make Yes their default.
    EXPECT_EQ(boxAnswers.buttons[1], QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(boxAnswers.defaults[1], QMessageBox::Yes);
    EXPECT_EQ(g_colMadaChanges.Count(), 1);
    EXPECT_EQ(g_colSFChanges.Count(), 1);
    EXPECT_NE(g_oTrell, nullptr);
}

// Cancel at the servo question stops before the machine-data question, so only two boxes appear.
TEST_F(ExitTest, CancelAtTheServoQuestionStays) {
    ASSERT_TRUE(Start());
    PendingServoChange();
    PendingMadaChange();
    boxAnswers.Press(QMessageBox::Yes);
    boxAnswers.Press(QMessageBox::Cancel);
    EXPECT_FALSE(Exit(true));
    EXPECT_EQ(boxAnswers.texts.size(), 2u);
}

// No to both ends the program without writing: the machine-data list is emptied and the file is
// unchanged byte for byte.
TEST_F(ExitTest, NoToBothQuestionsEndsAndLosesTheChanges) {
    ASSERT_TRUE(Start());
    PendingServoChange();
    PendingMadaChange();
    const std::string sBefore = ReadBytes(temp.Path() / "image" / "R1" / "$MACHINE.DAT");
    boxAnswers.Press(QMessageBox::Yes);
    boxAnswers.Press(QMessageBox::No);
    boxAnswers.Press(QMessageBox::No);
    EXPECT_TRUE(Exit(true));
    EXPECT_EQ(g_oTrell, nullptr);
    EXPECT_TRUE(g_colMadaChanges.Empty());
    EXPECT_EQ(ReadBytes(temp.Path() / "image" / "R1" / "$MACHINE.DAT"), sBefore);
}

// Yes saves, the save shows its ReinitVsk notice as the third box, and the program then ends with
// the ratio text in the file.
TEST_F(ExitTest, YesToTheMachineDataQuestionSavesThenEnds) {
    ASSERT_TRUE(Start());
    PendingMadaChange();
    boxAnswers.Press(QMessageBox::Yes); // exit
    boxAnswers.Press(QMessageBox::Yes); // save machine data
    boxAnswers.Press(QMessageBox::Ok);  // the save's own notice
    EXPECT_TRUE(Exit(true));
    EXPECT_EQ(BoxTexts()[2], T("ReinitVsk"));
    EXPECT_NE(ReadBytes(temp.Path() / "image" / "R1" / "$MACHINE.DAT").find("{N 1,D 7}"),
              std::string::npos);
    EXPECT_EQ(g_oTrell, nullptr);
}

TEST_F(ExitTest, FailedMachineDataSaveKeepsTheUserAndTheChanges) {
    // A section with Calls=Always is appended to the image's controller.ini, and the
    // ErrorWritingFile box below shows that the save then fails.
    std::ofstream(temp.Path() / "image" / "controller.ini", std::ios::app)
        << "\r\n[Fault SyncFile.10]\r\nCalls=Always\r\n";
    ASSERT_TRUE(Start());
    PendingMadaChange();
    boxAnswers.Press(QMessageBox::Yes); // exit
    boxAnswers.Press(QMessageBox::Yes); // save machine data
    boxAnswers.Press(QMessageBox::Ok);  // the download failed
    EXPECT_FALSE(Exit(true));
    // Only the start of the box is compared, because the error text can be followed by more.
    EXPECT_EQ(BoxTexts().back().substr(0, T("ErrorWritingFile").size()), T("ErrorWritingFile"));
    EXPECT_EQ(g_colMadaChanges.Count(), 1);
    EXPECT_NE(g_oTrell, nullptr);
}

TEST_F(ExitTest, FailingPreconditionsKeepTheUserInTheProgram) {
    ASSERT_TRUE(Start());
    PendingServoChange();
    PendingMadaChange();
    EditControllerIni("$MODE_OP=#T1", "$MODE_OP=#AUT");
    DisconnectController(); // a fresh controller of the image reads the changed mode
    SetControllerImage(options.sControllerDir);
    ASSERT_TRUE(ConnectController());
    // Each servo answer leads to the same refusal: Yes goes to the servo save, and No moves on to
    // the machine-data question, answered Yes; each round ends in one critical box that names the
    // mode switch and ends with CantSaveChanges.
    for (QMessageBox::StandardButton servo : {QMessageBox::Yes, QMessageBox::No}) {
        // Cleared each round so the texts and icons read below belong only to this round.
        boxAnswers.ClearRecords();
        boxAnswers.Press(QMessageBox::Yes);
        boxAnswers.Press(servo);
        if (servo == QMessageBox::No) {
            boxAnswers.Press(QMessageBox::Yes);
        }
        boxAnswers.Press(QMessageBox::Ok);
        EXPECT_FALSE(Exit(true));
        const std::string sLast = BoxTexts().back();
        EXPECT_EQ(boxAnswers.icons.back(), QMessageBox::Critical);
        EXPECT_NE(sLast.find(T("ModeSelectorSwitchNotT1T2")), std::string::npos);
        EXPECT_EQ(sLast.substr(sLast.size() - T("CantSaveChanges").size()), T("CantSaveChanges"));
    }
    EXPECT_EQ(g_colMadaChanges.Count(), 1);
    EXPECT_NE(g_oTrell, nullptr);
}

// Without the questions, the exit shows no box at all and still resets g_oTrell to null.
TEST_F(ExitTest, WithoutAskingTheChangesAreDropped) {
    ASSERT_TRUE(Start());
    PendingServoChange();
    PendingMadaChange();
    EXPECT_TRUE(Exit(false));
    EXPECT_TRUE(boxAnswers.texts.empty());
    EXPECT_EQ(g_oTrell, nullptr);
}

} // namespace
} // namespace morvane::test
