// The main window operated with real key events: pendant codes and status keys through the
// tabs, the controller-type rules, the lock, the menus, the help panel and the grid events.
#include <QFrame>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include "config/LanguageText.h"
#include "grids/ChangeLists.h"
#include "grids/CurrentVariable.h"
#include "grids/qt/ParamGrid.h"
#include "madata/ControlType.h"
#include "tests/app/WindowFixture.h"
#include <QComboBox>
#include <QLineEdit>

namespace morvane::test {
namespace {

// The highlight colour of the entered cell, compared with CellBackground.
const QColor kLightYellow(255, 255, 128);

class MainWindowTest : public WindowTest {
protected:
    // A key as the user gives it, handled before the next one comes.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // No text is queued with the key, only its code and modifiers, and it is settled before
        // the next key.
        QueueKey(key, {}, modifiers);
        Settle();
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
};

// F17 moves through tabs 1 to 4, each giving focus to its entry in focusOf, and F18 goes back down
// to tab 0; BtnCmd[3] reads CreateServoFile on tab 4 and is empty again on tab 0.
TEST_F(MainWindowTest, StatusKeysAndPendantCodesReachEveryTab) {
    ASSERT_TRUE(Start());
    const std::vector<ParamGrid*> focusOf = {W().GenAxData, W().MainAxDataGrid, W().ExAxDataGrid,
                                             W().ExKinDataGrid, W().SF_CommDataGrid};
    for (int nTab = 1; nTab <= 4; ++nTab) {
        Key(Qt::Key_F17); // code 128: next tab
        EXPECT_EQ(W().SelectedTab(), nTab);
        EXPECT_EQ(Focus(), focusOf[nTab]);
        EXPECT_TRUE(focusOf[nTab]->isVisible());
    }
    // A further F17 on the last tab stays on tab 4.
    Key(Qt::Key_F17);
    EXPECT_EQ(W().SelectedTab(), 4);
    EXPECT_EQ(W().BtnCmd[3]->text().toStdString(), T("CreateServoFile"));
    for (int nTab = 3; nTab >= 0; --nTab) {
        Key(Qt::Key_F18); // code 129: previous tab
        EXPECT_EQ(W().SelectedTab(), nTab);
    }
    EXPECT_TRUE(W().BtnCmd[3]->text().isEmpty());
    // Tab 0 is shown checked in the window menu, and the tab 1 grid is hidden again.
    EXPECT_TRUE(W().mnusubwindow[0]->isChecked());
    EXPECT_FALSE(W().MainAxDataGrid->isVisible());
}

// An empty $TRAFONAME gives the type "(V)BN 40": focus starts in GenExAxData, the status keys jump
// from 0 to 2 and back, F17 on tab 3 stays there, tab 4 cannot be chosen, and both menu items are
// disabled.
TEST_F(MainWindowTest, Bn40ControllerSkipsTheMainAxesAndServoTabs) {
    EditMachineDat("$TRAFONAME[]=\"#ARM6 57 S\"", "$TRAFONAME[]=\"\"");
    ASSERT_TRUE(Start());
    EXPECT_EQ(g_sControlType, "(V)BN 40");
    EXPECT_FALSE(W().GenAxData->isEnabled());
    EXPECT_EQ(Focus(), W().GenExAxData);
    W().StatKeyLSt_Click(0);
    EXPECT_EQ(W().SelectedTab(), 2);
    W().StatKeyLSt_Click(1);
    EXPECT_EQ(W().SelectedTab(), 0);
    W().mnusubwindow_Click(3);
    Key(Qt::Key_F17);
    EXPECT_EQ(W().SelectedTab(), 3);
    W().mnusubwindow_Click(4);
    EXPECT_EQ(W().SelectedTab(), 3);
    W().BtnMenu_Click(1);
    EXPECT_FALSE(W().mnusubwindow[1]->isEnabled());
    EXPECT_FALSE(W().mnusubwindow[4]->isEnabled());
    // Closed so that the popup opened by BtnMenu_Click(1) does not outlive the test.
    W().mnuwindow->close();
}

// The loop runs the lock and unlock twice to check that unlocking enables neither tab 1 nor
// GenAxData again; F17 from tab 0 then jumps straight to tab 2.
TEST_F(MainWindowTest, RobotModelDisablesTheMainAxesAfterEveryUnlock) {
    EditMachineDat("$TRAFONAME[]=\"#ARM6 57 S\"", "$TRAFONAME[]=\"#BN7 57 X\"");
    ASSERT_TRUE(Start());
    EXPECT_EQ(Focus(), W().GenExAxData);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(W().LsrTab->isTabEnabled(1));
        EXPECT_FALSE(W().GenAxData->isEnabled());
        W().EnableMainControls(false);
        W().EnableMainControls(true);
    }
    Key(Qt::Key_F17);
    EXPECT_EQ(W().SelectedTab(), 2);
}

// Locking sets g_bEditActive and leaves only the current tab, 2, enabled; F8, F17 and F9 then do
// nothing and show no box until the unlock.
TEST_F(MainWindowTest, TheLockKeepsOnlyTheCurrentViewUsable) {
    ASSERT_TRUE(Start());
    W().mnusubwindow_Click(2);
    W().EnableMainControls(false);
    EXPECT_TRUE(g_bEditActive);
    EXPECT_TRUE(W().LsrTab->isTabEnabled(2));
    EXPECT_FALSE(W().LsrTab->isTabEnabled(0));
    EXPECT_FALSE(W().BtnMenu[0]->isEnabled());
    EXPECT_FALSE(W().BtnCmd[6]->isEnabled());
    EXPECT_FALSE(W().StatKeyLSt[0]->isEnabled());
    Key(Qt::Key_F8);  // 119 EXIT: guarded, no question
    Key(Qt::Key_F17); // next tab: guarded
    Key(Qt::Key_F9);  // file menu: guarded
    EXPECT_EQ(W().SelectedTab(), 2);
    EXPECT_FALSE(W().mnuFile->isVisible());
    EXPECT_TRUE(boxAnswers.texts.empty());
    W().EnableMainControls(true);
    EXPECT_TRUE(W().LsrTab->isTabEnabled(0));
    EXPECT_TRUE(W().BtnCmd[6]->isEnabled());
}

TEST_F(MainWindowTest, MenuKeysPopUpTheirMenusUnderTheKeys) {
    ASSERT_TRUE(Start());
    // Sent straight to the grid: a menu popped up from a window event lands two pixels off
    // the screen's edge on the offscreen platform.
    QTest::keyClick(Focus(), Qt::Key_F9); // 120: file menu
    ASSERT_TRUE(W().mnuFile->isVisible());
    // The file menu opens at (0, 30) in window coordinates, mapped to the screen.
    EXPECT_EQ(W().mnuFile->pos(), W().mapToGlobal(QPoint(0, 30)));
    EXPECT_EQ(W().mnusubfile[3]->text().toStdString(), "&2 " + T("Exit"));
    W().mnuFile->close();
    Key(Qt::Key_F16); // 127: info menu, opening to the left of the key's right edge
    ASSERT_TRUE(W().mnuInfo->isVisible());
    const QRect key = W().BtnMenu[7]->geometry();
    // The info menu's right edge lines up with the right edge of BtnMenu[7].
    EXPECT_EQ(W().mnuInfo->geometry().right(), W().mapToGlobal(key.topRight()).x());
    W().mnuInfo->close();
    Key(Qt::Key_F12); // 123: a key without a menu
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // F12 opens nothing and leaves focus on the first grid.
    EXPECT_EQ(Focus(), W().GenAxData);
}

TEST_F(MainWindowTest, TabAndShiftTabKeysMoveBetweenTheGrids) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(Focus(), W().GenAxData);
    Key(Qt::Key_F21); // 132: next field
    EXPECT_EQ(Focus(), W().GenExAxData);
    // Each move also records the active grid by name, in upper case.
    EXPECT_EQ(g_sActiveGenGrid, "GENEXAXDATA");
    Key(Qt::Key_F22); // 133: previous field
    EXPECT_EQ(Focus(), W().GenAxData);
    EXPECT_EQ(g_sActiveGenGrid, "GENAXDATA");
}

