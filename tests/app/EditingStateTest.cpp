// The editing state as a user meets it on the real window: pendant keys and typed keys queued
// as they arrive, real message boxes answered by pressing their buttons, the real lock, and
// the controller's file compared afterwards.
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>
#include <filesystem>
#include <string>

#include "app/QtText.h"
#include "config/LanguageText.h"
#include "grids/ChangeLists.h"
#include "grids/qt/ParamGrid.h"
#include "tests/app/WindowFixture.h"

namespace morvane::test {
namespace {

// Helpers drive the window only through queued keys and typed text, and each helper ends with
// Settle, so every check that follows sees the window after that input has been handled.
class EditingStateTest : public WindowTest {
protected:
    // A key handled before the next one is given.
    void Key(Qt::Key key, const QString& sText = {}) {
        // Queuing and settling one key at a time is what sets Key apart from EditQueued, where
        // several events wait before the program handles any of them.
        QueueKey(key, sText);
        Settle();
    }
    // Return is sent with the carriage-return text a real keyboard gives, so handlers that read
    // the event's text as well as its key code both see it.
    void Enter() { Key(Qt::Key_Return, "\r"); }

    // Steps with next tab (F17) or previous tab (F18) until nTab is selected, so going from tab 0
    // to tab 2 takes two F17 presses; the limit of five steps ends the loop when a tab cannot be
    // reached, and the assert then reports the tab actually selected.
    void ToTab(int nTab) {
        for (int i = 0; i < 5 && W().SelectedTab() != nTab; ++i) {
            Key(W().SelectedTab() < nTab ? Qt::Key_F17 : Qt::Key_F18);
        }
        ASSERT_EQ(W().SelectedTab(), nTab);
    }

    // Enter, the text and Enter again, all queued before the program handles any of them.
    void EditQueued(const char* sText) {
        // The editor opens only when the first Return is handled, so the queued text still has to
        // reach it, as it does when someone types fast.
        QueueKey(Qt::Key_Return, "\r");
        QueueText(sText);
        QueueKey(Qt::Key_Return, "\r");
        Settle();
    }

    // Enter opens the choice list, the arrows move to the entry starting with sChoice, Enter
    // confirms.
    void Choose(const std::string& sName, int nCol, const QString& sChoice) {
        GoTo(sName, nCol);
        Enter();
        ASSERT_FALSE(W().ChangeCombo->isHidden()) << sName;
        // MatchStartsWith finds the first entry whose text begins with sChoice; a result of -1
        // means there is no such entry and stops the test here.
        const int nTarget = W().ChangeCombo->findText(sChoice, Qt::MatchStartsWith);
        ASSERT_GE(nTarget, 0) << sChoice.toStdString();
        // Each arrow moves one entry and is settled before currentIndex is read again; at most 20
        // presses are tried before the closing Enter.
        for (int i = 0; i < 20 && W().ChangeCombo->currentIndex() != nTarget; ++i) {
            Key(W().ChangeCombo->currentIndex() < nTarget ? Qt::Key_Down : Qt::Key_Up);
        }
        Enter();
    }

    // The INI and the user INI copied beside each other, the INI's text edited.
    void EditIni(const std::string& sFind, const std::string& sReplace) {
        std::string sIni = ReadBytes(SourceDir() / "data" / "Morvan.ini");
        // Only the first occurrence of sFind is replaced, and a text that is not found fails the
        // test before any file is written.
        const std::size_t nAt = sIni.find(sFind);
        ASSERT_NE(nAt, std::string::npos) << sFind;
        sIni.replace(nAt, sFind.size(), sReplace);
        // options.sIniFile points at the edited copy, so Start must come after this call to read
        // it.
        options.sIniFile = temp.Write("ini/Morvan.ini", sIni).string();
        temp.Write("ini/MorvanUser.ini", ReadBytes(SourceDir() / "data" / "MorvanUser.ini"));
    }

