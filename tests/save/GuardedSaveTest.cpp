#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/ControllerIdentity.h"
#include "config/LanguageText.h"
#include "config/Paths.h"
#include "controller/ControllerConnection.h"
#include "controller/TrellComm.h"
#include "grids/ChangeLists.h"
#include "madata/MadaStore.h"
#include "save/ChangeReview.h"
#include "save/MadaSave.h"
#include "tests/save/SaveFixture.h"

namespace morvane::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

bool Has(const std::vector<std::string>& lines, const std::string& sPart) {
    for (const std::string& s : lines) {
        if (s.find(sPart) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Guards of the write into the controller: what is checked before, during and after it.
class GuardedSaveTest : public SaveTest {
protected:
    // Nothing reached the controller and the change is still pending; the interpreters were
    // stopped only when bStopped.
    void ExpectNothingWritten(const std::string& sController, bool bStopped = false) {
        EXPECT_EQ(ControllerFile(), sController);
        EXPECT_FALSE(Has(Journal(), "WRITE"));
        EXPECT_EQ(Has(Journal(), "STOP"), bStopped);
        EXPECT_EQ(g_sMachineDat, TestMachineDat());
        EXPECT_FALSE(g_colMadaChanges.Empty());
    }
    std::string LastBox() const { return ui.boxes.empty() ? "" : ui.boxes.back().sText; }
    // The tool started on sText as the controller's file.
    void StartOn(const std::string& sText) {
        StartTool();
        g_sMachineDat = sText;
        dir.Write("controller/R1/$MACHINE.DAT", sText);
    }
    // Yes to the question: the save is refused before anything is sent, naming sNamed.
    void ExpectRefusedBeforeSending(const std::string& sText, const std::string& sNamed) {
        ui.Answer(MsgAnswer::Yes);
        ui.Answer(MsgAnswer::OK);
        EXPECT_FALSE(SaveMachineData(false));
        EXPECT_THAT(LastBox(), HasSubstr(T("VerifyFailedBeforeSend")));
        EXPECT_THAT(LastBox(), HasSubstr(sNamed));
        EXPECT_EQ(ControllerFile(), sText);
        EXPECT_THAT(Journal(), IsEmpty());
    }
};

// An operator turns the mode selector or starts a program while the question stands open: the
// interlocks count as they are at the write, on the SAVE key's way and on the exit's.
struct Flip {
    const char* sName;
    const char* sVariable;
    const char* sReason;
    bool bNoQuestion;
    int nRead; // the read of an interlock variable that finds it changed
};

class InterlockFlipTest : public GuardedSaveTest, public ::testing::WithParamInterface<Flip> {};

TEST_P(InterlockFlipTest, RefusesAtTheWriteAndWritesNothing) {
    const Flip& f = GetParam();
    // Reads 1 and 2 are the check before the question, 3 and 4 the one before the interpreters
    // are stopped, 5 the program state after the stops, 6 and 7 the check right before the
    // write.
    StartTool("[Action SyncVar.1]\r\nCall=" + std::to_string(f.nRead) + "\r\n" + f.sVariable +
              "\r\n");
    Change("$RAT_MOT_AX[7]", "{N 11,D 157}");
    if (!f.bNoQuestion) {
        ui.Answer(MsgAnswer::Yes);
    }
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(SaveMachineData(f.bNoQuestion));

    EXPECT_THAT(LastBox(), HasSubstr(T(f.sReason)));
    EXPECT_THAT(LastBox(), HasSubstr(T("CantSaveChanges")));
    ExpectNothingWritten(TestMachineDat(), f.nRead > 4);
    EXPECT_TRUE(Has(LogLines(), "Save refused"));
    // Interpreters stopped for the write run again.
    const std::vector<std::string> journal = Journal();
    if (f.nRead > 4) {
        ASSERT_FALSE(journal.empty());
        EXPECT_THAT(journal.back(), HasSubstr("RUN control level"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InterlockFlipTest,
                         ::testing::Values(Flip{"ModeToAutomatic", "$MODE_OP=#AUT",
                                                "ModeSelectorSwitchNotT1T2", false, 3},
                                           Flip{"ProgramStarted", "$PRO_STATE=#P_ACTIVE",
                                                "ProgramNotCanceled", false, 3},
                                           Flip{"ModeToAutomaticOnExit", "$MODE_OP=#AUT",
                                                "ModeSelectorSwitchNotT1T2", true, 3},
                                           Flip{"ModeToAutomaticWhileStopping", "$MODE_OP=#AUT",
                                                "ModeSelectorSwitchNotT1T2", false, 5}),
                         [](const auto& info) { return std::string(info.param.sName); });

// A program the operator selects while the interpreters are being stopped is theirs: the save
// gives way instead of cancelling it, and the submit interpreter runs again.
TEST_F(GuardedSaveTest, ProgramSelectedWhileStoppingIsLeftSelectedAndRefusesTheSave) {
    StartTool("[Action SyncSelect.3]\r\nCall=2\r\n$PRO_STATE=#P_RESET\r\n");
    Change("$RAT_MOT_AX[7]", "{N 11,D 157}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(SaveMachineData(false));

    EXPECT_THAT(LastBox(), HasSubstr(T("ProgramSelectedDuringSave")));
    ExpectNothingWritten(TestMachineDat(), true);
    EXPECT_FALSE(Has(Journal(), "CANCEL"));
    EXPECT_THAT(Journal().back(), HasSubstr("RUN control level"));
    std::string sState;
    ASSERT_TRUE(g_oTrell->ShowVar("$PRO_STATE", sState));
    EXPECT_THAT(sState, HasSubstr("#P_RESET"));
    EXPECT_FALSE(std::filesystem::exists(image / "morvane.writing"));
    EXPECT_TRUE(Has(LogLines(), "Save refused"));
}

// A mark that cannot be written stops no save, but the log says a cut-off write would go untold.
TEST_F(GuardedSaveTest, AWriteMarkThatCannotBeWrittenIsLoggedAndTheSaveGoesOn) {
    StartTool();
    dir.Write("controller/morvane.writing/keeps-it-a-folder", "");
    Change("$RAT_MOT_AX[7]", "{N 11,D 157}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_TRUE(SaveMachineData(false));

    EXPECT_THAT(ControllerFile(), HasSubstr("$RAT_MOT_AX[7]={N 11,D 157} "));
    EXPECT_TRUE(Has(LogLines(), "The mark of this write could not be written: "));
    EXPECT_TRUE(Has(LogLines(), "Saved: 1 line written into the controller and read back"));
}

// Another program holding the controller's lock keeps every write out, and says who it is.
TEST_F(GuardedSaveTest, AnotherHolderOfTheControllersLockRefusesTheSave) {
    StartTool();
    const int fd = ::open((image / "morvane.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const std::string sHolder = "program=window\npid=4711\nuser=anna\nsince=2026-12-13 09:00:00\n";
    ASSERT_EQ(::write(fd, sHolder.data(), sHolder.size()), static_cast<ssize_t>(sHolder.size()));
    Change("$RAT_MOT_AX[7]", "{N 11,D 157}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(SaveMachineData(false));
    ::close(fd);

    EXPECT_THAT(LastBox(), HasSubstr(T("ControllerBusy")));
    EXPECT_THAT(LastBox(), HasSubstr("window, process 4711, user anna"));
    ExpectNothingWritten(TestMachineDat());
    EXPECT_THAT(Backups(), IsEmpty());
}

TEST_F(GuardedSaveTest, ControllerFileChangedSinceItWasReadIsNotOverwritten) {
    StartTool();
    const std::string sTheirs =
        WithLine(TestMachineDat(), "$RAT_MOT_AX[9]=", "$RAT_MOT_AX[9]={N 5,D 1}");
    dir.Write("controller/R1/$MACHINE.DAT", sTheirs);
    Change("$RAT_MOT_AX[7]", "{N 11,D 157}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(SaveMachineData(false));

    EXPECT_EQ(LastBox(), T("MadaChangedOnController"));
    ExpectNothingWritten(sTheirs);
    EXPECT_TRUE(Has(LogLines(), "Save refused"));
}

// Values that did not come through the editor's checks: none reaches the controller.
struct BadValue {
    const char* sName;
    const char* sKey;
    const char* sValue;
    const char* sReason;
};

class BadValueTest : public GuardedSaveTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadValueTest, IsRefusedBeforeTheQuestionWithItsReason) {
    const BadValue& b = GetParam();
    StartTool();
    Change("$RAT_MOT_AX[8]", "{N 3,D 1}");
    g_colMadaChanges.Add(b.sValue, b.sKey);
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(SaveMachineData(false));

    ASSERT_EQ(ui.boxes.size(), 1U);
    EXPECT_THAT(LastBox(), HasSubstr(T("InvalidPendingValues")));
    EXPECT_THAT(LastBox(), HasSubstr(std::string(b.sKey) + " = " + b.sValue + ": " + T(b.sReason)));
    EXPECT_THAT(LastBox(), Not(HasSubstr("$RAT_MOT_AX[8]")));
    ExpectNothingWritten(TestMachineDat());
    EXPECT_THAT(Journal(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadValueTest,
    ::testing::Values(BadValue{"EmptyServoFile", "$SERVOFILE[7]", "", "CheckEmptyValue"},
                      BadValue{"CutRatio", "$RAT_MOT_AX[7]", "{N 1", "CheckWrongForm"},
                      BadValue{"RatioOverZero", "$RAT_MOT_AX[7]", "{N 1,D 0}", "ValueNotAllowed"},
                      BadValue{"AxisCountOutOfChoice", "$EX_AX_NUM", "99", "CheckNotAChoice"},
                      BadValue{"TextForANumber", "$CURR_COM_EX[7]", "ABC", "NoNumber"},
                      BadValue{"Beyond32Bits", "$CURR_COM_EX[7]", "4294967296", "NoNumber"},
                      BadValue{"TwoSigns", "$JERK_MA.AX.E1", "+-1", "NoNumber"},
                      BadValue{"TwoSignsInAnInteger", "$CURR_COM_EX[7]", "+-1", "NoNumber"},
                      BadValue{"UnknownKinematicSystem", "$EX_KIN",
                               "{ET1 #XSYS,ET2 #NONE,ET3 #NONE,ET4 #NONE,ET5 #NONE,ET6 #NONE}",
                               "CheckNotAChoice"},
                      BadValue{"NameTooLong", "$ET1_NAME[]", "\"ABCDEFGHIJKLMNOPQRSTU\"",
                               "CheckTooLong"},
                      BadValue{"LineBreakInAText", "$ET1_NAME[]", "\"A\rB\"", "CheckWrongForm"},
                      BadValue{"UnknownMotor", "MOTORTYPE[7]", "MG_99", "CheckNotAChoice"},
                      BadValue{"BrakeModeNoBitString", "$BRK_MODE", "5", "CheckWrongForm"}),
    [](const auto& info) { return std::string(info.param.sName); });

// The confirmed value beyond a limit is the user's choice; only the form is checked at the save.
TEST_F(GuardedSaveTest, ValueBeyondItsLimitThatTheUserConfirmedIsSaved) {
    StartTool();
    Change("$CURR_COM_EX[7]", "250");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_TRUE(SaveMachineData(false));
    EXPECT_THAT(ControllerFile(), HasSubstr("$CURR_COM_EX[1]=250 \r\n"));
}

// A change whose line could not be rewritten is never reported saved.
// A save writes all its changes or none: a change without its line in the file refuses the
// whole save before the question, names it, and the review shows that it has no line.
TEST_F(GuardedSaveTest, ChangeWithoutItsLineRefusesTheWholeSave) {
    StartTool();
    const std::string sWithout = WithLine(TestMachineDat(), "$RAT_MOT_AX[9]=", ";gone");
    g_sMachineDat = sWithout;
    dir.Write("controller/R1/$MACHINE.DAT", sWithout);
    for (const bool bOthers : {true, false}) {
        SCOPED_TRACE(bOthers ? "with other changes" : "alone");
        g_colMadaChanges = KeyedCollection();
        Change("$RAT_MOT_AX[9]", "{N 2,D 1}");
        if (bOthers) {
            Change("$RAT_MOT_AX[8]", "{N 3,D 1}");
        }
        ui.boxes.clear();
        ui.Answer(MsgAnswer::OK);

        EXPECT_FALSE(SaveMachineData(false));

        ASSERT_EQ(ui.boxes.size(), 1U);
        EXPECT_THAT(LastBox(), HasSubstr(T("LinesNotRewritten")));
        EXPECT_THAT(LastBox(), HasSubstr("$RAT_MOT_AX[9]"));
        EXPECT_THAT(LastBox(), Not(HasSubstr("$RAT_MOT_AX[8]")));
        EXPECT_EQ(ControllerFile(), sWithout);
        EXPECT_THAT(Journal(), IsEmpty());
        EXPECT_THAT(Backups(), IsEmpty());
        EXPECT_EQ(g_colMadaChanges.Count(), bOthers ? 2 : 1);
        EXPECT_FALSE(Has(LogLines(), "Changed: $RAT_MOT_AX[8]"));
        EXPECT_TRUE(Has(LogLines(), "Save refused"));
        bool bShown = false;
        for (const ReviewRow& row : ReviewRows()) {
            if (row.sKey == "$RAT_MOT_AX[9]") {
                bShown = true;
                EXPECT_EQ(row.sFileKey, T("NoLineInFile"));
            } else {
                EXPECT_EQ(row.sFileKey, row.sKey);
            }
        }
        EXPECT_TRUE(bShown);
    }
}

TEST_F(GuardedSaveTest, RewriteThatWouldLoseAnotherValueIsNotSent) {
    const std::string sShared =
        WithLine(WithLine(TestMachineDat(), "$CURR_COM_EX[6]=", ";moved"),
                 "$RAT_MOT_AX[12]=", "$RAT_MOT_AX[12]={N 1,D 1} $CURR_COM_EX[6]=106");
    StartOn(sShared);
    Change("$RAT_MOT_AX[12]", "{N 4,D 1}");

    ExpectRefusedBeforeSending(sShared, "$CURR_COM_EX[12]");
    EXPECT_EQ(g_sMachineDat, sShared);
    EXPECT_EQ(g_colMadaChanges.Count(), 1);
}

// Two variables on one line, both changed: the first rewrite takes the second one's place
// away. The second is not written into a later line of its name that reading never showed.
TEST_F(GuardedSaveTest, ChangeWhoseLineAnotherRewriteTookAwayIsNotWrittenElsewhere) {
    const std::string sShared =
        WithLine(WithLine(TestMachineDat(), "$CURR_COM_EX[6]=", "$CURR_COM_EX[6]=199"),
                 "$RAT_MOT_AX[12]=", "$RAT_MOT_AX[12]={N 1,D 1} $CURR_COM_EX[6]=106");
    StartOn(sShared);
    Change("$RAT_MOT_AX[12]", "{N 4,D 1}");
    Change("$CURR_COM_EX[12]", "150");
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(SaveMachineData(false));

    EXPECT_THAT(LastBox(), HasSubstr(T("LinesNotRewritten")));
    EXPECT_THAT(LastBox(), HasSubstr("$CURR_COM_EX[12]"));
    EXPECT_EQ(ControllerFile(), sShared);
    EXPECT_THAT(Journal(), IsEmpty());
    EXPECT_EQ(g_colMadaChanges.Count(), 2);
}

// A write that lands altered: the old file goes back, the submit runs again, the change stays.
TEST_F(GuardedSaveTest, AlteredWriteIsUndoneAndReported) {
    StartTool("[Fault SyncFile.10]\r\nCorrupt=Yes\r\nCalls=1\r\n");
    Change("$RAT_MOT_AX[7]", "{N 11,D 157}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(SaveMachineData(false));

    EXPECT_THAT(LastBox(), HasSubstr(T("VerifyFailedAfterWrite")));
    EXPECT_THAT(LastBox(), Not(HasSubstr(T("RestoreFailed"))));
    EXPECT_EQ(ControllerFile(), TestMachineDat());
    EXPECT_FALSE(std::filesystem::exists(LocalCopyPath()));
    const std::vector<std::string> journal = Journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_THAT(journal.back(), HasSubstr("RUN control level"));
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& s) { return s.starts_with("WRITE"); }),
              2);
    EXPECT_EQ(g_colMadaChanges.Count(), 1);
    EXPECT_EQ(g_sMachineDat, TestMachineDat());
    EXPECT_TRUE(Has(LogLines(), "Save failed"));
}

TEST_F(GuardedSaveTest, AlteredWriteThatCannotBeUndoneNamesTheBackup) {
    StartTool("[Fault SyncFile.10]\r\nCorrupt=Yes\r\n");
    Change("$RAT_MOT_AX[7]", "{N 11,D 157}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(SaveMachineData(false));

    ASSERT_EQ(Backups().size(), 1U);
    EXPECT_THAT(LastBox(), HasSubstr(T("VerifyFailedNotRestored")));
    EXPECT_THAT(LastBox(), Not(HasSubstr(T("VerifyFailedAfterWrite"))));
    EXPECT_THAT(LastBox(), HasSubstr(T("RestoreFailed")));
    EXPECT_THAT(LastBox(), HasSubstr(Backups()[0].string()));
    EXPECT_EQ(g_colMadaChanges.Count(), 1);
}

// A write that cannot be read back is not said to differ: the old text goes back and is read
// back, and the box says what the controller holds, or that it is not known.
TEST_F(GuardedSaveTest, AWriteThatCannotBeReadBackIsUndoneOrSaidUnknown) {
    struct Case {
        const char* pszName;
        const char* pszFaults; // copies out of the controller: 1 compare, 2 read-back, 3 undo's
        const char* pszKey;
        bool bOldKnown;
    };
    const Case cases[] = {
        {"undone", "[Fault SyncFile.5]\r\nCall=2\r\n", "ReadBackFailedRestored", true},
        {"unknown", "[Fault SyncFile.5]\r\nCall=2\r\n[Fault SyncFile.5]\r\nCall=3\r\n",
         "ReadBackFailedUnknown", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        StartTool(c.pszFaults);
        Change("$RAT_MOT_AX[7]", "{N 11,D 157}");
        ui.boxes.clear();
        ui.Answer(MsgAnswer::Yes);
        ui.Answer(MsgAnswer::OK);

        EXPECT_FALSE(SaveMachineData(false));

        EXPECT_THAT(LastBox(), HasSubstr(T(c.pszKey)));
        EXPECT_THAT(LastBox(), Not(HasSubstr(T("VerifyFailedAfterWrite"))));
        EXPECT_EQ(Has({LastBox()}, T("RestoreFailed")), !c.bOldKnown);
        EXPECT_EQ(ControllerFile(), TestMachineDat()) << "the old text went back either way";
        EXPECT_EQ(std::filesystem::exists(LocalCopyPath()), !c.bOldKnown);
        EXPECT_EQ(g_colMadaChanges.Count(), 1);
        EXPECT_THAT(Journal().back(), HasSubstr("RUN control level"));
        DisconnectController();
        std::filesystem::remove(image / "journal.log");
        std::filesystem::remove(LocalCopyPath());
        g_colMadaChanges = KeyedCollection();
    }
}

TEST_F(GuardedSaveTest, RetriedSavesAddNoBackupIdenticalToTheNewest) {
    StartTool("[Fault SyncFile.10]\r\nCalls=3\r\n");
    Change("$RAT_MOT_AX[7]", "{N 11,D 157}");
    for (int i = 0; i < 3; ++i) {
        ui.Answer(MsgAnswer::Yes);
        ui.Answer(MsgAnswer::OK);
        ASSERT_FALSE(SaveMachineData(false));
    }
    EXPECT_EQ(Backups().size(), 1U);
}

// Started without a machine-data folder named, the tool makes its own on the first save.
// Without a folder of the INI or the command line, each controller keeps its local copy and
// backups in a folder of its own, made on the first save and named by the controller it is for.
TEST_F(GuardedSaveTest, DefaultMachineDataFolderIsTheControllersOwnAndMadeOnFirstUse) {
    setenv("XDG_DATA_HOME", (dir.Path() / "data").c_str(), 1);
    StartTool();
    LoadPaths();
    const std::filesystem::path own = dir.Path() / "data" / "morvane" / "controllers" /
                                      ControllerFolderName(ControllerIdentity());
    EXPECT_EQ(g_sMadaPath, (own / "Mada").string() + "/");
    ASSERT_FALSE(std::filesystem::exists(g_sMadaPath));
    Change("$RAT_MOT_AX[7]", "{N 11,D 157}");
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);

    EXPECT_TRUE(SaveMachineData(false));
    EXPECT_TRUE(std::filesystem::exists(g_sMadaPath + "$MACHINE.dat"));
    EXPECT_TRUE(std::filesystem::is_directory(g_sMadaPath + "backup"));
    EXPECT_EQ(ReadBytes(own / "controller"), ControllerIdentity() + "\n");
    EXPECT_EQ(ControllerIdentity(), std::filesystem::canonical(image).string());
}

} // namespace
} // namespace morvane::test