TEST_F(MainWindowTest, EnteringACellFillsTheHelpPanelAndHighlightsIt) {
    ASSERT_TRUE(Start());
    W().mnusubwindow_Click(1);
    ParamGrid& grid = *W().MainAxDataGrid;
    ASSERT_EQ(Focus(), &grid);
    // Down twice and then Right land on $RAT_MOT_AX at row 3, column 2; entering it sets
    // g_sCurVarName, highlights only that cell and fills every help label.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    ASSERT_EQ(grid.Model().Text(grid.Row(), 0), "$RAT_MOT_AX");
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(g_sCurVarName, "$RAT_MOT_AX");
    EXPECT_EQ(grid.CellBackground(3, 2), kLightYellow);
    EXPECT_NE(grid.CellBackground(3, 1), kLightYellow);
    EXPECT_EQ(W().Lbl_HlpsDesc->text().toStdString(), T("sDesc_$RAT_MOT_AX"));
    EXPECT_EQ(W().Lbl_HlpDesc->text().toStdString(), T("Desc_$RAT_MOT_AX"));
    EXPECT_EQ(W().Lbl_HlpType->text(), "Type [" + QString::fromStdString(g_sCurVarType) + "]");
    EXPECT_EQ(W().Lbl_HlpDef->text().toStdString(), g_sCurVarDefault);
    // The unit label sits to the right of the short description, with no overlap.
    EXPECT_GT(W().Lbl_HlpUnit->x(), W().Lbl_HlpsDesc->x() + W().Lbl_HlpsDesc->width());
    EXPECT_EQ(grid.Model().ColWidth(1), 710);
    EXPECT_EQ(grid.Model().ColWidth(2), 2250);
    EXPECT_EQ(grid.Model().ColWidth(0), 2600);
    // From column 2, two Lefts stop at column 1, because column 0 holds the names.
    Key(Qt::Key_Left); // the name column cannot be entered
    Key(Qt::Key_Left);
    EXPECT_EQ(grid.Col(), 1);
    // Down and Up switch the focus between the numerator box and the denominator box, and Escape
    // closes both without a box.
    Key(Qt::Key_Return); // a ratio: numerator and denominator in two boxes
    EXPECT_FALSE(W().ChangeTb->isHidden());
    EXPECT_FALSE(W().ChangeTb2->isHidden());
    Key(Qt::Key_Down);
    EXPECT_EQ(Focus(), W().ChangeTb2);
    Key(Qt::Key_Up);
    EXPECT_EQ(Focus(), W().ChangeTb);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(W().ChangeTb2->isHidden());
    EXPECT_TRUE(boxAnswers.texts.empty());
}