    std::string Pending(const std::string& sKey) const {
        return KeyExists(g_colMadaChanges, sKey) ? g_colMadaChanges.Item(sKey) : "<none>";
    }
    std::filesystem::path Image() const { return temp.Path() / "image"; }
    // Compared with the demo copy to prove that nothing was written to the controller.
    std::string ControllerMada() const { return ReadBytes(Image() / "R1" / "$MACHINE.DAT"); }
    std::string OriginalMada() const {
        return ReadBytes(SourceDir() / "data" / "demo-controller" / "R1" / "$MACHINE.DAT");
    }
};

// While a refused entry keeps its editor open, SAVE, EXIT, the window close, next tab and CHANGE
// all leave tab, focus, boxes, exit calls and the change list as they were; only the editor takes
// the typed digits.
TEST_F(EditingStateTest, RefusedEntryKeepsTabKeysChangeAndSaveLockedWhileItsEditorIsOpen) {
    ASSERT_TRUE(Start());
    ToTab(2);
    GoTo("$CURR_LIM", 2);
    EditQueued("95"); // a change that SAVE would write
    GoTo("$CURR_LIM", 1);
    // The answer is registered before the box appears, and the next message box takes it.
    boxAnswers.Press(QMessageBox::Ok); // "1-2" is no number
    EditQueued("1-2");
    ASSERT_EQ(boxAnswers.texts, std::vector<std::string>{Shown(T("NoNumber"))});
    // With the exit set to succeed, an empty exitCalls proves that F8 and close never reached it.
    ui.SetExitReturns(true);
    Key(Qt::Key_F7);  // SAVE
    Key(Qt::Key_F8);  // EXIT
    W().close();      // the window manager's close (Alt+F4)
    Key(Qt::Key_F17); // next tab
    Key(Qt::Key_F2);  // CHANGE
    // These digits go to the still-open editor; the Enter below files "85", so they end up as its
    // whole text in place of "1-2".
    QueueText("85");
    Key(Qt::Key_F7);
    EXPECT_EQ(W().SelectedTab(), 2);
    EXPECT_EQ(QApplication::focusWidget(), W().ChangeTb);
    EXPECT_EQ(boxAnswers.texts.size(), 1u) << "no save question";
    EXPECT_TRUE(ui.exitCalls.empty());
    EXPECT_EQ(g_colMadaChanges.Count(), 1);

    // Column 1 is filed as $CURR_LIM[7], beside the column-2 change filed earlier as $CURR_LIM[8].
    Enter();
    EXPECT_EQ(Pending("$CURR_LIM[7]"), "85");
    EXPECT_EQ(Pending("$CURR_LIM[8]"), "95");
    EXPECT_EQ(Pending("$ET1_TA1BN"), "<none>");
    // The file is byte for byte the demo copy, so the refused SAVE wrote nothing.
    EXPECT_EQ(ControllerMada(), OriginalMada());
}

// After No to the above-the-limit question the editor keeps 123 open; SAVE and previous tab are
// ignored, and the 77 typed next replaces it and is filed for the cell being edited.
TEST_F(EditingStateTest, EntryKeptAfterNoToTheLimitQuestionIsFiledForItsOwnCell) {
    ASSERT_TRUE(Start());
    ToTab(2);
    GoTo("$CURR_LIM", 1);
    boxAnswers.Press(QMessageBox::No); // 123 is above the limit
    EditQueued("123");
    Key(Qt::Key_F7);  // SAVE
    Key(Qt::Key_F18); // previous tab
    QueueText("77");
    Enter();
    EXPECT_EQ(boxAnswers.texts, std::vector<std::string>{Shown(T("DoYouWantTheBigVal"))});
    EXPECT_EQ(W().SelectedTab(), 2);
    EXPECT_EQ(Pending("$CURR_LIM[7]"), "77");
    // The cell in column 1 is filed under [7], and nothing appears under [1].
    EXPECT_EQ(Pending("$CURR_LIM[1]"), "<none>");
    EXPECT_EQ(W().ExAxDataGrid->Model().Text(W().ExAxDataGrid->Row(), 1), "77");
    // BtnCmd[5] is enabled again once the editor closes; the activation test shows it disabled
    // while an editor is open.
    EXPECT_TRUE(W().BtnCmd[5]->isEnabled());
}

TEST_F(EditingStateTest, KeysTypedRightAfterEnterAllReachTheEditor) {
    ASSERT_TRUE(Start());
    ToTab(2);
    GoTo("$CURR_LIM", 1);
    // The first digit arrives with Enter, before the program has handled either.
    QueueKey(Qt::Key_Return, "\r");
    QueueText("4");
    Settle();
    QueueText("5");
    QueueKey(Qt::Key_Return, "\r");
    Settle();
    EXPECT_EQ(Pending("$CURR_LIM[7]"), "45");
}

TEST_F(EditingStateTest, DeleteKeyRemovesTheCharacterAfterTheCursor) {
    ASSERT_TRUE(Start());
    ToTab(2);
    GoTo("$CURR_LIM", 1);
    Enter();
    QueueText("555");
    QueueKey(Qt::Key_Left);
    // On X11, Delete carries DEL (127) as its text, so the editor has to act on the key rather
    // than insert that character: "555", then Left, then Delete removes the last 5 and leaves
    // "55".
    QueueKey(Qt::Key_Delete, QString(QChar(127))); // as X11 gives it
    Settle();
    EXPECT_EQ(W().ChangeTb->text(), "55");
    Enter();
    EXPECT_EQ(Pending("$CURR_LIM[7]"), "55");
}

// A value longer than the maximum is shown whole in the editor, but Enter refuses it with
// TextTooLong followed by the maximum, 20; the editor stays open, and Escape closes it without
// filing anything.
TEST_F(EditingStateTest, OverlongTextShowsWholeAndIsRefusedNamingTheMaximum) {
    EditMachineDat("$ET1_NAME[]=\"TRACK\"", "$ET1_NAME[]=\"TRACK_WITH_A_VERY_LONG_NAME\"");
    ASSERT_TRUE(Start());
    ToTab(3);
    // $ET1_AX is a row of this grid, so this grid gets the focus before the cell is looked for.
    W().ExEtxDataGrid->setFocus();
    GoTo("$ET1_AX", 1);
    Enter();
    EXPECT_EQ(W().ChangeTb->text(), "TRACK_WITH_A_VERY_LONG_NAME");
    boxAnswers.Press(QMessageBox::Ok);
    Enter();
    EXPECT_EQ(boxAnswers.texts, std::vector<std::string>{Shown(T("TextTooLong")) + " 20"});
    EXPECT_FALSE(W().ChangeTb->isHidden());
    EXPECT_TRUE(g_colMadaChanges.Empty());
    Key(Qt::Key_Escape);
    EXPECT_TRUE(W().ChangeTb->isHidden());
    EXPECT_TRUE(g_colMadaChanges.Empty());
}

// A stored 9 that is not among the choices appears as the list's text; confirming it unchanged
// closes the list and files nothing, while a real move (Down, then Enter) files "1".
TEST_F(EditingStateTest, ChoiceListShowsAValueNotAmongItsChoicesAndEnterFilesNothing) {
    EditMachineDat("$AXIS_TYPE[7]=3", "$AXIS_TYPE[7]=9");
    ASSERT_TRUE(Start());
    ToTab(2);
    GoTo("$AXIS_TYPE", 1);
    Enter();
    ASSERT_FALSE(W().ChangeCombo->isHidden());
    EXPECT_EQ(W().ChangeCombo->currentText(), "9");
    Enter();
    EXPECT_TRUE(W().ChangeCombo->isHidden());
    EXPECT_TRUE(g_colMadaChanges.Empty());
    EXPECT_EQ(W().ExAxDataGrid->Model().Text(W().ExAxDataGrid->Row(), 1), "9");

    Enter();
    QueueKey(Qt::Key_Down);
    QueueKey(Qt::Key_Return, "\r");
    Settle();
    EXPECT_EQ(Pending("$AXIS_TYPE[7]"), "1");
}

// While the window menu from F10 is open, next tab and EXIT change neither the tab nor the exit
// calls; once Escape has closed it, a single F17 moves to tab 1.
TEST_F(EditingStateTest, PendantKeysWaitWhileASoftKeyMenuIsOpen) {
    ASSERT_TRUE(Start());
    ui.SetExitReturns(true);
    Key(Qt::Key_F10); // the window menu
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    Key(Qt::Key_F17); // next tab
    Key(Qt::Key_F8);  // EXIT
    EXPECT_EQ(W().SelectedTab(), 0);
    EXPECT_TRUE(ui.exitCalls.empty());
    Key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    Key(Qt::Key_F17);
    EXPECT_EQ(W().SelectedTab(), 1);
}

TEST_F(EditingStateTest, WindowActivationLeavesTheTabAsItIsTheVersionScreenRebuildsIt) {
    ASSERT_TRUE(Start());
    ToTab(3);
    W().ExFrmDataGrid->setFocus();
    GoTo("$ET1_TA1BN", 1);
    boxAnswers.Press(QMessageBox::Ok); // "-" is no number
    EditQueued("-");
    ASSERT_EQ(boxAnswers.texts, std::vector<std::string>{Shown(T("NoNumber"))});
    // A bare ActivationChange sent to the window is what it receives when the user comes back to
    // it.
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(&W(), &activation);
    Settle();
    // Activation leaves the open editor focused and the lock on; after Escape it leaves focus on
    // the frame grid.
    EXPECT_EQ(QApplication::focusWidget(), W().ChangeTb);
    EXPECT_FALSE(W().BtnCmd[5]->isEnabled());
    Key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), W().ExFrmDataGrid);

