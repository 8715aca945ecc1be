// Whole editing sessions driven only by keys: pendant keys, arrows, Enter, typed text, with
// scripted answers to the boxes and file dialogs; the results checked on disk.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "app/QtText.h"
#include "app/ReviewView.h"
#include "common/CodePage.h"
#include "common/FileIo.h"
#include "common/TextFunctions.h"
#include "config/LanguageText.h"
#include "grids/ChangeLists.h"
#include "grids/CurrentVariable.h"
#include "grids/qt/ParamGrid.h"
#include "log/CLSLog.h"
#include "madata/ControlType.h"
#include "servo/ServoFileModel.h"
#include "tests/app/WindowFixture.h"

namespace morvane::test {
namespace {

// The lines of a CR LF text, byte for byte; a trailing line end gives a last empty line.
std::vector<std::string> Lines(const std::string& sText) {
    std::vector<std::string> lines;
    std::size_t nStart = 0;
    for (std::size_t nEnd = sText.find("\r\n"); nEnd != std::string::npos;
         nEnd = sText.find("\r\n", nStart)) {
        lines.push_back(sText.substr(nStart, nEnd - nStart));
        nStart = nEnd + 2;
    }
    lines.push_back(sText.substr(nStart));
    return lines;
}

// The value of parameter nParam in a servo file's text, "<none>" when it has no line.
std::string ServoValue(const std::string& sText, int nParam) {
    const std::string sStart = "PI    " + std::to_string(nParam) + ",";
    for (const std::string& sLine : Lines(sText)) {
        if (sLine.rfind(sStart, 0) == 0) {
            const std::size_t nEqual = sLine.find('=');
            return Trim(sLine.substr(nEqual + 1, sLine.find(';') - nEqual - 1));
        }
    }
    return "<none>";
}

class EditingEndToEndTest : public WindowTest {
protected:
    // A key as the user gives it, handled before the next one comes.
    void Key(Qt::Key key) {
        QueueKey(key);
        Settle();
    }
    void Type(const char* sText) {
        QueueText(sText);
        Settle();
    }
    ParamGrid* FocusedGrid() const { return qobject_cast<ParamGrid*>(QApplication::focusWidget()); }

    // The menu of a menu key, then its nItem-th command (counted from 1, separators skipped).
    void MenuCommand(Qt::Key menuKey, int nItem) {
        Key(menuKey);
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        for (int i = 0; i < nItem; ++i) {
            Key(Qt::Key_Down);
        }
        Key(Qt::Key_Return);
    }

    // Enter opens the text box over the cell, the typed text replaces the selected value,
    // Enter confirms.
    void EditCell(const std::string& sName, int nCol, const char* sText) {
        GoTo(sName, nCol);
        Key(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), W().ChangeTb) << sName;
        Type(sText);
        Key(Qt::Key_Return);
        ASSERT_TRUE(W().ChangeTb->isHidden()) << sName;
    }

    // A ratio: numerator in the first box, Down, denominator in the second one.
    void EditRatio(const std::string& sName, int nCol, const char* sNum, const char* sDen) {
        GoTo(sName, nCol);
        Key(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), W().ChangeTb);
        Type(sNum);
        Key(Qt::Key_Down);
        ASSERT_EQ(QApplication::focusWidget(), W().ChangeTb2);
        Type(sDen);
        Key(Qt::Key_Return);
        ASSERT_TRUE(W().ChangeTb2->isHidden());
    }

