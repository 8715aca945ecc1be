/*
 * Tests of SaveMachineData run end to end against the fixture's scripted message boxes, a
 * controller folder and a journal of the calls made to the controller. Each test queues one answer
 * per box it expects, starts the save, and then checks the boxes shown, g_sMachineDat, the local
 * copy, the controller's file, the journal, the log, the change and value maps and the backups.
 * Faults are injected through the text that StartTool's first argument appends to controller.ini,
 * and the mode is set by its second argument. The tests cover a full save, progress, saves on
 * exit, the saves refused by preconditions or by folders that cannot be written, and the saves
 * whose stop, write or restart fails.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/TextFunctions.h"
#include "config/LanguageText.h"
#include "grids/ChangeLists.h"
#include "madata/MadaStore.h"
#include "save/MadaBackup.h"
#include "save/MadaSave.h"
#include "tests/save/SaveFixture.h"

namespace morvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The controller's file is read before the write, to see that it is still the one read, and
// after it, to compare it with what was sent.
const std::string kRead = "COPY BNX:\\R1\\$MACHINE.DAT";
// The order of calls in a completed save: read, stop the levels, cancel, write, read back, and
// start the submit interpreter /R1/SPS again.
const std::vector<std::string> kSavedJournal = {kRead,
                                                "STOP control level",
                                                "STOP robot level",
                                                "STOP control level",
                                                "CANCEL mode 0",
                                                "WRITE BNX:\\R1\\$MACHINE.DAT",
                                                kRead,
                                                "RUN control level /R1/SPS"};

// The journal without the byte count of written files and the folder files are copied to.
std::vector<std::string> Steps(std::vector<std::string> journal) {
    // A WRITE entry loses its last two blank-separated fields: in "WRITE P 10 x" the inner rfind
    // finds the blank before "10", which leaves "WRITE P". A COPY entry is cut at " -> ", so "COPY
    // A -> B" becomes "COPY A".
    for (std::string& s : journal) {
        if (s.starts_with("WRITE ")) {
            s = s.substr(0, s.rfind(' ', s.rfind(' ') - 1));
        } else if (s.starts_with("COPY ")) {
            s = s.substr(0, s.find(" -> "));
        }
    }
    return journal;
}

// Reasons in a box are separated by one blank line, as this join builds them.
std::string Paragraphs(const std::string& a, const std::string& b) {
    return a + "\r\n\r\n" + b;
}

class MadaSaveTest : public SaveTest {
protected:
    // Saves one change where a file or folder cannot be written: after the question, the
    // reason naming sPath and the request to try again; the text and the change stay.
    void ExpectSaveRefusedFor(const std::string& sPath) {
        // Three answers: Yes to the save question, then OK to the box with the reason and OK to
        // the request to try again.
        Change("$RAT_MOT_AX[1]", "{N 7,D 1}");
        ui.Answer(MsgAnswer::Yes);
        ui.Answer(MsgAnswer::OK);
        ui.Answer(MsgAnswer::OK);

        EXPECT_FALSE(SaveMachineData(false));

        // Box 0 is the question, box 1 the error naming the path, and box 2 the request to try
        // again.
        ASSERT_EQ(ui.boxes.size(), 3U);
        EXPECT_EQ(ui.boxes[1].icon, MsgIcon::Error);
        EXPECT_NE(ui.boxes[1].sText.find(sPath), std::string::npos);
        EXPECT_EQ(ui.boxes[2].sText, T("ErrorOccuredTryItAgain"));
        // A refused save leaves the text as it was read and keeps the change pending.
        EXPECT_EQ(g_sMachineDat, TestMachineDat());
        EXPECT_EQ(g_colMadaChanges.Count(), 1);
        // The log keeps the reason, not only the request to try again.
        const std::vector<std::string> log = SaveLog();
        ASSERT_GE(log.size(), 2U);
        EXPECT_NE(log[1].find(sPath), std::string::npos) << log[1];
    }
};

// Changes of every kind of key: a plain value, indexed entries, a servo file, a bit-string
// element, two fields of one jerk line, a struct value and a key that has no line in the file.
TEST_F(MadaSaveTest, SaveRewritesExactlyTheChangedLinesEverywhere) {
    StartTool();
    Change("$EX_AX_NUM", "3");
    Change("$RAT_MOT_AX[8]", "{n 2,d 1}");
    Change("$RAT_MOT_AX[7]", "{N 20,D 157}");
    Change("$SERVOFILE[8]", "\"MOTOR9\"");
    Change("$CURR_COM_EX[9]", "80");
    Change("$EX_AX_ASYNC[7]", "0");
    Change("$EX_AX_ASYNC[10]", "1");
    Change("$JERK_MA.AX.E6", "650.0");
    Change("$JERK_MA.AX.E1", "150.0");
    Change("$ET1_AX", "{TR_A1 #E2,TR_A2 #NONE,TR_A3 #NONE}");
    Change("MOTORTYPE[7]", "MG_10, 1.6 NM");
    // Taken before the save, so that it is both the base of the expected text and the content the
    // backup must hold.
    const std::string sOld = ControllerFile();
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_TRUE(SaveMachineData(false));

    // Only the changed lines differ. The change to $SERVOFILE[8] lands on the $SERVOFILE8[] line
    // and the change to $CURR_COM_EX[9] on the $CURR_COM_EX[3] line; "{n 2,d 1}" is written in
    // capitals; both jerk fields end up in one line.
    std::string sExpected = sOld;
    sExpected = WithLine(sExpected, "INT $EX_AX_NUM=", "INT $EX_AX_NUM=3 ");
    sExpected = WithLine(sExpected, "$RAT_MOT_AX[7]=", "$RAT_MOT_AX[7]={N 20,D 157} ;E1 track");
    sExpected = WithLine(sExpected, "$RAT_MOT_AX[8]=", "$RAT_MOT_AX[8]={N 2,D 1} ");
    sExpected = WithLine(sExpected, "$SERVOFILE8[]=", "$SERVOFILE8[]=\"MOTOR9\" ");
    sExpected = WithLine(sExpected, "$CURR_COM_EX[3]=", "$CURR_COM_EX[3]=80 ");
    sExpected = WithLine(sExpected, "BIN $EX_AX_ASYNC=", "BIN $EX_AX_ASYNC='B1100' ");
    sExpected = WithLine(sExpected, "DECL JERK_STRUC",
                         "DECL JERK_STRUC $JERK_MA={AX {E1 150.0,E2 200.0,E3 300.0,E4 400.0,"
                         "E5 500.0,E6 650.0}} ;jerk limits");
    sExpected =
        WithLine(sExpected,
                 "DECL ET_AX $ET1_AX=", "DECL ET_AX $ET1_AX={TR_A1 #E2,TR_A2 #NONE,TR_A3 #NONE} ");
    // The controller, the text in memory and the local copy must agree; the local copy ends with
    // one more CRLF.
    EXPECT_EQ(ControllerFile(), sExpected);
    EXPECT_EQ(g_sMachineDat, sExpected);
    EXPECT_EQ(ReadBytes(LocalCopyPath()), sExpected + "\r\n");
    EXPECT_EQ(Steps(Journal()), kSavedJournal);
    // The count of 9 equals the "Changed:" entries with a key. The two $EX_AX_ASYNC changes share
    // one entry, and MOTORTYPE[7], which has no line, has none.
    EXPECT_THAT(
        SaveLog(),
        ElementsAre(
            "Starting to save!", "Changed: Variable = new value | old value",
            "Changed: $EX_AX_NUM=3 | 2", "Changed: $SERVOFILE8[]=\"MOTOR9\" | \"MOTOR2\"",
            "Changed: $RAT_MOT_AX[7]={N 20,D 157} | {N 10,D 157}",
            "Changed: $RAT_MOT_AX[8]={N 2,D 1} | {N 120,D 1}", "Changed: $CURR_COM_EX[3]=80 | 103",
            "Changed: $EX_AX_ASYNC='B1100' | 'B000101'", "Changed: $JERK_MA.AX.E1=150.0 |  100.0",
            "Changed: $JERK_MA.AX.E6=650.0 |  600.0",
            "Changed: $ET1_AX={TR_A1 #E2,TR_A2 #NONE,TR_A3 #NONE} | "
            "{TR_A1 #E1,TR_A2 #NONE,TR_A3 #NONE}",
            "Saved: 9 lines written into the controller and read back"));

    // The save empties the change map and moves every saved value into the value map, including
    // MOTORTYPE[7], which was never written into a line.
    EXPECT_TRUE(g_colMadaChanges.Empty());
    EXPECT_EQ(g_colMadaValues.Item("$RAT_MOT_AX[8]"), "{N 2,D 1}");
    EXPECT_EQ(g_colMadaValues.Item("$EX_AX_ASYNC[10]"), "1");
    EXPECT_EQ(g_colMadaValues.Item("MOTORTYPE[7]"), "MG_10, 1.6 NM");
    // Saved values move to the end of the value map, in the order of the save.
    EXPECT_EQ(g_colMadaValues.KeyAt(g_colMadaValues.Count()), "$ET1_AX");

    ASSERT_EQ(ui.boxes.size(), 2U);
    EXPECT_EQ(ui.boxes[0].sText, SaveQuestionText(8));
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNoReview);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.boxes[1].sText, T("ReinitVsk"));
    EXPECT_EQ(ui.boxes[1].icon, MsgIcon::Information);
    // The window is disabled for the save and enabled again after it.
    EXPECT_THAT(ui.enableCalls, ElementsAre(false, true));
    EXPECT_FALSE(ui.bProgressVisible);
    EXPECT_FALSE(ui.bBusy);

    // One backup, holding the controller's file as it was before the write.
    const auto backups = Backups();
    ASSERT_EQ(backups.size(), 1U);
    EXPECT_EQ(ReadBytes(backups[0]), sOld);
}

TEST_F(MadaSaveTest, ProgressCountsTheSavedKeysThenCompletes) {
    StartTool();
    Change("$RAT_MOT_AX[1]", "{N 1,D 1}");
    Change("$RAT_MOT_AX[2]", "{N 2,D 1}");
    Change("$RAT_MOT_AX[3]", "{N 3,D 1}");
    // Drops the values recorded before the save, so that only the save's own progress is counted.
    ui.progressValues.clear();
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_TRUE(SaveMachineData(false));

    // Three changed keys give a maximum of 5.005 and five steps; the fourth step is 3.0001 and the
    // last reaches the maximum.
    EXPECT_DOUBLE_EQ(ui.dProgressMax, 5.005);
    ASSERT_EQ(ui.progressValues.size(), 5U);
    EXPECT_DOUBLE_EQ(ui.progressValues[0], 0.0001);
    EXPECT_DOUBLE_EQ(ui.progressValues[3], 3.0001);
    EXPECT_DOUBLE_EQ(ui.progressValues[4], 5.005);
}

// Mode #AUT fails a precondition; a save on exit asks nothing, and its only box is the error.
TEST_F(MadaSaveTest, ExitSaveAsksNothingButChecksThePreconditions) {
    StartTool("", "#AUT");
    Change("$RAT_MOT_AX[1]", "{N 1,D 1}");
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(SaveMachineData(true));

    ASSERT_EQ(ui.boxes.size(), 1U);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui.boxes[0].sText.ends_with("\r\n\r\n" + T("CantSaveChanges")));
    EXPECT_NE(ui.boxes[0].sText.find(T("ModeSelectorSwitchNotT1T2")), std::string::npos);
    EXPECT_EQ(g_sMachineDat, TestMachineDat());
    // An empty journal: the controller was not touched at all.
    EXPECT_THAT(Journal(), IsEmpty());
}

// With the preconditions met, a save on exit shows only the final box and makes the same calls as
// a save the user confirmed.
TEST_F(MadaSaveTest, ExitSaveWithThePreconditionsMetSavesWithoutAQuestion) {
    StartTool();
    Change("$RAT_MOT_AX[1]", "{N 1,D 1}");
    ui.Answer(MsgAnswer::OK);

    EXPECT_TRUE(SaveMachineData(true));

    ASSERT_EQ(ui.boxes.size(), 1U);
    EXPECT_EQ(ui.boxes[0].sText, T("ReinitVsk"));
    EXPECT_EQ(Steps(Journal()), kSavedJournal);
}

// $NOT_LISTED is pending but in no list: the save drops the change and keeps its read value.
TEST_F(MadaSaveTest, KeyInNoListIsNeitherWrittenNorKept) {
    StartTool();
    g_colMadaValues.Add("1", "$NOT_LISTED");
    g_colMadaChanges.Add("2", "$NOT_LISTED");
    Change("$RAT_MOT_AX[1]", "{N 1,D 1}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_TRUE(SaveMachineData(false));

    EXPECT_TRUE(g_colMadaChanges.Empty());
    EXPECT_EQ(g_colMadaValues.Item("$NOT_LISTED"), "1");
    // Four log lines: the start, the header, the one $RAT_MOT_AX[1] change and the summary;
    // $NOT_LISTED adds none.
    EXPECT_EQ(SaveLog().size(), 4U);
}

// --- ways a save ends early or fails ---

struct Failure {
    // One way a save ends; each row is run by MadaSaveFailureTest.
    const char* sName;
    const char* sFaults; // appended to controller.ini
    const char* sModeOp;
    bool bPending;      // a change is pending
    MsgAnswer question; // the answer to the save question, OK = no question expected
    // What the user sees: the box texts, built from the language texts.
    std::vector<std::string> (*boxes)(const std::string& sLocalPath);
    bool bTextRewritten; // g_sMachineDat holds the new line afterwards (only after a save)
    // The local copy exists afterwards and holds the new text plus a CRLF; otherwise it must not
    // exist.
    bool bLocalCopyNew;
    // The controller's file holds the new text afterwards; otherwise it is byte for byte the old
    // one.
    bool bControllerNew;
    // What SaveMachineData returns; it also decides whether the change map must be empty and
    // whether the value map holds the new value.
    bool bSaved;
    // The expected calls, compared after Steps has trimmed them.
    std::vector<std::string> journal;
};

// What "{N 7,D 1}" turns the $RAT_MOT_AX[1] line into; with no comment on that line, one blank
// ends it.
std::string NewLine() {
    return "$RAT_MOT_AX[1]={N 7,D 1} ";
}

// Rows run from a save that never starts, through failures of the stop, the write and the restart,
// to a restart failure that still counts as saved.
const Failure kFailures[] = {
    {"NothingChanged",
     "",
     "#T1",
     false,
     MsgAnswer::OK,
     [](const std::string&) { return std::vector<std::string>{T("NothingChanged")}; },
     false,
     false,
     false,
     false,
     {}},
    {"QuestionAnsweredNo",
     "",
     "#T1",
     true,
     MsgAnswer::No,
     [](const std::string&) { return std::vector<std::string>{SaveQuestionText(1)}; },
     false,
     false,
     false,
     false,
     {}},
    {"InterpretersNotStopped",
     "[Fault SyncSelect.3]\r\nCalls=Always\r\n",
     "#T1",
     true,
     MsgAnswer::Yes,
     [](const std::string&) {
         // The stop fails, so nothing is written; the journal still shows the interpreter started
         // again.
         return std::vector<std::string>{SaveQuestionText(1),
                                         Paragraphs(T("CantCancelSubMit"), T("CantSaveChangesvb"))};
     },
     false,
     false,
     false,
     false,
     {kRead, "CANCEL mode 0", "RUN control level /R1/SPS"}},
    {"DownloadFails",
     "[Fault SyncFile.10]\r\nCalls=Always\r\n",
     "#T1",
     true,
     MsgAnswer::Yes,
     [](const std::string& sLocal) {
         // The error names the local copy, after two blanks, and the row expects no local copy
         // afterwards.
         return std::vector<std::string>{SaveQuestionText(1),
                                         T("ErrorWritingFile") + "  " + sLocal};
     },
     false,
     false,
     false,
     false,
     // The controller's file is read back to see that the failed write left it as it was.
     {kRead, "STOP control level", "STOP robot level", "STOP control level", "CANCEL mode 0", kRead,
      "RUN control level /R1/SPS"}},
    // A write that ends without the new text and cannot start the submit interpreter again says
    // so too.
    {"InterpretersNeitherStoppedNorRestarted",
     "[Fault SyncSelect.3]\r\nCalls=Always\r\n[Fault SyncSelect.5]\r\nCalls=Always\r\n",
     "#T1",
     true,
     MsgAnswer::Yes,
     [](const std::string&) {
         // Both faults: the reason for the stop and the failed restart are joined in one box, and
         // the journal ends without RUN.
         return std::vector<std::string>{
             SaveQuestionText(1),
             Paragraphs(Paragraphs(T("CantCancelSubMit"), T("CantSaveChangesvb")),
                        T("CantStartSubMit"))};
     },
     false,
     false,
     false,
     false,
     {kRead, "CANCEL mode 0"}},
    {"DownloadFailsAndNoRestart",
     "[Fault SyncFile.10]\r\nCalls=Always\r\n[Fault SyncSelect.5]\r\nCalls=Always\r\n",
     "#T1",
     true,
     MsgAnswer::Yes,
     [](const std::string& sLocal) {
         // The write fails and the restart fails too; the journal shows the read-back but no RUN.
         return std::vector<std::string>{
             SaveQuestionText(1),
             Paragraphs(T("ErrorWritingFile") + "  " + sLocal, T("CantStartSubMit"))};
     },
     false,
     false,
     false,
     false,
     {kRead, "STOP control level", "STOP robot level", "STOP control level", "CANCEL mode 0",
      kRead}},
    {"RestartFails",
     "[Fault SyncSelect.5]\r\nCalls=Always\r\n",
     "#T1",
     true,
     MsgAnswer::Yes,
     [](const std::string&) {
         // Only the restart fails: everything is written and the save returns true, with
         // CantStartSubMit shown before ReinitVsk.
         return std::vector<std::string>{SaveQuestionText(1), T("CantStartSubMit"), T("ReinitVsk")};
     },
     true,
     true,
     true,
     true,
     {kRead, "STOP control level", "STOP robot level", "STOP control level", "CANCEL mode 0",
      "WRITE BNX:\\R1\\$MACHINE.DAT", kRead}},
};

class MadaSaveFailureTest : public SaveTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(MadaSaveFailureTest, LeavesTheStateItReports) {
    const Failure& f = GetParam();
    StartTool(f.sFaults, f.sModeOp);
    if (f.bPending) {
        Change("$RAT_MOT_AX[1]", "{N 7,D 1}");
    }
    // Copied before the save, to compare the count of pending changes when the save fails.
    const KeyedCollection pendingBefore = g_colMadaChanges;
    const std::string sOld = ControllerFile();
    const std::vector<std::string> expectedBoxes = f.boxes(LocalCopyPath());
    // One answer per expected box; the first gets the row's answer to the question, and every
    // other box gets OK.
    for (std::size_t i = 0; i < expectedBoxes.size(); ++i) {
        ui.Answer(i == 0 && f.question != MsgAnswer::OK ? f.question : MsgAnswer::OK);
    }

    EXPECT_EQ(SaveMachineData(false), f.bSaved);

    std::vector<std::string> shown;
    for (const BoxRecord& box : ui.boxes) {
        shown.push_back(box.sText);
    }
    EXPECT_EQ(shown, expectedBoxes);
    // The text the controller and the local copy hold after a save that reached the write.
    const std::string sNew = WithLine(TestMachineDat(), "$RAT_MOT_AX[1]=", NewLine());
    EXPECT_EQ(g_sMachineDat, f.bTextRewritten ? sNew : TestMachineDat());
    EXPECT_EQ(std::filesystem::exists(LocalCopyPath()), f.bLocalCopyNew);
    if (f.bLocalCopyNew) {
        EXPECT_EQ(ReadBytes(LocalCopyPath()), sNew + "\r\n");
    }
    EXPECT_EQ(ControllerFile(), f.bControllerNew ? sNew : sOld);
    EXPECT_EQ(g_colMadaChanges.Count(), f.bSaved ? 0 : pendingBefore.Count());
    // A failed save leaves the read value "{N -89,D 1}" in the value map.
    EXPECT_EQ(g_colMadaValues.Item("$RAT_MOT_AX[1]"), f.bSaved ? "{N 7,D 1}" : "{N -89,D 1}");
    EXPECT_EQ(Steps(Journal()), f.journal);
    // Every row, failed or not, hides the progress and ends the busy state.
    EXPECT_FALSE(ui.bProgressVisible);
    EXPECT_FALSE(ui.bBusy);
}

INSTANTIATE_TEST_SUITE_P(Rows, MadaSaveFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.sName); });

// The log says what reached the controller: a change is logged as made only after the read-back
// showed it; a refused or failed save logs its reason and what it did not write.
struct Unwritten {
    // One way a save ends without its change reaching the controller.
    const char* pszName;
    const char* pszFaults;
    bool bChangedOnController;
    const char* pszOutcome; // the start of the log line after "Starting to save!"
};

class UnwrittenSaveLogTest : public SaveTest, public ::testing::WithParamInterface<Unwritten> {};

TEST_P(UnwrittenSaveLogTest, LogsTheReasonAndWhatWasNotWritten) {
    const Unwritten& u = GetParam();
    StartTool(u.pszFaults);
    // Changes the controller's file after the tool read it, so the save finds a file other than
    // the one it read.
    if (u.bChangedOnController) {
        dir.Write("controller/R1/$MACHINE.DAT",
                  WithLine(TestMachineDat(), "$RAT_MOT_AX[9]=", "$RAT_MOT_AX[9]={N 5,D 1}"));
    }
    Change("$RAT_MOT_AX[1]", "{N 7,D 1}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(SaveMachineData(false));

    const std::vector<std::string> log = SaveLog();
    // Three lines: the start, the outcome with its reason, and the change that was not written,
    // new value before old.
    ASSERT_EQ(log.size(), 3U) << ::testing::PrintToString(log);
    EXPECT_EQ(log[0], "Starting to save!");
    EXPECT_TRUE(log[1].starts_with(u.pszOutcome)) << log[1];
    EXPECT_EQ(log[2], "Not written: $RAT_MOT_AX[1]={N 7,D 1} | {N -89,D 1}");
    // No line anywhere in the log may claim a $RAT_MOT_AX change as made.
    for (const std::string& sLine : LogLines()) {
        EXPECT_EQ(sLine.find("Changed: $RAT_MOT_AX"), std::string::npos) << sLine;
    }
}

// Corrupt=Yes lets the write go through but makes the file read back differ from what was sent.
INSTANTIATE_TEST_SUITE_P(
    Saves, UnwrittenSaveLogTest,
    ::testing::Values(Unwritten{"ChangedOnTheController", "", true, "Save refused: "},
                      Unwritten{"WriteFailed", "[Fault SyncFile.10]\r\nCalls=Always\r\n", false,
                                "Save failed: "},
                      Unwritten{"ReadBackDiffers", "[Fault SyncFile.10]\r\nCorrupt=Yes\r\n", false,
                                "Save failed: "}),
    [](const auto& info) { return std::string(info.param.pszName); });

// The controller's cause of a failed stop is kept, though the calls after it succeed.
TEST_F(MadaSaveTest, TheCauseOfAFailedStopOutlivesTheCallsAfterIt) {
    // Call=1 makes only the first SyncSelect.3 call fail, with the cause given; the calls after it
    // succeed.
    StartTool("[Fault SyncSelect.3]\r\nCall=1\r\nbstrCause=control level refuses\r\n");
    Change("$RAT_MOT_AX[1]", "{N 7,D 1}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(SaveMachineData(false));

    // The controller's cause follows the reasons on a line of its own.
    EXPECT_EQ(ui.boxes.back().sText, Paragraphs(T("CantCancelSubMit"), T("CantSaveChangesvb")) +
                                         "\r\ncontrol level refuses");
    const std::vector<std::string> log = SaveLog();
    ASSERT_GE(log.size(), 2U);
    EXPECT_NE(log[1].find("control level refuses"), std::string::npos) << log[1];
}

// A submit interpreter left stopped is in the log too, beside why nothing was written.
TEST_F(MadaSaveTest, ASubmitInterpreterLeftStoppedIsLogged) {
    // Both the write and the restart fail, and the failed restart has a cause.
    StartTool("[Fault SyncFile.10]\r\nCalls=Always\r\n[Fault SyncSelect.5]\r\nCalls=Always\r\n"
              "bstrCause=control level refuses\r\n");
    Change("$RAT_MOT_AX[1]", "{N 7,D 1}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(SaveMachineData(false));

    const std::vector<std::string> lines = LogLines();
    const auto failed = std::find_if(lines.begin(), lines.end(), [](const std::string& s) {
        return s.find("Save failed: ") != std::string::npos;
    });
    ASSERT_NE(failed, lines.end());
    // The line about the failed save names the interpreter left stopped and the controller's
    // cause.
    EXPECT_NE(failed->find(T("CantStartSubMit")), std::string::npos) << *failed;
    EXPECT_NE(failed->find("control level refuses"), std::string::npos) << *failed;
}

TEST_F(MadaSaveTest, RefusedPreconditionsShowTheReasonsAndChangeNothing) {
    StartTool("", "#AUT");
    Change("$RAT_MOT_AX[1]", "{N 7,D 1}");
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(SaveMachineData(false));

    ASSERT_EQ(ui.boxes.size(), 1U);
    // The box begins with the conditions header and ends with CantSaveChanges after a blank line.
    EXPECT_EQ(ui.boxes[0].sText.substr(0, T("FollowingConditionsNotFulfilled").size()),
              T("FollowingConditionsNotFulfilled"));
    EXPECT_TRUE(ui.boxes[0].sText.ends_with("\r\n\r\n" + T("CantSaveChanges")));
    EXPECT_EQ(g_colMadaChanges.Count(), 1);
    EXPECT_EQ(g_sMachineDat, TestMachineDat());
    // A refused save makes no backup.
    EXPECT_THAT(Backups(), IsEmpty());
}

TEST_F(MadaSaveTest, ReadOnlyLocalCopyStopsTheSaveBeforeTheController) {
    StartTool();
    const std::string sLocal = LocalCopyPath();
    // Writes an older local copy and then removes its write permission, so that writing the local
    // copy fails.
    dir.Write("Mada/$MACHINE.dat", "old copy");
    std::filesystem::permissions(sLocal, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);

    ExpectSaveRefusedFor(sLocal);

    EXPECT_EQ(ReadBytes(sLocal), "old copy");
    EXPECT_EQ(ControllerFile(), TestMachineDat());
    // The levels were stopped and then started again, but the journal has no WRITE: the controller
    // kept its file.
    EXPECT_THAT(Steps(Journal()),
                ElementsAre(kRead, "STOP control level", "STOP robot level", "STOP control level",
                            "CANCEL mode 0", "RUN control level /R1/SPS"));
}

// Without a place for the backup the save does not start: nothing rewritten, nothing stopped.
class MadaFolderTest : public MadaSaveTest, public ::testing::WithParamInterface<bool> {};

// Runs twice: once with the Mada folder removed and once with it read-only.
TEST_P(MadaFolderTest, UnusableMadaFolderStopsTheSaveBeforeAnything) {
    const bool bMissing = GetParam();
    StartTool();
    if (bMissing) {
        std::filesystem::remove_all(mada);
    } else {
        std::filesystem::permissions(mada, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    }

    ExpectSaveRefusedFor(mada.string());

    // A missing folder is not created again.
    EXPECT_EQ(std::filesystem::exists(mada), !bMissing);
    EXPECT_FALSE(std::filesystem::exists(mada / "backup"));
    EXPECT_FALSE(std::filesystem::exists(LocalCopyPath()));
    // No backup folder, no local copy and no call to the controller.
    EXPECT_THAT(Journal(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(MissingOrReadOnly, MadaFolderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Missing" : "ReadOnly"; });

// A failed download puts the text back; the next save rewrites the line from the value read,
// which the log shows as the old one, and completes.
TEST_F(MadaSaveTest, SaveAfterAFailedDownloadCompletes) {
    // Calls=1 makes only the first download fail, so the second save goes through.
    StartTool("[Fault SyncFile.10]\r\nCalls=1\r\n");
    Change("$RAT_MOT_AX[1]", "{N 7,D 1}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);
    ASSERT_FALSE(SaveMachineData(false));
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_TRUE(SaveMachineData(false));

    const std::string sNew = WithLine(TestMachineDat(), "$RAT_MOT_AX[1]=", NewLine());
    EXPECT_EQ(ControllerFile(), sNew);
    EXPECT_EQ(ui.boxes.back().sText, T("ReinitVsk"));
    // The log holds the second save only; it shows the change against the read value.
    EXPECT_THAT(SaveLog(),
                ElementsAre("Starting to save!", "Changed: Variable = new value | old value",
                            "Changed: $RAT_MOT_AX[1]={N 7,D 1} | {N -89,D 1}",
                            "Saved: 1 line written into the controller and read back"));
    // The retry's backup would hold the same bytes as the first one.
    EXPECT_EQ(Backups().size(), 1U);
}

// A change withdrawn after a failed save never reaches the controller with a later save.
TEST_F(MadaSaveTest, ChangeWithdrawnAfterAFailedSaveStaysOutOfTheController) {
    // The first download fails, so the $RAT_MOT_AX[1] change is still pending afterwards.
    StartTool("[Fault SyncFile.10]\r\nCalls=1\r\n");
    Change("$RAT_MOT_AX[1]", "{N 7,D 1}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);
    ASSERT_FALSE(SaveMachineData(false));
    // Setting the read value again withdraws the pending change, as the count of zero confirms.
    Change("$RAT_MOT_AX[1]", "{N -89,D 1}");
    ASSERT_EQ(g_colMadaChanges.Count(), 0);
    Change("$RAT_MOT_AX[2]", "{N 5,D 1}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_TRUE(SaveMachineData(false));

    const std::string sController = ControllerFile();
    // The withdrawn line stays as it was read, while the line of the other change holds its new
    // value.
    EXPECT_EQ(GetLineFromKey(sController, "$RAT_MOT_AX[1]="),
              GetLineFromKey(TestMachineDat(), "$RAT_MOT_AX[1]="));
    EXPECT_NE(GetLineFromKey(sController, "$RAT_MOT_AX[2]=").find("{N 5,D 1}"), std::string::npos);
}

// kKeptMadaBackups + 2 dated files and one file of another name are in place before the save, so
// the save adds one more dated backup.
TEST_F(MadaSaveTest, KeepsTheNewestBackupsOnly) {
    StartTool();
    for (int i = 0; i < kKeptMadaBackups + 2; ++i) {
        const std::string sStamp = "200101" + std::to_string(10 + i) + "-120000";
        dir.Write("Mada/backup/$MACHINE." + sStamp + ".DAT", sStamp);
    }
    dir.Write("Mada/backup/notes.txt", "mine");
    Change("$RAT_MOT_AX[1]", "{N 7,D 1}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    ASSERT_TRUE(SaveMachineData(false));

    std::vector<std::string> names;
    for (const auto& path : Backups()) {
        names.push_back(path.filename().string());
    }
    // Dated backups are pruned to kKeptMadaBackups, while notes.txt stays. With the new backup
    // there are kKeptMadaBackups + 3 dated files, so the three oldest (stamps 10, 11 and 12) go
    // and the oldest one left has stamp 13.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kKeptMadaBackups) + 1);
    EXPECT_EQ(names.front(), "$MACHINE.20010113-120000.DAT");
    EXPECT_EQ(names.back(), "notes.txt");
    // The new backup holds the file read before the save and sorts after the 2001 stamps, just
    // before notes.txt.
    EXPECT_EQ(ReadBytes(Backups()[kKeptMadaBackups - 1]), TestMachineDat());
}

} // namespace
} // namespace morvane::test