    QApplication::sendEvent(&W(), &activation);
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), W().ExFrmDataGrid);

    bool bVersionShown = false;
    // The handler runs when a frmSplash dialog is shown modally, and accept closes it so the keys
    // that follow reach the main window.
    WhenModalShown<frmSplash>([&bVersionShown](frmSplash& shown) {
        bVersionShown = true;
        shown.accept();
    });
    Key(Qt::Key_F16); // the info menu, its item Version
    Key(Qt::Key_Down);
    Key(Qt::Key_Return, "\r");
    EXPECT_TRUE(bVersionShown);
    // Once the Version screen closes, focus is on the tab's first grid, ExKinDataGrid, and no
    // longer on the frame grid that had it.
    EXPECT_EQ(QApplication::focusWidget(), W().ExKinDataGrid);
}

TEST_F(EditingStateTest, ServoFilesAreFoundWhateverTheCaseOfTheirNames) {
    const std::filesystem::path mada = Image() / "R1" / "Mada";
    // The renames happen in the image before Start, so the program meets the mixed-case names from
    // its first scan.
    std::filesystem::rename(mada / "MG_20.servo", mada / "Mg_20.SERVO");
    std::filesystem::rename(mada / "MG_45.servo", mada / "MG_45.Servo");
    ASSERT_TRUE(Start());
    ToTab(2);
    boxAnswers.Press(QMessageBox::Yes); // select this motor?
    Choose("MOTORTYPE", 1, "MG_20");
    // Choosing MG_20 raises only the select-this-motor box, so no box says its renamed file is
    // missing, and the value is filed with quotes.
    EXPECT_EQ(boxAnswers.texts.size(), 1u) << "no servo file reported missing";
    EXPECT_EQ(Pending("$SERVOFILE[7]"), "\"MG_20\"");

    W().ExAxDataGrid->setFocus();
    GoTo("$SERVOFILE", 2);
    Enter();
    QStringList choices;
    for (int i = 0; i < W().ChangeCombo->count(); ++i) {
        choices << W().ChangeCombo->itemText(i);
    }
    // The names in the list keep the case they have on disk, "Mg_20" included.
    EXPECT_EQ(choices, (QStringList{"\"DEFAULT\"", "\"MG_45\"", "\"Mg_20\""}));
    Key(Qt::Key_Escape);
}