    // Enter opens the choice list, the arrows move to sChoice, Enter confirms.
    void ChooseInCell(const std::string& sName, int nCol, const QString& sChoice) {
        GoTo(sName, nCol);
        Key(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), W().ChangeCombo) << sName;
        const int nTarget = W().ChangeCombo->findText(sChoice);
        ASSERT_GE(nTarget, 0) << sChoice.toStdString();
        for (int i = 0; i < 20 && W().ChangeCombo->currentIndex() != nTarget; ++i) {
            Key(W().ChangeCombo->currentIndex() < nTarget ? Qt::Key_Down : Qt::Key_Up);
        }
        Key(Qt::Key_Return);
        ASSERT_TRUE(W().ChangeCombo->isHidden());
    }

    // Next-tab pendant key until tab nTab is selected.
    void ToTab(int nTab) {
        for (int i = 0; i < 5 && W().SelectedTab() != nTab; ++i) {
            Key(W().SelectedTab() < nTab ? Qt::Key_F17 : Qt::Key_F18);
        }
        ASSERT_EQ(W().SelectedTab(), nTab);
    }

    std::filesystem::path Image() const { return temp.Path() / "image"; }
    std::filesystem::path ControllerMada() const { return Image() / "R1" / "$MACHINE.DAT"; }
    std::filesystem::path Original() const {
        return SourceDir() / "data" / "demo-controller" / "R1" / "$MACHINE.DAT";
    }
    std::string Pending(const std::string& sKey) const {
        return KeyExists(g_colMadaChanges, sKey) ? g_colMadaChanges.Item(sKey) : "<none>";
    }
};

TEST_F(EditingEndToEndTest, GearRatioAndJerkOfAxis7SavedIntoTheController) {
    ASSERT_TRUE(Start());
    ToTab(2);
    ASSERT_EQ(FocusedGrid(), W().ExAxDataGrid);
    EditRatio("$RAT_MOT_AX", 1, "20", "157");
    EditCell("$JERK_MA", 1, "6500.5");
    EXPECT_EQ(Pending("$RAT_MOT_AX[7]"), "{N 20,D 157}");
    EXPECT_EQ(Pending("$JERK_MA.AX.E1"), "6500.5");
    EXPECT_EQ(g_colMadaChanges.Count(), 2);
    ASSERT_TRUE(boxAnswers.texts.empty());

    boxAnswers.Press(QMessageBox::Yes); // save?
    boxAnswers.Press(QMessageBox::Ok);  // the controller takes the data over
    Key(Qt::Key_F7);
    ASSERT_EQ(boxAnswers.texts.size(), 2u);
    EXPECT_EQ(boxAnswers.texts[0], Shown(SaveQuestionText(2)));
    EXPECT_EQ(boxAnswers.texts[1], Shown(T("ReinitVsk")));
    EXPECT_TRUE(g_colMadaChanges.Empty());

    const std::vector<std::string> before = Lines(ReadBytes(Original()));
    const std::vector<std::string> after = Lines(ReadBytes(ControllerMada()));
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            changed.push_back(after[i]);
        }
    }
    EXPECT_EQ(changed,
              (std::vector<std::string>{
                  "$RAT_MOT_AX[7]={N 20,D 157} ;E1 rack and pinion, 15.7 mm per motor revolution",
                  "DECL JERK_STRUC $JERK_MA={AX {E1 6500.5,E2 8000.0,E3 1000.0,E4 1000.0,E5 "
                  "1000.0,E6 1000.0}}"}));

    const std::string sJournal = ReadBytes(Image() / "journal.log");
    const std::size_t nStop = sJournal.find(" STOP control level");
    const std::size_t nWrite = sJournal.find(" WRITE ");
    const std::size_t nRun = sJournal.find(" RUN control level");
    ASSERT_NE(nStop, std::string::npos) << sJournal;
    ASSERT_NE(nWrite, std::string::npos) << sJournal;
    ASSERT_NE(nRun, std::string::npos) << sJournal;
    EXPECT_LT(nStop, nWrite);
    EXPECT_LT(nWrite, nRun);
    EXPECT_NE(sJournal.find("$MACHINE.DAT", nWrite), std::string::npos);

    const std::string sLog = ReadBytes(ToPath(g_sLogFile));
    EXPECT_NE(sLog.find("Changed: $RAT_MOT_AX[7]={N 20,D 157} | {N 10,D 157}\r\n"),
              std::string::npos)
        << sLog;
    EXPECT_NE(sLog.find("Changed: $JERK_MA.AX.E1=6500.5 |  5000.0\r\n"), std::string::npos) << sLog;
}

