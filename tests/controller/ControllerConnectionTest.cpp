/*
 * Tests the connection layer against a simulated controller image: connecting and releasing the
 * connection object, the no-connection box, the precondition check and its reason text, the stop,
 * write and restart sequence, and reading and writing controller files through a cache folder.
 * Each test builds an image under the fixture's temporary root (a controller.ini with variables,
 * fault and interpreter sections, files in R1, an optional registry file), selects it, connects,
 * and checks return values, the server's journal of actions and the bytes on disk. A fault section
 * names a server object and one of its method numbers; Calls says how many calls of it fail.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/FileIo.h"
#include "config/LanguageText.h"
#include "controller/ControllerConnection.h"
#include "controller/TrellComm.h"
#include "tests/controller/ControllerFixture.h"

namespace morvane::test {
namespace {

// Adds one helper for the failed-connection path to the shared controller fixture.
class Connection : public ControllerTest {
protected:
    // Checks the whole outcome of a failed connect: false, exactly one error box with the
    // NotConnectTrell text, and g_oTrell still null, so no half-built connection object is left
    // behind. The OK answer is queued first so the scripted UI has an answer for the box it will
    // show.
    void ExpectNoConnection() {
        ui.Answer(MsgAnswer::OK);
        EXPECT_FALSE(ConnectController());
        // ASSERT rather than EXPECT, because boxes[0] below would index past the end if no box had
        // been shown.
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].sText, T("NotConnectTrell"));
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Error);
        EXPECT_EQ(g_oTrell, nullptr);
    }
};

TEST_F(Connection, ConnectsToAReachableImageAndReleasesTheObjectAtTheEnd) {
    MakeImage();
    bool bDeactivated = false;
    // The hook is called by DisconnectController. It captures a local of this test by reference.
    SetPendantDeactivation([&] { bDeactivated = true; });
    ASSERT_TRUE(ConnectController());
    ASSERT_NE(g_oTrell, nullptr);
    EXPECT_TRUE(g_oTrell->TrellIsConnected());
    DisconnectController();
    EXPECT_EQ(g_oTrell, nullptr);
    EXPECT_TRUE(bDeactivated);
    // The hook is cleared at the end because it refers to bDeactivated, which is gone once this
    // test returns; a later disconnect must not call it.
    SetPendantDeactivation({});
}

TEST_F(Connection, MissingImageGivesTheNoConnectionBox) {
    // A folder that does not exist under the temporary root.
    SetControllerImage((root.Path() / "nowhere").string());
    ExpectNoConnection();
}

TEST_F(Connection, NoImageSelectedGivesTheNoConnectionBox) {
    // An empty selection takes the same failure path as a missing folder.
    SetControllerImage("");
    ExpectNoConnection();
}

TEST_F(Connection, ImageWithoutControllerIniCannotBeReached) {
    // Only R1 data is written and no controller.ini, so the folder exists but the connect still
    // fails.
    root.Write("image/R1/$MACHINE.DAT", "DEFDAT\r\n");
    // Selects the image folder written so far, without MakeImage's defaults.
    Select();
    ExpectNoConnection();
}

TEST_F(Connection, UnreachableServerGivesTheNoConnectionBox) {
    // Reachable=No in the Server section makes the simulated server refuse the connection.
    MakeImage("[Server]\nReachable=No\n");
    ExpectNoConnection();
}

TEST_F(Connection, FactoryRefusingOnceIsRecoveredOnTheNextConnection) {
    // Calls=1 fails only the first factory call, so the first connect fails and the second
    // succeeds, which shows that no failed state is kept between attempts.
    MakeImage("[Fault Factory.1]\nCalls=1\n");
    ExpectNoConnection();
    EXPECT_TRUE(ConnectController());
}

// The preconditions, each alone and all together.
struct PreconditionCase {
    // Also the name of the generated test, so it must be unique and usable as an identifier.
    const char* sName;
    const char* sUserMode; // the registry value line, "" = no registry file
    // Written as is after $MODE_OP=, so it can hold more than the mode token.
    const char* sMode;
    // Written as is after $PRO_STATE=.
    const char* sProState;
    std::vector<const char*> reasons; // the expected reason keys, in order
};

class Preconditions : public ControllerTest,
                      public ::testing::WithParamInterface<PreconditionCase> {};

// Each case writes its own controller.ini with both interlock variables and a $PRO_I_O entry
// naming the submit program, plus R1 data, and it writes the registry file only when sUserMode is
// not empty.
TEST_P(Preconditions, ListTheFailingTestsInOrder) {
    const PreconditionCase& c = GetParam();
    root.Write("image/controller.ini", std::string("[Variables]\n$MODE_OP=") + c.sMode +
                                           "\n$PRO_STATE=" + c.sProState +
                                           "\n$PRO_I_O[]=\"/R1/SPS()\"\n");
    root.Write("image/R1/$MACHINE.DAT", "DEFDAT\r\n");
    if (*c.sUserMode) {
        root.Write("image/HKEY_CURRENT_USER.reg", RegFile(c.sUserMode));
    }
    Select();
    ASSERT_TRUE(ConnectController());
    // Starts with "old" so that the test proves CheckPreconditions replaces the text rather than
    // appending to it; a passing case must leave it empty.
    std::string sReasons = "old";
    const bool bOk = CheckPreconditions(sReasons);
    EXPECT_EQ(bOk, c.reasons.empty());
    std::string sExpected;
    if (!c.reasons.empty()) {
        // Builds the expected text as the heading plus CRLF, then CRLF, "- " and the text for each
        // reason. With two reasons it is heading\r\n\r\n- A\r\n- B, so a blank line separates the
        // heading from the first reason.
        sExpected = T("FollowingConditionsNotFulfilled") + "\r\n";
        for (const char* sKey : c.reasons) {
            // A key missing from the language table could give empty text on both sides, and the
            // comparison would then pass without checking anything.
            ASSERT_FALSE(T(sKey).empty()) << sKey;
            sExpected += "\r\n- " + T(sKey);
        }
    }
    EXPECT_EQ(sReasons, sExpected);
}

// dword 0x14 is 20. The cases show 20 and 30 passing the expert check while 10 and 19 fail it, and
// a text value such as "20" is judged the same way.
const char* const kExpert = "\"ActUserMode\"=dword:00000014";
// dword 0x0a is 10, which fails the expert check in the cases below.
const char* const kOperator = "\"ActUserMode\"=dword:0000000a";

// The lambda gives each instance its sName, so a failure shows the case by name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Preconditions,
    ::testing::Values(
        PreconditionCase{"AllHold", kExpert, "#T1", "#P_FREE", {}},
        PreconditionCase{"T2Holds", kExpert, "#T2", "#P_FREE", {}},
        PreconditionCase{"ModeWithNameInFront", kExpert, "MODE #T2 MANUAL", "#P_FREE", {}},
        PreconditionCase{
            "UserGroupAlone", kOperator, "#T2", "#P_FREE", {"UserGroupExpertNotSelected"}},
        PreconditionCase{"UserGroupAsText", "\"ActUserMode\"=\"20\"", "#T1", "#P_FREE", {}},
        PreconditionCase{"UserGroupTextBelow",
                         "\"ActUserMode\"=\"19\"",
                         "#T1",
                         "#P_FREE",
                         {"UserGroupExpertNotSelected"}},
        PreconditionCase{
            "HigherGroupHolds", "\"ActUserMode\"=dword:0000001e", "#T1", "#P_FREE", {}},
        PreconditionCase{"NoRegistryFileHolds", "", "#T1", "#P_FREE", {}},
        PreconditionCase{
            "MissingValueHolds", "\"OtherValue\"=dword:00000001", "#T1", "#P_FREE", {}},
        PreconditionCase{
            "AutomaticModeAlone", kExpert, "#AUT", "#P_FREE", {"ModeSelectorSwitchNotT1T2"}},
        PreconditionCase{"LowerCaseModeIsNoManualMode",
                         kExpert,
                         "#t1",
                         "#P_FREE",
                         {"ModeSelectorSwitchNotT1T2"}},
        PreconditionCase{
            "ProgramSelectedAlone", kExpert, "#T1", "#P_ACTIVE", {"ProgramNotCanceled"}},
        PreconditionCase{
            "AllThree",
            kOperator,
            "#EX",
            "#P_RESET",
            {"UserGroupExpertNotSelected", "ModeSelectorSwitchNotT1T2", "ProgramNotCanceled"}}),
    [](const auto& info) { return std::string(info.param.sName); });

// An interlock whose variable cannot be read is not taken as met.
TEST_F(ControllerTest, UnreadableVariablesCountAsNotMet) {
    // With SyncVar.1 set to Always, every variable read fails. Both interlocks then report a "not
    // read" reason instead of passing, although the values in the file would pass. No registry
    // file is written, which passes the user check as in NoRegistryFileHolds.
    root.Write("image/controller.ini", "[Variables]\n$MODE_OP=#T1\n$PRO_STATE=#P_FREE\n"
                                       "[Fault SyncVar.1]\nCalls=Always\nbstrCause=busy\n");
    Select();
    ASSERT_TRUE(ConnectController());
    std::string sReasons;
    EXPECT_FALSE(CheckPreconditions(sReasons));
    // The mode reason comes before the program-state reason, in the same order as the
    // parameterised cases.
    EXPECT_EQ(sReasons, T("FollowingConditionsNotFulfilled") + "\r\n\r\n- " +
                            T("ModeSelectorNotRead") + "\r\n- " + T("ProgramStateNotRead"));
}

TEST_F(ControllerTest, WriteBackStopsCancelsWritesAndRunsInThatOrder) {
    // #P_ACTIVE marks a program as running, so the stop sequence must also cancel it before the
    // write.
    MakeImage("[Variables]\n$PRO_STATE=#P_ACTIVE\n");
    ASSERT_TRUE(ConnectController());
    ASSERT_TRUE(StopInterpreters());
    ASSERT_TRUE(DownloadTextToController("$MACHINE.dat", "NEW TEXT\r\n"));
    ASSERT_TRUE(RestartSubmitInterpreter());
    // StopInterpreters gives the first four entries: control level, robot level, control level
    // again, then cancel. The write is of the 10 bytes of "NEW TEXT\r\n", under the listed name
    // $MACHINE.DAT although "$MACHINE.dat" was asked for. The restart runs /R1/SPS on the control
    // level.
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "STOP control level",
                             "STOP robot level",
                             "STOP control level",
                             "CANCEL mode 0",
                             "WRITE BNX:\\R1\\$MACHINE.DAT 10 bytes",
                             "RUN control level /R1/SPS",
                         }));
    EXPECT_EQ(ReadBytes(Image() / "R1" / "$MACHINE.DAT"), "NEW TEXT\r\n");
    std::string sReasons;
    // The cancel has reset the program state, so the program-state precondition holds again after
    // the write.
    EXPECT_TRUE(CheckPreconditions(sReasons)) << "the cancel frees the program";
}

TEST_F(ControllerTest, StopInterpretersRunsAllThreeStepsEvenWhenOneFails) {
    // Calls=1 on the stop method fails only its first call, the first control-level stop. The
    // journal holds only calls that succeeded, so it shows that the other three steps still ran
    // while the overall result is false.
    MakeImage("[Fault SyncSelect.3]\nCalls=1\n");
    ASSERT_TRUE(ConnectController());
    EXPECT_FALSE(StopInterpreters());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"STOP robot level", "STOP control level",
                                                   "CANCEL mode 0"}));
    // The failed step leaves an error text on the connection object.
    EXPECT_NE(g_oTrell->TrellError(), "");
}

TEST_F(ControllerTest, CancelFailureFailsTheStop) {
    // Every cancel fails; the stops succeeding is not enough for StopInterpreters to report
    // success.
    MakeImage("[Fault SyncSelect.4]\nCalls=Always\n");
    ASSERT_TRUE(ConnectController());
    EXPECT_FALSE(StopInterpreters());
}

TEST_F(ControllerTest, RunningProgramCannotBeCancelledWithoutStoppingTheRobotLevel) {
    MakeImage("[Variables]\n$PRO_STATE=#P_ACTIVE\n");
    ASSERT_TRUE(ConnectController());
    // A cancel with a timeout and no stop first is refused while the program is #P_ACTIVE, and the
    // server's cause mentions that the program is running.
    EXPECT_FALSE(g_oTrell->CancelModul(3000));
    EXPECT_NE(g_oTrell->TrellError().find("running"), std::string::npos);
}

TEST_F(ControllerTest, RestartFailsWhenTheServerRefusesOrNoSubmitProgramIsNamed) {
    // SyncSelect.5 fails once, so the first restart fails and an immediate retry succeeds.
    MakeImage("[Fault SyncSelect.5]\nCalls=1\n");
    ASSERT_TRUE(ConnectController());
    EXPECT_FALSE(RestartSubmitInterpreter());
    EXPECT_TRUE(RestartSubmitInterpreter());
    DisconnectController();

    // This second image names no $PRO_I_O program, so the restart has nothing to run and fails
    // although the server works.
    root.Write("image2/controller.ini", "[Variables]\n$MODE_OP=#T1\n");
    SetControllerImage((root.Path() / "image2").string());
    ASSERT_TRUE(ConnectController());
    EXPECT_FALSE(RestartSubmitInterpreter());
}

TEST_F(ControllerTest, DownloadFailureLeavesTheControllerFileAsItWas) {
    // SyncFile.10 is the server's write call. MakeImage's second argument is the content of
    // $MACHINE.DAT, so the test can check that a failed write leaves those bytes, and that the
    // bstrCause appears in the error text.
    MakeImage("[Fault SyncFile.10]\nCalls=Always\nbstrCause=Disk full\n", "OLD\r\n");
    ASSERT_TRUE(ConnectController());
    EXPECT_FALSE(DownloadTextToController("$MACHINE.DAT", "NEW\r\n"));
    EXPECT_EQ(ReadBytes(Image() / "R1" / "$MACHINE.DAT"), "OLD\r\n");
    EXPECT_NE(g_oTrell->TrellError().find("bstrCause=Disk full"), std::string::npos);
}

// Write protection counts by the owner's permission bits, whoever runs the tool, for the file
// and for its folder alike.
TEST_F(ControllerTest, WriteProtectedControllerFileOrFolderIsNotWritten) {
    // Named so that the folder case can be told apart in the check on OTHER.DAT below.
    const std::string kFolder = "R1";
    for (const std::string& sProtected : {std::string("R1/$MACHINE.DAT"), kFolder}) {
        // ControlLevel=Stopped keeps the running submit interpreter from locking the machine data,
        // so write protection is the only reason left to refuse the write.
        MakeImage("[Interpreters]\nControlLevel=Stopped\n", "OLD\r\n");
        // Only the owner's write bit is removed; the group and other bits stay as they are.
        std::filesystem::permissions(Image() / sProtected, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        ASSERT_TRUE(ConnectController());
        EXPECT_FALSE(DownloadTextToController("$MACHINE.DAT", "NEW\r\n")) << sProtected;
        // A new file in R1 can still be written when only $MACHINE.DAT is protected, but not when
        // the folder itself is.
        EXPECT_EQ(DownloadTextToController("OTHER.DAT", "NEW\r\n"), sProtected != kFolder);
        EXPECT_EQ(ReadBytes(Image() / "R1" / "$MACHINE.DAT"), "OLD\r\n") << sProtected;
        DisconnectController();
        // The bit is given back so that the next iteration's MakeImage and the removal of the
        // temporary root can write to the path again.
        std::filesystem::permissions(Image() / sProtected, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
}

// Every reading copies the file into a folder of its own and removes it: no copy is left where
// a run on another controller, or a later run, could take it for its own.
TEST_F(ControllerTest, LoadControllerFileReadsEveryByteAndLeavesNoCopy) {
    // The bytes include one above 0x7F and an embedded NUL, so a reading that stopped at NUL or
    // changed bytes would fail the comparison.
    constexpr char kBytes[] = "&ACCESS RV\r\nDEFDAT $MACHINE\r\n\xE4\0;after a NUL\r\n";
    // sizeof minus one drops only the literal's closing NUL; the length constructor keeps the NUL
    // inside the text.
    const std::string sBytes(kBytes, sizeof kBytes - 1);
    MakeImage({}, sBytes);
    ASSERT_TRUE(ConnectController());
    std::string sText;
    LoadControllerFile("$MACHINE.DAT", sText);
    EXPECT_EQ(sText, sBytes);
    // The last journal entry is the server's copy into a subfolder of the cache folder, named
    // after the cache path and a separator.
    const std::string sCopy = Journal().back();
    EXPECT_TRUE(sCopy.starts_with("COPY BNX:\\R1\\$MACHINE.DAT -> " + Cache().string() + "/"))
        << sCopy;
    // The whole cache folder is empty after the reading, so its subfolder went too.
    EXPECT_TRUE(std::filesystem::is_empty(Cache()));
}

// A folder of a reading whose process has gone is removed by the next reading; one of a living
// process is left alone.
TEST_F(ControllerTest, ReadingsOfGoneProcessesAreRemoved) {
    MakeImage();
    // A leftover reading folder whose name carries a process number taken to be gone.
    root.Write("cache/morvane/image-0123456789abcdef.read-999999999.AbCdEf/$MACHINE.DAT",
               "OLD\r\n");
    // The test's parent process is alive while the test runs, so a folder named with its process
    // number counts as belonging to a living process.
    const std::string sLiving =
        "image-0123456789abcdef.read-" + std::to_string(::getppid()) + ".XyZ123";
    root.Write("cache/morvane/" + sLiving + "/$MACHINE.DAT", "BUSY\r\n");
    ASSERT_TRUE(ConnectController());
    std::string sText;
    LoadControllerFile("$MACHINE.DAT", sText);
    EXPECT_FALSE(std::filesystem::exists(Cache() / "image-0123456789abcdef.read-999999999.AbCdEf"));
    EXPECT_TRUE(std::filesystem::exists(Cache() / sLiving));
}

// Without a usable cache folder a reading goes to a folder of this user's in the temporary
// folder, and only to one that nobody else may write.
TEST_F(ControllerTest, WithoutACacheFolderAReadingUsesOnlyAPrivateTemporaryFolder) {
    MakeImage({}, "DEFDAT\r\n");
    root.Write("not-a-folder", "x");
    // XDG_CACHE_HOME points below a regular file, so no cache folder can be created there and the
    // reading must fall back to the temporary folder.
    setenv("XDG_CACHE_HOME", (root.Path() / "not-a-folder" / "cache").c_str(), 1);
    const char* pOldTmp = std::getenv("TMPDIR");
    const std::string sOldTmp = pOldTmp ? pOldTmp : "";
    // The earlier TMPDIR is saved above and put back at the end, because setenv changes the
    // environment of the whole test process.
    setenv("TMPDIR", (root.Path() / "tmp").c_str(), 1);
    std::filesystem::create_directories(root.Path() / "tmp");
    // The private folder expected under TMPDIR: "morvane-" followed by the effective user id.
    const std::filesystem::path own =
        root.Path() / "tmp" / ("morvane-" + std::to_string(::geteuid()));
    ASSERT_TRUE(ConnectController());

    std::string sText;
    LoadControllerFile("$MACHINE.DAT", sText);
    EXPECT_EQ(sText, "DEFDAT\r\n");
    // The folder was created for the reading and left empty once the copy was removed.
    EXPECT_TRUE(std::filesystem::is_empty(own));

    // perms::all lets anyone write the folder, so the next reading refuses it and returns empty
    // text.
    std::filesystem::permissions(own, std::filesystem::perms::all);
    LoadControllerFile("$MACHINE.DAT", sText);
    EXPECT_EQ(sText, "") << "a folder others may write is not read from";
    if (pOldTmp) {
        setenv("TMPDIR", sOldTmp.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

TEST_F(ControllerTest, FailedUploadGivesEmptyTextEvenWithAnOldLocalCopy) {
    // SyncFile.5 is the copy to local disk. It always fails, and a file of the same name in the
    // cache root, from an earlier run, must not be returned as the text.
    MakeImage("[Fault SyncFile.5]\nCalls=Always\n");
    root.Write("cache/morvane/$MACHINE.DAT", "FROM AN EARLIER RUN\r\n");
    ASSERT_TRUE(ConnectController());
    std::string sText = "something";
    LoadControllerFile("$MACHINE.DAT", sText);
    EXPECT_EQ(sText, "");
}

TEST_F(ControllerTest, UploadWithoutConnectionGivesEmptyText) {
    // No ConnectController here; the text given in is still cleared.
    std::string sText = "something";
    LoadControllerFile("$MACHINE.DAT", sText);
    EXPECT_EQ(sText, "");
}

TEST_F(ControllerTest, ImageWithoutR1ConnectsButHasNoFiles) {
    // Only the variables and no R1 folder: the connect works, and each file operation fails.
    root.Write("image/controller.ini", kDefaultVariables);
    Select();
    ASSERT_TRUE(ConnectController());
    std::string sText = "x";
    LoadControllerFile("$MACHINE.DAT", sText);
    EXPECT_EQ(sText, "");
    EXPECT_FALSE(DownloadTextToController("$MACHINE.DAT", "NEW\r\n"));
    // A failed download must not create R1.
    EXPECT_FALSE(std::filesystem::exists(Image() / "R1"));
}

TEST_F(ControllerTest, FiftyMegabyteFileTravelsBothWaysUnchanged) {
    std::string sBlock;
    for (int i = 0; i < 64; ++i) {
        // i % 12 + 1 keeps the index from 1 to 12, so each block has 64 distinct lines.
        sBlock += "$AXIS_TYPE[" + std::to_string(i % 12 + 1) + "]=" + std::to_string(i) + "\r\n";
    }
    std::string sBig;
    // 50u << 20 is 52,428,800 bytes. One block more is reserved because the loop stops only after
    // the append that reaches the limit, so the last append needs no reallocation.
    sBig.reserve((50u << 20) + sBlock.size());
    while (sBig.size() < (50u << 20)) {
        sBig += sBlock;
    }
    // The machine data can be written only while the submit interpreter stands.
    MakeImage("[Interpreters]\r\nControlLevel=Stopped\r\n", sBig);
    ASSERT_TRUE(ConnectController());
    std::string sText;
    LoadControllerFile("$MACHINE.DAT", sText);
    ASSERT_EQ(sText.size(), sBig.size());
    // EXPECT_TRUE on == instead of EXPECT_EQ, so a failure does not print two 50 MB strings.
    EXPECT_TRUE(sText == sBig);
    // Changing the first byte makes the written text differ from what is already on the
    // controller, so the final check proves the write happened.
    sText[0] = '#';
    ASSERT_TRUE(DownloadTextToController("$MACHINE.DAT", sText));
    EXPECT_TRUE(ReadBytes(Image() / "R1" / "$MACHINE.DAT") == sText);
}

// Controller file names that are no plain file name are refused before anything is touched.
class BadName : public ControllerTest, public ::testing::WithParamInterface<const char*> {};

// outside.dat is placed in R1, in the root and in the cache. Each bad name aims at one of them,
// and the empty journal proves that no server call was made at all.
TEST_P(BadName, IsRefusedAndNothingOutsideTheImageIsTouched) {
    MakeImage();
    root.Write("image/R1/outside.dat", "IN R1\r\n");
    root.Write("outside.dat", "SECRET\r\n");
    root.Write("cache/outside.dat", "SECRET\r\n");
    ASSERT_TRUE(ConnectController());
    std::string sText = "x";
    LoadControllerFile(GetParam(), sText);
    EXPECT_EQ(sText, "");
    EXPECT_FALSE(DownloadTextToController(GetParam(), "OVERWRITTEN\r\n"));
    EXPECT_EQ(ReadBytes(root.Path() / "outside.dat"), "SECRET\r\n");
    EXPECT_EQ(ReadBytes(root.Path() / "cache" / "outside.dat"), "SECRET\r\n");
    EXPECT_EQ(Journal(), std::vector<std::string>{});
}

// Parent paths with either separator, a name with a folder, an absolute path, wildcards, a name
// without a point, the empty name, ".." and a name with a colon.
INSTANTIATE_TEST_SUITE_P(Names, BadName,
                         ::testing::Values("../outside.dat", "..\\..\\outside.dat",
                                           "R1/$MACHINE.DAT", "/etc/hostname.txt", "*.DAT",
                                           "$MACHINE?DAT", "MACHINE", "", "..", "A:B.DAT"));

TEST_F(ControllerTest, TheCauseOfAFailedCallIsGoneWithTheNextCall) {
    // SyncVar.1 fails only its first call, with the cause "busy".
    root.Write("image/controller.ini", "[Variables]\n$MODE_OP=#T1\n"
                                       "[Fault SyncVar.1]\nCalls=1\nbstrCause=busy\n");
    Select();
    ASSERT_TRUE(ConnectController());
    std::string sValue;
    EXPECT_FALSE(g_oTrell->ShowVar("$MODE_OP", sValue));
    EXPECT_EQ(ControllerErrorCause(), "busy");
    EXPECT_TRUE(g_oTrell->ShowVar("$MODE_OP", sValue));
    // A successful call clears the stored cause instead of keeping the last failure's.
    EXPECT_EQ(ControllerErrorCause(), "");
}

TEST_F(ControllerTest, GarbageInControllerIniIsSkipped) {
    // Control bytes, an unclosed section header, a key without a name, an unknown section, a line
    // without '=', fault sections without a method number or with a non-numeric one, and an
    // invalid ControlLevel; none of these stops the parser or keeps the valid $MODE_OP line from
    // being read.
    root.Write("image/controller.ini", "\x01\x02 garbage\n[Variables\n=novalue\n[Nonsense]\n"
                                       "X=1\n[Variables]\n$MODE_OP=#T1\nno equals sign\n"
                                       "[Fault SyncVar]\nCalls=1\n[Fault SyncVar.x]\n"
                                       "[Interpreters]\nControlLevel=maybe\n");
    root.Write("image/R1/$MACHINE.DAT", "DEFDAT\r\n");
    Select();
    ASSERT_TRUE(ConnectController());
    std::string sValue;
    EXPECT_TRUE(g_oTrell->ShowVar("$MODE_OP", sValue));
    // ShowVar returns the text as name=value, not the bare value.
    EXPECT_EQ(sValue, "$MODE_OP=#T1");
}

} // namespace
} // namespace morvane::test