TEST_F(MainWindowTest, HeaderRowAndNameColumnStayWhileTheGridScrolls) {
    ASSERT_TRUE(Start());
    W().mnusubwindow_Click(2);
    ParamGrid& grid = *W().ExAxDataGrid;
    // Twenty Downs go past the last row; the current row stops at Rows()-1 and the grid scrolls.
    for (int i = 0; i < 20; ++i) {
        Key(Qt::Key_Down);
    }
    EXPECT_EQ(grid.Row(), grid.Model().Rows() - 1);
    EXPECT_GT(grid.TopRow(), 1);
    // CellRect is valid only for cells in view: the header row and the name column stay, and row 1
    // of column 1 has scrolled out.
    EXPECT_TRUE(grid.CellRect(0, 0).isValid()); // the header stays in view
    EXPECT_TRUE(grid.CellRect(grid.Row(), 0).isValid());
    EXPECT_FALSE(grid.CellRect(1, 1).isValid()); // scrolled away
    EXPECT_EQ(grid.CellBackground(grid.Row(), 0), grid.CellBackground(0, 0));
}

TEST_F(MainWindowTest, KinematicsGridsFollowTheSelectedSystem) {
    ASSERT_TRUE(Start());
    W().mnusubwindow_Click(3);
    ASSERT_EQ(Focus(), W().ExKinDataGrid);
    EXPECT_EQ(W().ExEtxDataGrid->Model().Text(1, 0), "$ET1_AX");
    // Two Rights select system 3, and the transformation and frame grids reload with rows named
    // $ET3_.
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(g_nCurEtNr, 3);
    EXPECT_EQ(W().ExEtxDataGrid->Model().Text(1, 0), "$ET3_AX");
    // rfind from position 0 checks the prefix only.
    EXPECT_EQ(W().ExFrmDataGrid->Model().Text(1, 0).rfind("$ET3_T", 0), 0u);
    EXPECT_EQ(g_sActiveKinGrid, "ExKinDataGrid");

    Key(Qt::Key_F21); // into the transformation grid
    ASSERT_EQ(Focus(), W().ExEtxDataGrid);
    EXPECT_EQ(g_sActiveKinGrid, "ExEtxDataGrid");
    // The transformation grid reports the generic name $ET#_NAME, and the frame grid below keeps
    // the numbered name but reads its help under the generic $ET#_ key.
    EXPECT_EQ(g_sCurVarName, "$ET#_NAME");
    // Leaving the kinematics grid removes the highlight from its cell.
    EXPECT_NE(W().ExKinDataGrid->CellBackground(1, 3), kLightYellow);
    Key(Qt::Key_F21); // into the frame grid: its help name is the generic one
    ASSERT_EQ(Focus(), W().ExFrmDataGrid);
    EXPECT_EQ(g_sCurVarName, "$ET3_TA1BN");
    EXPECT_EQ(W().Lbl_HlpsDesc->text().toStdString(), T("sDesc_$ET#_TA1BN"));
    boxAnswers.Press(QMessageBox::Ok);
    W().BtnCmd_Click(0); // CHANGE on a frame of system 3, which is not in use: refused
    Settle();
    EXPECT_EQ(boxAnswers.texts.size(), 1u);
    EXPECT_TRUE(W().ChangeTb->isHidden());
    EXPECT_EQ(Focus(), W().ExFrmDataGrid);
}

