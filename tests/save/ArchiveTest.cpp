/*
 * Tests the external-axis archive. ExportArchive writes the current values, pending changes
 * included, as a text with a version line, one line per archived name and ENDDAT. ImportArchive
 * reads such a text and files the differing values as pending changes in g_colMadaChanges. The
 * fixture's ui supplies queued file-dialog and message-box answers and records the dialogs, boxes,
 * enable calls and progress state that the tests check. Change adds a pending change, and Pending
 * flattens the pending changes for whole-set comparison. ArchiveName, which maps a value-map key
 * to its archive line name, is tested on its own at the end.
 */
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/TextFunctions.h"
#include "config/LanguageText.h"
#include "config/Paths.h"
#include "grids/ChangeLists.h"
#include "madata/MadaStore.h"
#include "save/Archive.h"
#include "tests/save/SaveFixture.h"

namespace morvane::test {
namespace {

// Copies each pending change into a map keyed by sKey, so tests compare the whole set regardless
// of order. A repeated key would keep its last item.
std::map<std::string, std::string> Pending() {
    std::map<std::string, std::string> pending;
    for (const auto& entry : g_colMadaChanges) {
        pending[entry.sKey] = entry.sItem;
    }
    return pending;
}

// Every line, the last included, gets CR LF, so Lines({"ENDDAT", ""}) gives "ENDDAT\r\n\r\n", the
// ending export writes.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* sLine : lines) {
        s += std::string(sLine) + "\r\n";
    }
    return s;
}

class ArchiveTest : public SaveTest {
protected:
    // The base fixture's SetUp must run before StartTool.
    void SetUp() override {
        SaveTest::SetUp();
        StartTool();
    }
    // The name is appended directly, so g_sArchivePath must end with a separator. That is also
    // what makes this path name the same file as dir's "archive/…" paths.
    std::string ArchivePath(const std::string& sName) const { return g_sArchivePath + sName; }
    // Imports the archive text from a file the dialog returns.
    bool ImportText(const std::string& sText) {
        // The file is written through dir and answered to the dialog by its full path. Both name
        // the same file in the archive folder.
        const std::string sPath = ArchivePath("in.dat");
        dir.Write("archive/in.dat", sText);
        ui.AnswerFile(sPath);
        return ImportArchive();
    }
};

