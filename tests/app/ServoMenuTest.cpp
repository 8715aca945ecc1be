// The servo-file menu of the main window: opening a file, starting a new one and discarding
// the entries, each with the question about pending changes.
#include <QLabel>
#include <QTabBar>

#include "config/LanguageText.h"
#include "grids/ChangeLists.h"
#include "grids/CurrentVariable.h"
#include "grids/qt/ParamGrid.h"
#include "servo/ServoFileModel.h"
#include "tests/app/WindowFixture.h"

namespace morvane::test {
namespace {

// Each test starts the window through WindowTest::Start and queues its box answers before the menu
// click that raises the box, because BoxAnswers answers from its queues as the box appears.
class ServoMenuTest : public WindowTest {
protected:
    // Builds a path in the Mada folder of the copied demo controller, the folder SetUp creates and
    // points options.sMadaDir at.
    std::string Servo(const char* sName) {
        return (temp.Path() / "image" / "R1" / "Mada" / sName).string();
    }
};

TEST_F(ServoMenuTest, EditOpensTheChosenFileFromAnotherTab) {
    ASSERT_TRUE(Start());
    // Only a path is queued and no button, because nothing is pending: a save question would be
    // recorded as unexpected and fail TearDown.
    boxAnswers.ChooseFile(Servo("MG_45.servo"));
    W().mnuSubServofile_Click(0);
    EXPECT_EQ(W().SelectedTab(), 4);
    EXPECT_EQ(g_sServoMode, "OPEN");
    EXPECT_EQ(g_sServoFileName, "MG_45.servo");
    EXPECT_TRUE(W().SF_CalcDataGrid->isVisible());
    EXPECT_FALSE(W().SF_CommDataGrid->isVisible());
    EXPECT_EQ(W().Lbl_ParCalc->text().toStdString(), T("File") + " MG_45.servo");
    EXPECT_EQ(boxAnswers.nFileDialogs, 1);
    EXPECT_FALSE(g_bEditActive);
    EXPECT_TRUE(W().BtnCmd[3]->text().isEmpty()); // the calculation is for new files only
}

TEST_F(ServoMenuTest, EditWithPendingChangesAnsweredNoDropsThemAndCancelledDialogOpensNothing) {
    ASSERT_TRUE(Start());
    W().mnusubwindow_Click(4);
    PutSFChange("PI1069", "12");
    boxAnswers.Press(QMessageBox::No);
    // An empty path makes BoxAnswers reject the dialog, so after No has dropped the changes
    // nothing opens and the mode stays NEW.
    boxAnswers.ChooseFile("");
    W().mnuSubServofile_Click(0);
    ASSERT_EQ(boxAnswers.texts.size(), 1u);
    EXPECT_EQ(boxAnswers.texts[0], Shown(T("DoYouWantSaveServoFileChanges")));
    EXPECT_EQ(boxAnswers.buttons[0], QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_TRUE(g_colSFChanges.Empty());
    EXPECT_EQ(g_sServoMode, "NEW");
    EXPECT_FALSE(g_bEditActive);
}

TEST_F(ServoMenuTest, NewWithPendingChangesAnsweredCancelChangesNothing) {
    ASSERT_TRUE(Start());
    W().mnusubwindow_Click(4);
    PutSFChange("PI1069", "12");
    // Cancel must keep the one pending change in g_colSFChanges and must not start editing.
    boxAnswers.Press(QMessageBox::Cancel);
    W().mnuSubServofile_Click(1);
    EXPECT_EQ(g_colSFChanges.Count(), 1);
    EXPECT_FALSE(g_bEditActive);
}

TEST_F(ServoMenuTest, DeleteAsksOnlyWithPendingChangesAndShowsEmptyGrids) {
    ASSERT_TRUE(Start());
    boxAnswers.ChooseFile(Servo("MG_20.servo"));
    W().mnuSubServofile_Click(0);
    ASSERT_EQ(g_sServoMode, "OPEN");
    W().mnuSubServofile_Click(2); // nothing pending: no question
    EXPECT_TRUE(boxAnswers.texts.empty());
    EXPECT_EQ(g_sServoMode, "NEW");
    EXPECT_TRUE(W().SF_CommDataGrid->isVisible());
    EXPECT_TRUE(W().Lbl_ParUser->isVisible());
    EXPECT_EQ(W().SF_CalcDataGrid->Model().Text(4, 1), "");
    EXPECT_EQ(W().BtnCmd[3]->text().toStdString(), T("CreateServoFile"));

    // A change made after the reset makes item 2 ask; No here keeps the change, unlike No on item
    // 0, which drops it.
    PutSFChange("PI1069", "12");
    boxAnswers.Press(QMessageBox::No);
    W().mnuSubServofile_Click(2);
    EXPECT_EQ(boxAnswers.texts.back(), Shown(T("DoYouWantDeleteTheEntries")));
    EXPECT_EQ(g_colSFChanges.Count(), 1);
}

} // namespace
} // namespace morvane::test