TEST_F(EditingEndToEndTest, FewerExternalAxesFileTheInactiveDefaultsAndAMotorFillsItsValues) {
    ASSERT_TRUE(Start());
    Key(Qt::Key_F21); // next field: the external-axis part of the general tab
    ASSERT_EQ(FocusedGrid(), W().GenExAxData);
    boxAnswers.Press(QMessageBox::Yes); // fewer axes?
    ChooseInCell("$EX_AX_NUM", 1, "1");
    ASSERT_EQ(boxAnswers.texts.size(), 1u);
    EXPECT_EQ(boxAnswers.texts[0], Shown(T("DoYouWantToDecreaseAxisNum")));
    EXPECT_EQ(Pending("$EX_AX_NUM"), "1");
    // Axis 8 goes inactive: its values that differ from the defaults become pending.
    EXPECT_EQ(Pending("$AXIS_TYPE[8]"), "1");
    EXPECT_EQ(Pending("$RAT_MOT_AX[8]"), "{N 1,D 1}");
    EXPECT_EQ(Pending("$MOT_RPM_NOM[8]"), "3000.0");
    EXPECT_EQ(Pending("$AXIS_DIR[8]"), "<none>"); // already the default
    EXPECT_EQ(Pending("$CURR_LIM[8]"), "<none>");
    EXPECT_EQ(g_colMadaChanges.Count(), 4);

    ToTab(2);
    ParamGrid& grid = *W().ExAxDataGrid;
    ASSERT_EQ(FocusedGrid(), &grid);
    EXPECT_EQ(grid.Model().Cols(), 2);  // the name column and axis 7
    boxAnswers.Press(QMessageBox::Yes); // this motor?
    ChooseInCell("MOTORTYPE", 1, "MG_20, 3.2 Nm, 6000 rpm");
    ASSERT_EQ(boxAnswers.texts.size(), 2u);
    EXPECT_NE(boxAnswers.texts[1].find("MG_20, 3.2 Nm, 6000 rpm"), std::string::npos);
    const struct {
        const char* sName;
        const char* sValue;
    } kMotorValues[] = {{"MOTORTYPE", "MG_20, 3.2 NM, 6000 RPM"},
                        {"$SERVOFILE", "\"MG_20\""},
                        {"$RAT_MOT_ENC", "{N 1,D 1}"},
                        {"$MOT_RPM_NOM", "6000.0"},
                        {"$CURR_LIM", "100"},
                        {"$CURR_COM_EX", "70"}};
    for (const auto& motor : kMotorValues) {
        int nRow = 1;
        while (nRow < grid.Model().Rows() && grid.Model().Text(nRow, 0) != motor.sName) {
            ++nRow;
        }
        ASSERT_LT(nRow, grid.Model().Rows()) << motor.sName;
        EXPECT_EQ(UCase(grid.Model().Text(nRow, 1)), motor.sValue) << motor.sName;
    }
    EXPECT_EQ(Pending("$SERVOFILE[7]"), "\"MG_20\"");
    EXPECT_EQ(Pending("$CURR_COM_EX[7]"), "70");
    EXPECT_EQ(Pending("$RAT_MOT_ENC[7]"), "<none>"); // the motor's ratio is the file's
    EXPECT_EQ(FocusedGrid(), &grid);
}