TEST_F(EditingStateTest, MotorValueThatIsNotWholeIsReportedNotRounded) {
    // The \r\n line ends of the INI are part of the search text, so only the $CURR_LIM line that
    // comes right before $CURR_COM_EX is changed.
    EditIni("$CURR_LIM=100\r\n$CURR_COM_EX=70", "$CURR_LIM=1,5\r\n$CURR_COM_EX=70");
    ASSERT_TRUE(Start());
    ToTab(2);
    boxAnswers.Press(QMessageBox::Yes); // select this motor?
    boxAnswers.Press(QMessageBox::Ok);  // values that could not be set
    Choose("MOTORTYPE", 1, "MG_20");
    ASSERT_EQ(boxAnswers.texts.size(), 2u);
    // "1,5" is reported as not whole in the second box, while the other motor values such as
    // $MOT_RPM_NOM are still filed.
    EXPECT_NE(boxAnswers.texts[1].find("$CURR_LIM: " + Shown(T("NotWholeNumber")) + " 1,5"),
              std::string::npos)
        << boxAnswers.texts[1];
    EXPECT_EQ(Pending("$CURR_LIM[7]"), "<none>");
    EXPECT_EQ(Pending("$MOT_RPM_NOM[7]"), "6000.0");
}

TEST_F(EditingStateTest, CutOffValueReadsWholeInTheHelpPanelAndItsTooltip) {
    EditMachineDat("$ET1_NAME[]=\"TRACK\"",
                   "$ET1_NAME[]=\"TRACK_ON_THE_LEFT_SIDE_OF_THE_CELL_WITH_A_VERY_LONG_NAME\"");
    ASSERT_TRUE(Start());
    ToTab(3);
    ParamGrid* pGrid = W().ExEtxDataGrid;
    pGrid->setFocus();
    GoTo("$ET1_AX", 1);
    // The assert fails with the cell's text if the long name turns out not to be cut, since the
    // checks below would then prove nothing.
    ASSERT_TRUE(pGrid->IsCellCut(pGrid->Row(), 1)) << pGrid->CurrentText().toStdString();
    EXPECT_TRUE(W().Lbl_HlpDesc->text().endsWith(
        ToQt(T("Value")) + ": \"TRACK_ON_THE_LEFT_SIDE_OF_THE_CELL_WITH_A_VERY_LONG_NAME\""))
        << W().Lbl_HlpDesc->text().toStdString();

    // The tooltip event goes to the viewport, so the cell centre is mapped from grid to viewport
    // coordinates, and QHelpEvent also carries its global position.
    const QPoint centre = pGrid->CellRect(pGrid->Row(), 1).center();
    const QPoint inViewport = pGrid->viewport()->mapFrom(pGrid, centre);
    QHelpEvent help(QEvent::ToolTip, inViewport, pGrid->viewport()->mapToGlobal(inViewport));
    QApplication::sendEvent(pGrid->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "\"TRACK_ON_THE_LEFT_SIDE_OF_THE_CELL_WITH_A_VERY_LONG_NAME\"");
}

} // namespace
} // namespace morvane::test