// The pending "{n 2,d 1}" appears upper-cased as "{N 2,D 1}" on the $RAT_MOT_AX[8] line, so export
// writes pending values over stored ones. Jerk fields go out one line per field, and empty
// external-type entries still get their "name=" line.
TEST_F(ArchiveTest, ExportWritesTheCurrentExternalAxisValues) {
    Change("$RAT_MOT_AX[8]", "{n 2,d 1}");
    const std::string sPath = ArchivePath("ExtAxesData1.dat");
    ui.AnswerFile(sPath);

    EXPECT_TRUE(ExportArchive());

    EXPECT_EQ(ReadBytes(sPath),
              Lines({"BNXVERSION=(V)BN 57",
                     "$EX_AX_NUM=2",
                     "$SERVOFILE7[]=\"MOTOR1\"",
                     "$SERVOFILE8[]=\"MOTOR2\"",
                     "$SERVOFILE9[]=\"\"",
                     "$SERVOFILE10[]=\"\"",
                     "$SERVOFILE11[]=\"\"",
                     "$SERVOFILE12[]=\"\"",
                     "$RAT_MOT_AX[7]={N 10,D 157}",
                     "$RAT_MOT_AX[8]={N 2,D 1}",
                     "$RAT_MOT_AX[9]={N 1,D 1}",
                     "$RAT_MOT_AX[10]={N 1,D 1}",
                     "$RAT_MOT_AX[11]={N 1,D 1}",
                     "$RAT_MOT_AX[12]={N 1,D 1}",
                     "$CURR_COM_EX[1]=101",
                     "$CURR_COM_EX[2]=102",
                     "$CURR_COM_EX[3]=103",
                     "$CURR_COM_EX[4]=104",
                     "$CURR_COM_EX[5]=105",
                     "$CURR_COM_EX[6]=106",
                     "$EX_AX_ASYNC='B0101'",
                     "$ASYNC_T1_FAST='B0010'",
                     "$ASYNC_EX_AX_DECOUPLE='B0000'",
                     "$JERK_MA.AX.E1=100.0",
                     "$JERK_MA.AX.E2=200.0",
                     "$JERK_MA.AX.E3=300.0",
                     "$JERK_MA.AX.E4=400.0",
                     "$JERK_MA.AX.E5=500.0",
                     "$JERK_MA.AX.E6=600.0",
                     "$BRK_MODE='B0101'",
                     "$EX_KIN={ET1 #EASYS,ET2 #NONE,ET3 #NONE,ET4 #NONE,ET5 #NONE,ET6 #NONE}",
                     "$ET1_AX={TR_A1 #E1,TR_A2 #NONE,TR_A3 #NONE}",
                     "$ET2_AX=",
                     "$ET3_AX=",
                     "$ET4_AX=",
                     "$ET5_AX=",
                     "$ET6_AX=",
                     "$ET1_NAME[]=\"TRACK\"",
                     "$ET2_NAME[]=",
                     "$ET3_NAME[]=",
                     "$ET4_NAME[]=",
                     "$ET5_NAME[]=",
                     "$ET6_NAME[]=",
                     "ENDDAT",
                     ""}));
    // Exactly one dialog opens: a save dialog in the archive folder, with the export title, the
    // default name without extension and a .dat filter.
    ASSERT_EQ(ui.dialogs.size(), 1U);
    EXPECT_TRUE(ui.dialogs[0].bSave);
    EXPECT_EQ(ui.dialogs[0].sFolder, g_sArchivePath);
    EXPECT_EQ(ui.dialogs[0].sTitle, T("mnuArchivExtAx"));
    EXPECT_EQ(ui.dialogs[0].sFileName, "ExtAxesData1");
    EXPECT_NE(ui.dialogs[0].sFilter.find("*.dat"), std::string::npos);
    // The UI is disabled once for the export and enabled again afterwards. Progress and busy state
    // are cleared, and the pending change is still there.
    EXPECT_EQ(ui.enableCalls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(ui.bProgressVisible);
    EXPECT_FALSE(ui.bBusy);
    EXPECT_EQ(Pending().size(), 1U);
}

// Answering No to the overwrite question opens the dialog again, which uses the second queued
// file. Cancel then ends the export with false, and both files are kept.
TEST_F(ArchiveTest, ExistingTargetIsAskedAboutUntilTheUserDecides) {
    const std::string sOld = ArchivePath("old.dat");
    const std::string sOther = ArchivePath("other.dat");
    dir.Write("archive/old.dat", "keep");
    dir.Write("archive/other.dat", "keep too");
    // The question holds the path, a blank line (CR LF twice), then the overwrite text.
    const std::string sQuestion = sOld + "\r\n\r\n" + T("DoYouWantToOverwrite");

    ui.AnswerFile(sOld);
    ui.Answer(MsgAnswer::No);
    ui.AnswerFile(sOther);
    ui.Answer(MsgAnswer::Cancel);
    EXPECT_FALSE(ExportArchive());
    EXPECT_EQ(ReadBytes(sOld), "keep");
    EXPECT_EQ(ReadBytes(sOther), "keep too");
    ASSERT_EQ(ui.boxes.size(), 2U);
    EXPECT_EQ(ui.boxes[0].sText, sQuestion);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.boxes[0].defaultButton, MsgAnswer::No);

    // With Yes the old file is overwritten with the archive, which starts with the version line.
    ui.AnswerFile(sOld);
    ui.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(ExportArchive());
    EXPECT_TRUE(ReadBytes(sOld).starts_with("BNXVERSION=(V)BN 57\r\n"));
}

// An empty file answer counts as a cancelled dialog. Both calls return false, no box is shown and
// no file is created.
TEST_F(ArchiveTest, CancelledDialogWritesNothing) {
    ui.AnswerFile("");
    EXPECT_FALSE(ExportArchive());
    ui.AnswerFile("");
    EXPECT_FALSE(ImportArchive());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(std::filesystem::is_empty(g_sArchivePath));
}