TEST_F(EditingEndToEndTest, ServoFileCreatedFromMotorDataSavedReopenedEditedAndSavedAgain) {
    ASSERT_TRUE(Start());
    MenuCommand(Qt::Key_F11, 2); // servo menu: New
    ASSERT_EQ(W().SelectedTab(), 4);
    ASSERT_EQ(g_sServoMode, "NEW");
    ASSERT_EQ(FocusedGrid(), W().SF_CommDataGrid);
    EditCell("MOTOR_TYPE", 1, "MG 33 TEST");
    ChooseInCell("VRQ_TYPE", 1, "VRQ_20A");
    EditCell("PPZ_MOTOR", 1, "6");
    EditCell("PPZ_RESOLVER", 1, "1");
    EditCell("RVERK", 1, "1.5");
    EditCell("LVERK", 1, "4.5");
    EditCell("BACK_EMF", 1, "60");
    EditCell("SERVOFILE_NAME", 1, "MG_33");
    EditCell("USER_NAME", 1, "TESTER");
    ASSERT_TRUE(boxAnswers.texts.empty()) << boxAnswers.texts[0];

    Key(Qt::Key_F5); // create the servo file's parameters
    ASSERT_TRUE(boxAnswers.texts.empty()) << boxAnswers.texts[0];
    EXPECT_EQ(g_colSFChanges.Item("PI1069"), "14400");
    ParamGrid& calc = *W().SF_CalcDataGrid;
    int nRow = 1;
    while (nRow < calc.Model().Rows() && calc.Model().Text(nRow, 0) != "PI1070") {
        ++nRow;
    }
    ASSERT_LT(nRow, calc.Model().Rows());
    EXPECT_EQ(calc.Model().Text(nRow, 1), "720");

    const std::filesystem::path file = Image() / "R1" / "Mada" / "MG_33.servo";
    boxAnswers.Press(QMessageBox::Yes); // save the servo file?
    boxAnswers.ChooseFile(file.string());
    Key(Qt::Key_F7);
    ASSERT_EQ(boxAnswers.texts.size(), 1u);
    EXPECT_EQ(boxAnswers.texts[0], Shown(T("DoYouWantToSaveSFChanges")));
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string sCreated = ReadBytes(file);
    const struct {
        int nParam;
        const char* sValue;
    } kCreated[] = {{1018, "0"},   {1069, "14400"}, {1070, "720"}, {1071, "14400"},
                    {1072, "720"}, {1073, "67"},    {1079, "6"},   {1092, "18"}};
    for (const auto& param : kCreated) {
        EXPECT_EQ(ServoValue(sCreated, param.nParam), param.sValue) << param.nParam;
    }
    EXPECT_NE(sCreated.find("MOTOR-TYPE: MG 33 TEST"), std::string::npos) << sCreated;
    EXPECT_TRUE(g_colSFChanges.Empty());

    boxAnswers.ChooseFile(file.string());
    MenuCommand(Qt::Key_F11, 1); // servo menu: Edit
    ASSERT_EQ(g_sServoMode, "OPEN");
    ASSERT_EQ(FocusedGrid(), &calc);
    GoTo(T("PI1092"), 1);
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), W().ChangeTb);
    Type("25");
    Key(Qt::Key_Return);
    EXPECT_EQ(calc.CurrentText().toStdString(), "25");

    boxAnswers.Press(QMessageBox::Yes); // save?
    boxAnswers.ChooseFile(file.string());
    boxAnswers.Press(QMessageBox::Yes); // overwrite?
    boxAnswers.Press(QMessageBox::Yes); // really?
    Key(Qt::Key_F7);
    ASSERT_EQ(boxAnswers.texts.size(), 4u);
    const std::vector<std::string> before = Lines(sCreated);
    const std::vector<std::string> after = Lines(ReadBytes(file));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(ServoValue(ReadBytes(file), 1092), "25");
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].rfind("PI    1092,", 0) != 0) {
            EXPECT_EQ(after[i], before[i]);
        }
    }
}

TEST_F(EditingEndToEndTest, EditorOfTheFirstOfSeveralGridsWritesIntoThatGrid) {
    ASSERT_TRUE(Start());
    ToTab(3);
    ASSERT_EQ(FocusedGrid(), W().ExKinDataGrid);
    ChooseInCell("$EX_KIN", 1, "EBSYS");
    EXPECT_EQ(g_sActiveKinGrid, "ExKinDataGrid");
    EXPECT_EQ(FocusedGrid(), W().ExKinDataGrid);
    EXPECT_EQ(W().ExKinDataGrid->CurrentText().toStdString(), "EBSYS");
    EXPECT_EQ(Pending("$EX_KIN"), "{ET1 #EBSYS,ET2 #NONE,ET3 #NONE,ET4 #NONE,ET5 #NONE,ET6 #NONE}");
}