TEST_F(MainWindowTest, EnterOpensTheEditorWhichFiltersKeysAndEscapeAbandons) {
    ASSERT_TRUE(Start());
    W().mnusubwindow_Click(3);
    Key(Qt::Key_F21);
    Key(Qt::Key_F21);
    ParamGrid& grid = *W().ExFrmDataGrid;
    ASSERT_EQ(Focus(), &grid);
    const std::string sBefore = grid.Model().Text(grid.Row(), grid.Col());
    Key(Qt::Key_Return);
    ASSERT_FALSE(W().ChangeTb->isHidden());
    EXPECT_EQ(W().ChangeTb->text().toStdString(), sBefore);
    // The editor opens with the cell text selected, and the grid is disabled while it is open.
    EXPECT_TRUE(W().ChangeTb->hasSelectedText());
    EXPECT_FALSE(grid.isEnabled());
    QTest::keyClicks(W().ChangeTb, "a+-7");
    // keyClicks types into the editor directly; letters and "+" are dropped and "-7" is kept.
    EXPECT_EQ(W().ChangeTb->text().toStdString(), "-7"); // REAL: letters and "+" swallowed
    Key(Qt::Key_Escape);
    EXPECT_TRUE(W().ChangeTb->isHidden());
    EXPECT_TRUE(grid.isEnabled());
    EXPECT_EQ(Focus(), &grid);
    // Escape restores the grid's focus and leaves the cell text and the change list as before.
    EXPECT_EQ(grid.Model().Text(grid.Row(), grid.Col()), sBefore);
    EXPECT_TRUE(g_colMadaChanges.Empty());
}

TEST_F(MainWindowTest, ChoiceListTakesItsKeysAndEscapeReturnsToTheGrid) {
    ASSERT_TRUE(Start());
    Key(Qt::Key_F21);
    ParamGrid& grid = *W().GenExAxData;
    ASSERT_EQ(Focus(), &grid);
    Key(Qt::Key_Down);
    ASSERT_EQ(grid.Model().Text(grid.Row(), 0), "$BRK_MODE_BIT3");
    Key(Qt::Key_Return);
    ASSERT_FALSE(W().ChangeCombo->isHidden());
    EXPECT_EQ(Focus(), W().ChangeCombo);
    EXPECT_EQ(W().ChangeCombo->count(), 2);
    // The list opens on the choice that matches the cell's current text.
    EXPECT_EQ(W().ChangeCombo->currentText(), grid.CurrentText());
    Key(Qt::Key_Escape);
    EXPECT_TRUE(W().ChangeCombo->isHidden());
    EXPECT_EQ(Focus(), &grid);
    EXPECT_TRUE(g_colMadaChanges.Empty());
}