// With owner write removed from the folder, export shows two boxes, the first naming the path, and
// creates no file. The permission is added back at the end.
TEST_F(ArchiveTest, ExportIntoAWriteProtectedFolderIsRefused) {
    const std::string sPath = ArchivePath("new.dat");
    std::filesystem::permissions(g_sArchivePath, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    ui.AnswerFile(sPath);
    ui.Answer(MsgAnswer::OK);
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(ExportArchive());

    ASSERT_EQ(ui.boxes.size(), 2U);
    EXPECT_NE(ui.boxes[0].sText.find(sPath), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(sPath));
    std::filesystem::permissions(g_sArchivePath, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

// The existing file is made read-only. After Yes to overwriting, an error box naming the path
// follows, then a try-again box, and the file keeps its old content.
TEST_F(ArchiveTest, FailedExportWriteKeepsTheOldFile) {
    const std::string sPath = ArchivePath("locked.dat");
    dir.Write("archive/locked.dat", "keep");
    std::filesystem::permissions(sPath, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    ui.AnswerFile(sPath);
    ui.Answer(MsgAnswer::Yes);
    ui.Answer(MsgAnswer::OK);
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(ExportArchive());

    ASSERT_EQ(ui.boxes.size(), 3U);
    EXPECT_NE(ui.boxes[1].sText.find(sPath), std::string::npos);
    EXPECT_EQ(ui.boxes[1].icon, MsgIcon::Error);
    EXPECT_EQ(ui.boxes[2].sText, T("ErrorOccuredTryItAgain"));
    EXPECT_EQ(ReadBytes(sPath), "keep");
    EXPECT_FALSE(ui.bProgressVisible);
}

// Importing the file just exported yields no pending change, because values equal to the current
// ones are not filed. The second dialog is an open dialog with the load title.
TEST_F(ArchiveTest, RoundTripFilesNoChange) {
    const std::string sPath = ArchivePath("trip.dat");
    ui.AnswerFile(sPath);
    ASSERT_TRUE(ExportArchive());
    ui.AnswerFile(sPath);

    EXPECT_TRUE(ImportArchive());

    EXPECT_TRUE(Pending().empty());
    ASSERT_EQ(ui.dialogs.size(), 2U);
    EXPECT_FALSE(ui.dialogs[1].bSave);
    EXPECT_EQ(ui.dialogs[1].sTitle, T("mnuLoadExtAx"));
}

// Archive indexes 1… stand for axes 7…, so $CURR_COM_EX[1] files $CURR_COM_EX[7] and $SERVOFILE8[]
// files $SERVOFILE[8], upper-cased. Bit strings are read from the right, starting at axis 7. For
// example 'B001000' gives axes 7 to 10 the values 0,0,0,1, and only 7, 9 and 10 differ from the
// current flags. The brake mode takes only its leftmost bit from the archive, so 'B1000' over
// 'B0101' gives 'B1101'. The archived $RAT_MOT_AX[7] equals the stored value, so its earlier
// pending change is dropped. $RAT_MOT_AX[9] is not in the archive and keeps its change.
TEST_F(ArchiveTest, ImportFilesTheArchivedValuesAsPendingChanges) {
    Change("MOTORTYPE[7]", "MOTOR_A");
    Change("$RAT_MOT_AX[7]", "{N 3,D 3}");
    Change("$RAT_MOT_AX[9]", "{N 5,D 1}");
    const std::string sArchive =
        Lines({"BNXVERSION=(V)BN57", "$EX_AX_NUM=3", "$SERVOFILE7[]=\"MOTOR1\"",
               "$SERVOFILE8[]=\"motor5\"", "$RAT_MOT_AX[7]={N 10,D 157}", "$CURR_COM_EX[1]=90",
               "$EX_AX_ASYNC='B001000'", "$JERK_MA.AX.E2=250.0", "$BRK_MODE='B1000'",
               "$ET1_NAME[]=\"TABLE\"", "ENDDAT"});

    EXPECT_TRUE(ImportText(sArchive));

    EXPECT_EQ(Pending(), (std::map<std::string, std::string>{
                             {"$EX_AX_NUM", "3"},
                             {"$SERVOFILE[8]", "\"MOTOR5\""},
                             {"$RAT_MOT_AX[9]", "{N 5,D 1}"},
                             {"$CURR_COM_EX[7]", "90"},
                             {"$EX_AX_ASYNC[7]", "0"},
                             {"$EX_AX_ASYNC[9]", "0"},
                             {"$EX_AX_ASYNC[10]", "1"},
                             {"$ASYNC_T1_FAST[8]", "0"},
                             {"$JERK_MA.AX.E2", "250.0"},
                             {"$BRK_MODE", "'B1101'"},
                             {"$ET1_NAME[]", "\"TABLE\""},
                         }));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(ui.bProgressVisible);
    EXPECT_EQ(ui.enableCalls, (std::vector<bool>{false, true}));
}

// Each brake-mode spelling is stored directly in the value map, exported and imported again. No
// pending change means the import compares the bit, not the text form.
TEST_F(ArchiveTest, BrakeModeOfAnyFormRoundTripsWithoutAChange) {
    int nTrip = 0;
    for (const char* sBrakeMode : {"'B101'", "'B10101'", "'B 1 0 1'", "'b0101'", "'B1'"}) {
        SCOPED_TRACE(sBrakeMode);
        g_colMadaValues.Remove("$BRK_MODE");
        g_colMadaValues.Add(sBrakeMode, "$BRK_MODE");
        const std::string sPath = ArchivePath("trip" + std::to_string(++nTrip) + ".dat");
        ui.AnswerFile(sPath);
        ASSERT_TRUE(ExportArchive());
        ui.AnswerFile(sPath);
        EXPECT_TRUE(ImportArchive());
        EXPECT_TRUE(Pending().empty());
    }
}

// The "$EX_AX_NUM=3" inside the quoted name is not read as that key's line. Only the name itself
// differs and is filed.
TEST_F(ArchiveTest, ANameInsideAnotherValueIsNotItsLine) {
    EXPECT_TRUE(
        ImportText(Lines({"BNXVERSION=(V)BN 57", "$ET1_NAME[]=\"A $EX_AX_NUM=3\"", "$EX_AX_NUM=2",
                          "$EX_AX_ASYNC='B000101'", "$ASYNC_T1_FAST='B0010'", "ENDDAT"})));
    EXPECT_EQ(Pending(),
              (std::map<std::string, std::string>{{"$ET1_NAME[]", "\"A $EX_AX_NUM=3\""}}));
}

// With no brake-mode line the archive's bit counts as 0. 'B1111' becomes 'B0111', and the three
// lower bits stay as they were.
TEST_F(ArchiveTest, ArchiveWithoutBrakeModeClearsOnlyTheExternalAxisBit) {
    Change("$BRK_MODE", "'B1111'");
    EXPECT_TRUE(ImportText(Lines({"BNXVERSION=(V)BN 57", "ENDDAT"})));
    EXPECT_EQ(Pending().at("$BRK_MODE"), "'B0111'");
}

TEST_F(ArchiveTest, LineFeedOnlyArchiveReadsAsWithCrLf) {
    const std::string sArchive = Lines({"BNXVERSION=(V)BN 57", "$CURR_COM_EX[2]=80",
                                        "$ASYNC_T1_FAST='B1'", "$JERK_MA.AX.E6=150.5", "ENDDAT"});
    ASSERT_TRUE(ImportText(sArchive));
    const auto withCrLf = Pending();
    // Pending changes are cleared so that the LF-only import starts from the same state as the CR
    // LF one.
    g_colMadaChanges = KeyedCollection();

    EXPECT_TRUE(ImportText(Replace(sArchive, "\r\n", "\n")));

    EXPECT_EQ(Pending(), withCrLf);
    EXPECT_EQ(withCrLf.at("$CURR_COM_EX[8]"), "80");
    EXPECT_EQ(withCrLf.at("$JERK_MA.AX.E6"), "150.5");
}

// An archive whose values did not pass their checks imports nothing, and says which lines and
// why; a value equal to the controller's is no change and is not checked.
TEST_F(ArchiveTest, ArchiveWithInvalidValuesImportsNothingAndListsThem) {
    // A pending change is set first to show that a refused import leaves earlier changes
    // untouched. The single OK answers the one refusal box.
    Change("$RAT_MOT_AX[9]", "{N 4,D 1}");
    const auto pendingBefore = Pending();
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(ImportText(
        Lines({"BNXVERSION=(V)BN 57", "$RAT_MOT_AX[7]={N 1", "$EX_AX_NUM=99", "$CURR_COM_EX[1]=ABC",
               "$CURR_COM_EX[2]=80", "$CURR_COM_EX[3]=5", "$SERVOFILE9[]=\"\"", "ENDDAT"})));

    ASSERT_EQ(ui.boxes.size(), 1U);
    const std::string& sBox = ui.boxes[0].sText;
    EXPECT_TRUE(sBox.starts_with(T("ImportRefusedValues"))) << sBox;
    // Refused lines are listed under the tool's keys, so archive index 1 appears as
    // $CURR_COM_EX[7].
    for (const std::string& sLine :
         {"$RAT_MOT_AX[7] = {N 1: " + T("CheckWrongForm"),
          "$EX_AX_NUM = 99: " + T("CheckNotAChoice"), "$CURR_COM_EX[7] = ABC: " + T("NoNumber")}) {
        EXPECT_NE(sBox.find(sLine), std::string::npos) << sLine << " in " << sBox;
    }
    EXPECT_EQ(sBox.find("$CURR_COM_EX[8]"), std::string::npos);
    EXPECT_EQ(sBox.find("$CURR_COM_EX[9]"), std::string::npos)
        << "below its limit: asked, not refused";
    // The empty $SERVOFILE9[] equals the controller's value, so it is not checked and not listed.
    EXPECT_EQ(sBox.find("$SERVOFILE"), std::string::npos);
    EXPECT_EQ(Pending(), pendingBefore);
}

// A value beyond its limit (one the editor let a user confirm and save) is asked about as the
// editor asks; Yes imports the archive, No imports nothing.
TEST_F(ArchiveTest, AValueBeyondItsLimitIsAskedAbout) {
    // Pending changes and recorded boxes are cleared each round, so both answers start alike.
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        g_colMadaChanges = KeyedCollection();
        ui.boxes.clear();
        ui.Answer(answer);

        EXPECT_EQ(ImportText(Lines({"BNXVERSION=(V)BN 57", "$CURR_COM_EX[2]=80",
                                    "$CURR_COM_EX[3]=5", "ENDDAT"})),
                  answer == MsgAnswer::Yes);

        ASSERT_EQ(ui.boxes.size(), 1U);
        const std::string& sBox = ui.boxes[0].sText;
        // The box names the tool's key (archive index 3 stands for axis 9), the value, the message
        // with the limit 10, and ends with the question.
        EXPECT_TRUE(sBox.starts_with("$CURR_COM_EX[9] = 5: " + T("CheckBelowMin") + " 10")) << sBox;
        EXPECT_TRUE(sBox.ends_with(T("DoYouWantTheSmallVal"))) << sBox;
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Question);
        if (answer == MsgAnswer::Yes) {
            EXPECT_EQ(g_colMadaChanges.Item("$CURR_COM_EX[9]"), "5");
            EXPECT_EQ(g_colMadaChanges.Item("$CURR_COM_EX[8]"), "80");
        } else {
            EXPECT_TRUE(g_colMadaChanges.Empty());
        }
    }
}

// A section read only in part leaves keys out of the value map; they are neither exported nor
// imported, and the rest goes through.
TEST_F(ArchiveTest, KeysTheValueMapLacksAreLeftOut) {
    // Both keys are removed from the value map. Export then leaves their lines out but still ends
    // with ENDDAT and a blank line, and import skips them although the archive holds them.
    g_colMadaValues.Remove("$BRK_MODE");
    g_colMadaValues.Remove("$EX_AX_NUM");
    const std::string sPath = ArchivePath("part.dat");
    ui.AnswerFile(sPath);
    ASSERT_TRUE(ExportArchive());
    const std::string sExported = ReadBytes(sPath);
    EXPECT_EQ(sExported.find("$BRK_MODE"), std::string::npos);
    EXPECT_EQ(sExported.find("$EX_AX_NUM"), std::string::npos);
    EXPECT_TRUE(sExported.ends_with("\r\nENDDAT\r\n\r\n"));

    EXPECT_TRUE(ImportText(Lines({"BNXVERSION=(V)BN 57", "$EX_AX_NUM=3", "$BRK_MODE='B1000'",
                                  "$CURR_COM_EX[1]=90", "ENDDAT"})));

    // Bit-string flags missing from the archive read as 0.
    EXPECT_EQ(Pending(), (std::map<std::string, std::string>{{"$CURR_COM_EX[7]", "90"},
                                                             {"$EX_AX_ASYNC[7]", "0"},
                                                             {"$EX_AX_ASYNC[9]", "0"},
                                                             {"$ASYNC_T1_FAST[8]", "0"}}));
}

// One unreadable archive. sName also names the test instance.
struct BadArchive {
    const char* sName;
    const char* sText; // nullptr = no such file
    bool bWrongType;   // the controller-type message, else the unreadable-archive one
};

// A missing, empty or foreign version line gives the controller-type message. A cut-off line, a
// missing ENDDAT, an empty file or no file at all gives the path with the cannot-load text.
const BadArchive kBadArchives[] = {
    {"OtherControllerType", "BNXVERSION=(V)BN 86T\r\n$EX_AX_NUM=3\r\nENDDAT\r\n", true},
    {"NoVersionLine", "$EX_AX_NUM=3\r\nENDDAT\r\n", true},
    {"EmptyVersion", "BNXVERSION=\r\n$EX_AX_NUM=3\r\nENDDAT\r\n", true},
    {"CutOffInALine", "BNXVERSION=(V)BN 57\r\n$EX_AX_NUM=3\r\n$RAT_MOT_AX[7]={N 1", false},
    {"CutOffAfterALine", "BNXVERSION=(V)BN 57\r\n$EX_AX_NUM=3\r\n", false},
    {"EmptyFile", "", false},
    {"Missing", nullptr, false},
};

class BadArchiveTest : public ArchiveTest, public ::testing::WithParamInterface<BadArchive> {};

// Every bad archive must show exactly one error box, leave the earlier pending change as it was,
// and still disable and enable the UI once.
TEST_P(BadArchiveTest, ImportsNothing) {
    const BadArchive& b = GetParam();
    Change("$RAT_MOT_AX[9]", "{N 5,D 1}");
    const auto before = Pending();
    const std::string sPath = ArchivePath("bad.dat");
    if (b.sText) {
        dir.Write("archive/bad.dat", b.sText);
    }
    ui.AnswerFile(sPath);
    ui.Answer(MsgAnswer::OK);

    EXPECT_FALSE(ImportArchive());

    ASSERT_EQ(ui.boxes.size(), 1U);
    EXPECT_EQ(ui.boxes[0].sText, b.bWrongType
                                     ? T("WrongControlType") + "\r\n\r\n" + T("CantLoadData")
                                     : sPath + "\r\n\r\n" + T("CantLoadData"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(Pending(), before);
    EXPECT_EQ(ui.enableCalls, (std::vector<bool>{false, true}));
}

INSTANTIATE_TEST_SUITE_P(Rows, BadArchiveTest, ::testing::ValuesIn(kBadArchives),
                         [](const auto& info) { return std::string(info.param.sName); });

// sKeyAfter is the key as it stands after the call, which ArchiveName may rewrite in place. An
// empty sName means the key is not archived.
struct NameCase {
    const char* sKey;
    const char* sName;
    const char* sKeyAfter;
};

// Axes 7 to 12 map to archive indexes 1 to 6: $CURR_COM_EX[7] gives [1] and $INC_EXTAX[12] gives
// [6]. Keys of axes below 7 get no name. Per-axis flags name their whole bit string. $JERK_MA[9]
// names field E3 (9 − 6), and its key is rewritten to that name. $RAT_MOT_AX keeps its own index.
const NameCase kNames[] = {
    {"$SERVOFILE[7]", "$SERVOFILE7[]", "$SERVOFILE[7]"},
    {"$SERVOFILE[3]", "", "$SERVOFILE[3]"},
    {"$CURR_COM_EX[7]", "$CURR_COM_EX[1]", "$CURR_COM_EX[7]"},
    {"$INC_EXTAX[12]", "$INC_EXTAX[6]", "$INC_EXTAX[12]"},
    {"$INC_EXTAX[6]", "", "$INC_EXTAX[6]"},
    {"$EX_AX_ASYNC[9]", "$EX_AX_ASYNC", "$EX_AX_ASYNC[9]"},
    {"$ASYNC_T1_FAST", "$ASYNC_T1_FAST", "$ASYNC_T1_FAST"},
    {"$ET3_NAME[]", "$ET3_NAME[]", "$ET3_NAME[]"},
    {"MOTORTYPE[8]", "", "MOTORTYPE[8]"},
    {"$JERK_MA[9]", "$JERK_MA.AX.E3", "$JERK_MA.AX.E3"},
    {"$JERK_MA[2]", "", "$JERK_MA[2]"},
    {"$RAT_MOT_AX[10]", "$RAT_MOT_AX[10]", "$RAT_MOT_AX[10]"},
    {"$RAT_MOT_AX[1]", "", "$RAT_MOT_AX[1]"},
    {"$EX_KIN", "$EX_KIN", "$EX_KIN"},
};

// The key is passed as a modifiable copy, so the check after the call sees any rewrite ArchiveName
// made to it.
TEST(ArchiveNameTest, NamesEveryKindOfKey) {
    for (const NameCase& c : kNames) {
        std::string sKey = c.sKey;
        EXPECT_EQ(ArchiveName(sKey), c.sName) << c.sKey;
        EXPECT_EQ(sKey, c.sKeyAfter) << c.sKey;
    }
}

} // namespace
} // namespace morvane::test