TEST_F(EditingEndToEndTest, ImportingTheExportedArchiveWithdrawsTheEditsMadeSince) {
    ASSERT_TRUE(Start());
    const std::filesystem::path archive = temp.Path() / "ExtAxesData1.dat";
    boxAnswers.ChooseFile(archive.string());
    MenuCommand(Qt::Key_F9, 1); // file menu: archive
    ASSERT_TRUE(std::filesystem::exists(archive));
    const std::string sArchive = ReadBytes(archive);
    EXPECT_EQ(sArchive.rfind("BNXVERSION=" + g_sControlType + "\r\n", 0), 0u) << sArchive;
    EXPECT_NE(sArchive.find("\r\n$RAT_MOT_AX[7]={N 10,D 157}\r\n"), std::string::npos);
    EXPECT_NE(sArchive.find("\r\n$JERK_MA.AX.E1=5000.0\r\n"), std::string::npos);

    ToTab(2);
    EditRatio("$RAT_MOT_AX", 1, "30", "157");
    EditCell("$JERK_MA", 1, "7000");
    EditCell("$CURR_LIM", 2, "50");
    ASSERT_EQ(g_colMadaChanges.Count(), 3);

    boxAnswers.ChooseFile(archive.string());
    MenuCommand(Qt::Key_F9, 2); // file menu: load
    EXPECT_TRUE(boxAnswers.texts.empty());
    EXPECT_TRUE(g_colMadaChanges.Empty());
    EXPECT_EQ(W().SelectedTab(), 0);
    ToTab(2);
    ParamGrid& grid = *W().ExAxDataGrid;
    GoTo("$RAT_MOT_AX", 1);
    EXPECT_EQ(grid.CurrentText(), "{N 10,D 157}");
    GoTo("$JERK_MA", 1);
    EXPECT_EQ(grid.CurrentText(), "5000.0");
}

// --- review, withdraw, undo ---

// The row of sName in a grid, 0 when it has none.
int RowOf(const ParamGrid& grid, const std::string& sName) {
    for (int r = 1; r < grid.Model().Rows(); ++r) {
        if (grid.Model().Text(r, 0) == sName) {
            return r;
        }
    }
    return 0;
}

TEST_F(EditingEndToEndTest, PendingCellsAreMarkedUndoneRedoneAndClearedBySaving) {
    ASSERT_TRUE(Start());
    ToTab(2);
    ParamGrid& grid = *W().ExAxDataGrid;
    const int nRow = RowOf(grid, "$CURR_COM_EX");
    ASSERT_GT(nRow, 0);
    EXPECT_FALSE(grid.IsPendingCell(nRow, 1));

    EditCell("$CURR_COM_EX", 1, "85");
    EXPECT_TRUE(grid.IsPendingCell(nRow, 1));
    EXPECT_FALSE(grid.IsPendingCell(nRow, 2));
    EXPECT_FALSE(grid.IsPendingCell(nRow - 1, 1));
    // The help panel names the value read beside the new one.
    GoTo("$CURR_COM_EX", 1);
    EXPECT_TRUE(W().Lbl_HlpDesc->text().contains(ToQt(T("ReadFromFile")) + " 80"))
        << W().Lbl_HlpDesc->text().toStdString();

    QueueKey(Qt::Key_Z, {}, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Pending("$CURR_COM_EX[7]"), "<none>");
    EXPECT_EQ(W().ExAxDataGrid->Model().Text(nRow, 1), "80");
    EXPECT_FALSE(W().ExAxDataGrid->IsPendingCell(nRow, 1));

    Key(Qt::Key_F6); // the pendant's redo soft key
    EXPECT_EQ(Pending("$CURR_COM_EX[7]"), "85");
    EXPECT_TRUE(W().ExAxDataGrid->IsPendingCell(nRow, 1));

    boxAnswers.Press(QMessageBox::Yes);
    boxAnswers.Press(QMessageBox::Ok);
    Key(Qt::Key_F7);
    EXPECT_TRUE(g_colMadaChanges.Empty());
    EXPECT_FALSE(W().ExAxDataGrid->IsPendingCell(nRow, 1));
    Key(Qt::Key_F4); // nothing is left to undo after a save
    EXPECT_TRUE(g_colMadaChanges.Empty());
}