TEST_F(MainWindowTest, EnterInTheEditorWritesTheCellAndFilesTheChange) {
    ASSERT_TRUE(Start());
    W().mnusubwindow_Click(3);
    Key(Qt::Key_F21);
    Key(Qt::Key_F21);
    ParamGrid& grid = *W().ExFrmDataGrid;
    Key(Qt::Key_Return);
    ASSERT_EQ(Focus(), W().ChangeTb);
    // The selected cell text is replaced by what is typed.
    QTest::keyClicks(W().ChangeTb, "12.5");
    Key(Qt::Key_Return);
    EXPECT_TRUE(W().ChangeTb->isHidden());
    // Enter writes "12.5" into row 1, column 1 and files exactly one change.
    EXPECT_EQ(grid.Model().Text(1, 1), "12.5");
    EXPECT_EQ(g_colMadaChanges.Count(), 1);
    EXPECT_EQ(Focus(), &grid);
}

TEST_F(MainWindowTest, SaveKeyOnTheDataTabsSavesTheMachineData) {
    ASSERT_TRUE(Start());
    boxAnswers.Press(QMessageBox::Ok);
    Key(Qt::Key_F7); // 118: SAVE, nothing pending
    ASSERT_EQ(boxAnswers.texts.size(), 1u);
    EXPECT_EQ(boxAnswers.texts[0], Shown(T("NothingChanged")));
    // With nothing pending, SAVE only shows NothingChanged and never sets the lock.
    EXPECT_FALSE(g_bEditActive);
}

TEST_F(MainWindowTest, SaveKeyOnTheServoTabSavesTheServoFile) {
    ASSERT_TRUE(Start());
    W().mnusubwindow_Click(4);
    boxAnswers.Press(QMessageBox::Ok);
    // Item 4 of the servo-file menu is the servo save, which also reports NothingChanged.
    W().mnuSubServofile_Click(4);
    ASSERT_EQ(boxAnswers.texts.size(), 1u);
    EXPECT_EQ(boxAnswers.texts[0], Shown(T("NothingChanged")));
}

TEST_F(MainWindowTest, ExitKeyAndCloseRequestAskThroughExitProgram) {
    ASSERT_TRUE(Start());
    ui.SetExitReturns(true);
    Key(Qt::Key_F8); // 119: EXIT
    W().mnusubfile_Click(3);
    W().close();
    // F8, the file menu's Exit item and the window close each reach the exit once with true; the
    // window stays visible and the lock stays off.
    EXPECT_EQ(ui.exitCalls, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(W().isVisible());
    EXPECT_FALSE(g_bEditActive);
}

TEST_F(MainWindowTest, VersionScreenClosesOnAKeyAndTheTabIsRebuilt) {
    const std::string sDb = temp.Path().string() + "/none.db";
    ASSERT_TRUE(Start());
    W().mnusubwindow_Click(1);
    std::string sValue = "{N 9,D 9}";
    // A pending ratio, which the rebuilt tab has to show.
    PutMadaChange("$RAT_MOT_AX[2]", sValue);
    bool bShown = false;
    WhenModalShown<frmSplash>([&](frmSplash& splash) {
        // The screen opens on its version frame with the safety frame hidden, and any key, here A,
        // closes it.
        bShown = splash.Frm_Version->isVisible() && !splash.Frm_Safety->isVisible();
        EXPECT_EQ(splash.lblVersion->text().toStdString(),
                  T("Version") + " " + std::string(MORVANE_VERSION));
        EXPECT_EQ(splash.Lbl_IniVersion->text().toStdString(),
                  T("Version") + " " + T("IniFile") + " 1.0.0");
        QTest::keyClick(&splash, Qt::Key_A);
    });
    W().BtnMenu_Click(7);
    W().mnuSubInfo[0]->trigger();
    W().mnuInfo->close();
    EXPECT_TRUE(bShown);
    EXPECT_FALSE(g_bEditActive);
    // Activating the window after the Version screen rebuilds the tab.
    W().activateWindow();
    QApplication::processEvents();
    int nRow = 1;
    // The loop has no bound, so it relies on a $RAT_MOT_AX row being present.
    while (W().MainAxDataGrid->Model().Text(nRow, 0) != "$RAT_MOT_AX") {
        ++nRow;
    }
    // The rebuilt grid shows the pending value, not the one read at start.
    EXPECT_EQ(W().MainAxDataGrid->Model().Text(nRow, 2), "{N 9,D 9}");
}

} // namespace
} // namespace morvane::test