// A change and the values it brought along are one step: withdrawing the lower axis count in the
// review withdraws the defaults of the axis it made inactive, and withdrawing a motor withdraws
// that motor's values; the save then has nothing to write.
TEST_F(EditingEndToEndTest, WithdrawingAChangeInTheReviewWithdrawsWhatItBroughtAlong) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(FocusedGrid(), W().GenAxData);
    boxAnswers.Press(QMessageBox::Yes); // fewer axes?
    ChooseInCell("$NUM_AX", 1, "5");
    EXPECT_EQ(Pending("$NUM_AX"), "5");
    EXPECT_EQ(Pending("$AXIS_DIR[6]"), "1");
    ASSERT_GT(g_colMadaChanges.Count(), 2);

    ToTab(2);
    boxAnswers.Press(QMessageBox::Yes); // this motor?
    ChooseInCell("MOTORTYPE", 1, "MG_20, 3.2 Nm, 6000 rpm");
    EXPECT_EQ(Pending("$SERVOFILE[7]"), "\"MG_20\"");

    std::vector<int> rowsShown;
    WhenModalShown<ReviewView>([&](ReviewView& view) {
        // Delete on the first row of each edit: $NUM_AX first, MOTORTYPE[7] last.
        for (const char* pszKey : {"$NUM_AX", "MOTORTYPE[7]"}) {
            rowsShown.push_back(view.Rows()->rowCount());
            for (int r = 0; r < view.Rows()->rowCount(); ++r) {
                if (FromQt(view.Rows()->item(r, 0)->data(Qt::UserRole).toString()) == pszKey) {
                    view.Rows()->setCurrentCell(r, 0);
                }
            }
            QTest::keyClick(view.Rows(), Qt::Key_Delete);
        }
        rowsShown.push_back(view.Rows()->rowCount());
        QTest::keyClick(&view, Qt::Key_Escape);
    });
    Key(Qt::Key_F3);

    ASSERT_EQ(rowsShown.size(), 3u);
    EXPECT_EQ(rowsShown.back(), 0);
    EXPECT_TRUE(g_colMadaChanges.Empty()) << g_colMadaChanges.Count();
    EXPECT_EQ(Pending("$AXIS_DIR[6]"), "<none>");
    EXPECT_EQ(Pending("$SERVOFILE[7]"), "<none>");

    boxAnswers.Press(QMessageBox::Ok);
    Key(Qt::Key_F7);
    EXPECT_EQ(boxAnswers.texts.back(), Shown(T("NothingChanged")));
    EXPECT_EQ(ReadBytes(ControllerMada()), ReadBytes(Original()));
}

// On the servo-file tab undo and redo walk the servo-file edits; a machine-data change made on
// another tab stays as it is.
TEST_F(EditingEndToEndTest, UndoOnTheServoFileTabTakesBackTheServoEditOnly) {
    ASSERT_TRUE(Start());
    ToTab(2);
    EditCell("$CURR_COM_EX", 1, "85");
    ASSERT_EQ(Pending("$CURR_COM_EX[7]"), "85");

    boxAnswers.ChooseFile((Image() / "R1" / "Mada" / "MG_20.servo").string());
    MenuCommand(Qt::Key_F11, 1); // servo menu: Edit
    ASSERT_EQ(g_sServoMode, "OPEN");
    ParamGrid& calc = *W().SF_CalcDataGrid;
    ASSERT_EQ(FocusedGrid(), &calc);
    GoTo(T("PI1092"), 1);
    const std::string sBefore = calc.CurrentText().toStdString();
    Key(Qt::Key_Return);
    Type("25");
    Key(Qt::Key_Return);
    ASSERT_EQ(calc.CurrentText().toStdString(), "25");
    ASSERT_TRUE(KeyExists(g_colSFChanges, "PI1092"));

    QueueKey(Qt::Key_Z, {}, Qt::ControlModifier);
    Settle();
    EXPECT_FALSE(KeyExists(g_colSFChanges, "PI1092"));
    EXPECT_EQ(calc.CurrentText().toStdString(), sBefore);
    EXPECT_EQ(Pending("$CURR_COM_EX[7]"), "85");

    Key(Qt::Key_F6); // redo
    EXPECT_EQ(g_colSFChanges.Item("PI1092"), "25");
    EXPECT_EQ(Pending("$CURR_COM_EX[7]"), "85");
    Key(Qt::Key_F4);
    Key(Qt::Key_F4); // nothing more on this tab to undo
    EXPECT_FALSE(KeyExists(g_colSFChanges, "PI1092"));
    EXPECT_EQ(Pending("$CURR_COM_EX[7]"), "85");
}

// The review with the pendant's keys alone: the list, the lines, moving, withdrawing, closing;
// the save afterwards writes exactly the lines the review showed last.
TEST_F(EditingEndToEndTest, ReviewWithThePendantKeysWithdrawsAndTheSaveWritesWhatItShows) {
    ASSERT_TRUE(Start());
    ToTab(2);
    EditCell("$CURR_COM_EX", 1, "85");
    EditCell("$JERK_MA", 1, "6500.5");
    ASSERT_EQ(g_colMadaChanges.Count(), 2);

    int nRowsShown = 0;
    std::string sLinesShown;
    WhenModalShown<ReviewView>([&](ReviewView& view) {
        nRowsShown = view.Rows()->rowCount();
        QTest::keyClick(&view, Qt::Key_F21); // +TAB: to the second change, $JERK_MA
        QTest::keyClick(&view, Qt::Key_F2);  // CHANGE: withdraw it
        sLinesShown = FromQt(view.Lines()->toPlainText());
        QTest::keyClick(&view, Qt::Key_F8); // EXIT: close
    });
    Key(Qt::Key_F3);

    EXPECT_EQ(nRowsShown, 2);
    ASSERT_EQ(g_colMadaChanges.Count(), 1);
    EXPECT_EQ(Pending("$CURR_COM_EX[7]"), "85");
    EXPECT_EQ(sLinesShown.find("JERK"), std::string::npos) << sLinesShown;
    ASSERT_NE(sLinesShown.find("+ $CURR_COM_EX[1]=85 "), std::string::npos) << sLinesShown;

    boxAnswers.Press(QMessageBox::Yes);
    boxAnswers.Press(QMessageBox::Ok);
    Key(Qt::Key_F7);
    const std::vector<std::string> before = Lines(ReadBytes(Original()));
    const std::vector<std::string> after = Lines(ReadBytes(ControllerMada()));
    ASSERT_EQ(after.size(), before.size());
    std::string sWritten;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            sWritten += std::to_string(i + 1) + "\n- " + before[i] + "\n+ " + after[i] + "\n";
        }
    }
    EXPECT_EQ(sWritten, sLinesShown);
}

// The save question offers the review; after it the question names what is left.
TEST_F(EditingEndToEndTest, SaveQuestionOffersTheReviewFirst) {
    ASSERT_TRUE(Start());
    ToTab(2);
    EditCell("$CURR_COM_EX", 1, "85");
    EditCell("$JERK_MA", 1, "6500.5");
    WhenModalShown<ReviewView>([](ReviewView& view) {
        view.WithdrawCurrent();
        view.accept();
    });
    boxAnswers.PressLabelled(ToQt(T("ReviewChanges")));
    boxAnswers.Press(QMessageBox::Yes);
    boxAnswers.Press(QMessageBox::Ok);
    Key(Qt::Key_F7);

    ASSERT_EQ(boxAnswers.texts.size(), 3u);
    EXPECT_EQ(boxAnswers.texts[0], Shown(SaveQuestionText(2)));
    EXPECT_EQ(boxAnswers.texts[1], Shown(SaveQuestionText(1)));
    EXPECT_TRUE(g_colMadaChanges.Empty());
    EXPECT_EQ(Lines(ReadBytes(ControllerMada())).size(), Lines(ReadBytes(Original())).size());
}

// A change withdrawn in the review the save question offers leaves the grid too: no cell keeps
// showing a value that is no longer pending, whichever way the question ends.
TEST_F(EditingEndToEndTest, ChangeWithdrawnFromTheSaveQuestionLeavesTheGrid) {
    ASSERT_TRUE(Start());
    ToTab(2);
    EditCell("$CURR_COM_EX", 1, "85");
    WhenModalShown<ReviewView>([](ReviewView& view) {
        view.WithdrawCurrent();
        view.accept();
    });
    boxAnswers.PressLabelled(ToQt(T("ReviewChanges")));
    boxAnswers.Press(QMessageBox::Ok);
    Key(Qt::Key_F7);

    ASSERT_EQ(boxAnswers.texts.size(), 2u);
    EXPECT_TRUE(g_colMadaChanges.Empty());
    const GridModel& model = W().ExAxDataGrid->Model();
    int nRow = 0;
    while (nRow < model.Rows() && model.Text(nRow, 0) != "$CURR_COM_EX") {
        ++nRow;
    }
    ASSERT_LT(nRow, model.Rows());
    EXPECT_EQ(model.Text(nRow, 1), "80");
}

} // namespace
} // namespace morvane::test
