/*
 * Tests cTrellComm directly against the simulated server, not through the connection layer:
 * variable reads and writes, the error text built from the server's message record, the factory's
 * objects, file transfers between controller, memory and disk, interpreter commands, and
 * subscriptions and messages passed to a parent. Init must succeed with a parent before
 * ConnectToTrell, and the file and variable methods need a connection. The outcomes are read from
 * return values, the error text, the image files and the journal of successful server actions. The
 * last tests cover the static helpers for file names and bytes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/FileIo.h"
#include "common/ScriptedUi.h"
#include "config/LanguageText.h"
#include "controller/TrellComm.h"
#include "tests/controller/ControllerFixture.h"

namespace morvane::test {
namespace {

// Records each callback as text so tests can compare whole sequences: results as given, commands
// as "number:text", messages as "text|number".
struct RecordingParent : TrellParent {
    void SetInfoResult(const std::string& s) override { results.push_back(s); }
    void Trell1_CmdMessage(std::int32_t n, const std::string& s) override {
        commands.push_back(std::to_string(n) + ":" + s);
    }
    void RobMessage(const std::string& s, std::int32_t n) override {
        messages.push_back(s + "|" + std::to_string(n));
    }
    std::vector<std::string> results, commands, messages;
};

class Trell : public ControllerTest {
protected:
    // ConnectToTrell's second argument of 0 connects without message mode, and -1 turns message
    // mode on. The ASSERTs here return only from this helper, so a test goes on after a failed
    // connect.
    void Connect(const std::string& sExtra = {}, const std::string& sMachineDat = "DEFDAT\r\n") {
        MakeImage(sExtra, sMachineDat);
        ASSERT_TRUE(trell.Init(&parent));
        ASSERT_TRUE(trell.ConnectToTrell("ConfExtAxData", 0));
    }
    RecordingParent parent;
    cTrellComm trell;
};

TEST_F(Trell, InitWithoutParentChangesNothing) {
    MakeImage();
    // Without a parent, Init fails and the object stays unable to connect.
    EXPECT_FALSE(trell.Init(nullptr));
    EXPECT_FALSE(trell.TrellIsConnected());
    EXPECT_FALSE(trell.ConnectToTrell("ConfExtAxData"));
}

TEST_F(Trell, ShowVarGivesNameAndValue) {
    Connect();
    std::string sValue;
    ASSERT_TRUE(trell.ShowVar("$PRO_STATE", sValue));
    EXPECT_EQ(sValue, "$PRO_STATE=#P_FREE");
    ASSERT_TRUE(trell.SetVar("$MODE_OP", "#AUT"));
    // Variable names match without regard to case, and the result repeats the name in the form it
    // was asked for.
    ASSERT_TRUE(trell.ShowVar("$mode_op", sValue));
    EXPECT_EQ(sValue, "$mode_op=#AUT");
    // A successful call leaves the error text empty.
    EXPECT_EQ(trell.TrellError(), "");
}

TEST_F(Trell, RejectedVariableLeavesTheValueAndDescribesTheError) {
    Connect();
    std::string sValue = "unchanged";
    EXPECT_FALSE(trell.ShowVar("$NO_SUCH", sValue));
    EXPECT_EQ(sValue, "unchanged");
    // The cause and the parameters are both in the text, each parameter written as "varParams(i)
    // =value".
    EXPECT_NE(trell.TrellError().find("bstrCause=unknown variable $NO_SUCH"), std::string::npos);
    EXPECT_NE(trell.TrellError().find(" , varParams(0) =$NO_SUCH"), std::string::npos);
    EXPECT_FALSE(trell.SetVar("$NO_SUCH", "1"));
}

TEST_F(Trell, ErrorTextListsEveryFieldOfTheRecord) {
    // Every field of the record is set so that the full layout can be checked. The scalar fields
    // come out in alphabetical order of name, joined by " , ", and after them each varParams and
    // then each varDBParams entry with its index.
    Connect("[Fault SyncVar.1]\nCalls=1\nnLowTimeStamp=11\nnHighTimeStamp=12\n"
            "nBiasTimeStamp=-60\neMessageType=3\nnMessage=1234\nnMessageHandle=77\n"
            "bstrDBModule=Kernel\nbstrCause=Busy\nbDBCause=True\nbstrDBMessage=Try again\n"
            "varParams=a,b\nvarDBParams=c\n");
    std::string sValue;
    EXPECT_FALSE(trell.ShowVar("$MODE_OP", sValue));
    EXPECT_EQ(trell.TrellError(),
              "Error: bDBCause=True , bstrCause=Busy , bstrDBMessage=Try again , "
              "bstrDBModule=Kernel , eMessageType=3 , nBiasTimeStamp=-60 , nHighTimeStamp=12 , "
              "nLowTimeStamp=11 , nMessage=1234 , nMessageHandle=77 , varParams(0) =a , "
              "varParams(1) =b , varDBParams(0) =c");
    EXPECT_TRUE(trell.ShowVar("$MODE_OP", sValue)) << "the fault was for one call";
}

TEST_F(Trell, ErrorTextWithoutParametersEndsWithTheMessageHandle) {
    Connect("[Fault SyncVar.1]\nCalls=1\nnMessageHandle=5\n");
    std::string sValue;
    EXPECT_FALSE(trell.ShowVar("$MODE_OP", sValue));
    // A field that is not set prints its default, as nMessage=0 does, and without parameters the
    // text ends at nMessageHandle.
    EXPECT_TRUE(trell.TrellError().ends_with(" , nMessage=0 , nMessageHandle=5"))
        << trell.TrellError();
}

TEST_F(Trell, UnreadableErrorRecordKeepsTheOldErrorText) {
    // The variable read fails twice, and SyncVarError.1, the read of the error record, always
    // fails. The text stays as it was before, which is empty here.
    Connect("[Fault SyncVar.1]\nCalls=2\nbstrCause=first\n[Fault SyncVarError.1]\nCalls=Always\n");
    std::string sValue;
    EXPECT_FALSE(trell.ShowVar("$MODE_OP", sValue));
    EXPECT_EQ(trell.TrellError(), "");
    ASSERT_FALSE(trell.ShowVar("$NO_SUCH_AT_ALL", sValue));
}

TEST_F(Trell, ConnectFailureStoresNoErrorText) {
    // The factory call itself fails, so there is no server object to ask for an error record and
    // no text is stored.
    MakeImage("[Fault Factory.1]\nCalls=Always\nbstrCause=refused\n");
    ASSERT_TRUE(trell.Init(&parent));
    EXPECT_FALSE(trell.ConnectToTrell("ConfExtAxData"));
    EXPECT_FALSE(trell.TrellIsConnected());
    EXPECT_EQ(trell.TrellError(), "");
}

TEST_F(Trell, FactoryKnowsTheSevenProgIdsOnly) {
    MakeImage();
    ServerObjectPtr factory = CreateServerFactory();
    ASSERT_NE(factory, nullptr);
    for (std::string_view sProgId :
         {kProgIdSyncVar, kProgIdSyncFile, kProgIdSyncEdit, kProgIdSyncSelect, kProgIdSyncIo,
          kProgIdAsyncVar, kProgIdAdviseMessage}) {
        ServerValue v;
        // Factory method 1 takes a ProgID and a second string and returns a new server object.
        EXPECT_TRUE(factory->Invoke(1, {std::string(sProgId), std::string("X")}, v)) << sProgId;
        EXPECT_NE(std::get<ServerObjectPtr>(v), nullptr);
    }
    ServerValue v;
    EXPECT_FALSE(factory->Invoke(1, {std::string("PLV_BnxLib.Other"), std::string("X")}, v));
    ServerValue vRecord;
    // The refusal's cause is read through method 1 of the error interface.
    ASSERT_TRUE(factory->QueryInterface(kErrorInterface)->Invoke(1, {}, vRecord));
    EXPECT_EQ(std::get<MessageRecord>(vRecord).bstrCause, "unknown ProgID PLV_BnxLib.Other");
}

TEST_F(Trell, DirectoryListsTheImageFilesOnePerLine) {
    Connect();
    root.Write("image/R1/SPS.SUB", "");
    std::string sDir;
    ASSERT_TRUE(trell.GetRobotDirectory(sDir));
    // R1 files are listed with backslash paths, one per line with a closing newline.
    EXPECT_EQ(sDir, "R1\\$MACHINE.DAT\nR1\\SPS.SUB\n");
    // The pattern matches without regard to case, so "*.sub" finds SPS.SUB.
    ASSERT_TRUE(trell.GetRobotDirectory(sDir, "R1\\*.sub"));
    EXPECT_EQ(sDir, "R1\\SPS.SUB\n");
}

TEST_F(Trell, MemoryDownloadTargetsTheResolvedOrTheUpperCasedName) {
    Connect("[Interpreters]\r\nControlLevel=Stopped\r\n", "OLD\r\n");
    // The file is renamed to mixed case so the test can show that a download uses the listed
    // spelling.
    std::filesystem::rename(Image() / "R1" / "$MACHINE.DAT", Image() / "R1" / "$machine.Dat");
    ASSERT_TRUE(trell.DownLoadMemToRobot("$MACHINE.dat", "LISTED"));
    EXPECT_EQ(ReadBytes(Image() / "R1" / "$machine.Dat"), "LISTED");
    // Only the last component of the path is used. It is not in the listing, so the file is
    // created under the upper-cased name; the journal shows 6 and 3 bytes.
    ASSERT_TRUE(trell.DownLoadMemToRobot("C:\\Temp\\new.dat", "NEW"));
    EXPECT_EQ(ReadBytes(Image() / "R1" / "NEW.DAT"), "NEW");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"WRITE BNX:\\R1\\$machine.Dat 6 bytes",
                                                   "WRITE BNX:\\R1\\NEW.DAT 3 bytes"}));
}

TEST_F(Trell, MemoryDownloadOfANameInsideALongerListedNameMakesANewFile) {
    Connect();
    root.Write("image/R1/BA.DAT", "OTHER");
    // "A.DAT" must match a whole listed name; BA.DAT contains it but is left alone.
    ASSERT_TRUE(trell.DownLoadMemToRobot("A.DAT", "MINE"));
    EXPECT_EQ(ReadBytes(Image() / "R1" / "A.DAT"), "MINE");
    EXPECT_EQ(ReadBytes(Image() / "R1" / "BA.DAT"), "OTHER");
}

TEST_F(Trell, FailedListingStillWritesToTheUpperCasedName) {
    // SyncFile.2, the listing, always fails, yet the download still goes to the upper-cased name.
    Connect("[Fault SyncFile.2]\nCalls=Always\n");
    ASSERT_TRUE(trell.DownLoadMemToRobot("x.dat", "X"));
    EXPECT_EQ(ReadBytes(Image() / "R1" / "X.DAT"), "X");
}

TEST_F(Trell, DiskUploadAddsTheSeparatorToTheCallersPath) {
    Connect({}, "DATA");
    std::string sPath = (root.Path() / "local").string();
    std::filesystem::create_directories(sPath);
    ASSERT_TRUE(trell.UpLoadFromRobotToDisk("$MACHINE.DAT", sPath));
    // sPath is changed in place, with a separator added.
    EXPECT_EQ(sPath, (root.Path() / "local").string() + "/");
    EXPECT_EQ(ReadBytes(root.Path() / "local" / "$MACHINE.DAT"), "DATA");
}

TEST_F(Trell, UploadOfAMissingFileFails) {
    Connect();
    std::string sPath = root.Path().string();
    EXPECT_FALSE(trell.UpLoadFromRobotToDisk("NONE.DAT", sPath));
    // The cause gives the controller path with a lower-case prefix and the file name as it was
    // asked for.
    EXPECT_NE(trell.TrellError().find("file not found: bnx:\\r1\\NONE.DAT"), std::string::npos);
}

// A write-protected local copy ends the program; a writable one is replaced.
struct LocalCopyCase {
    // The name under which the local copy is created; the lookup ignores case.
    const char* sLocalName;
    // Removes the owner's write bit from the local copy.
    bool bReadOnly;
    // False removes $MACHINE.DAT from the image, which selects a different message text.
    bool bOnController;
    const char* sKey; // "" = the upload goes on
};

class LocalCopy : public Trell, public ::testing::WithParamInterface<LocalCopyCase> {};

TEST_P(LocalCopy, EndsTheProgramOnlyWhenReadOnly) {
    const LocalCopyCase& c = GetParam();
    Connect();
    if (!c.bOnController) {
        // Without the controller file the read-only case still ends the program, but with the "the
        // file" message.
        std::filesystem::remove(Image() / "R1" / "$MACHINE.DAT");
    }
    const std::filesystem::path local = root.Write(std::string("local/") + c.sLocalName, "OLD");
    if (c.bReadOnly) {
        std::filesystem::permissions(local, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    }
    std::string sPath = (root.Path() / "local").string();
    if (*c.sKey) {
        // Queued for the single error box shown before ProgramEnded is thrown.
        ui.Answer(MsgAnswer::OK);
        EXPECT_THROW(trell.UpLoadFromRobotToDisk("$MACHINE.DAT", sPath), ProgramEnded);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].sText, T(c.sKey) + "\r\n\r\n" + T("Tools is to end"));
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Error);
        // The local copy is made writable again before the program ends, but its content is not
        // replaced.
        EXPECT_FALSE(IsReadOnly(local.string())) << "made writable again";
        EXPECT_EQ(ReadBytes(local), "OLD");
    } else {
        EXPECT_TRUE(trell.UpLoadFromRobotToDisk("$MACHINE.DAT", sPath));
        EXPECT_EQ(ReadBytes(root.Path() / "local" / "$MACHINE.DAT"), "DEFDAT\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalCopy,
    ::testing::Values(LocalCopyCase{"$MACHINE.DAT", true, true, "$Machine.dat is Readonly"},
                      LocalCopyCase{"$machine.dat", true, true, "$Machine.dat is Readonly"},
                      LocalCopyCase{"$MACHINE.DAT", true, false,
                                    "the file $Machine.dat is Readonly"},
                      LocalCopyCase{"$MACHINE.DAT", false, true, ""}));

TEST_F(Trell, NameWithoutPointMakesNoServerCall) {
    // One failure is armed for each file method; a call that reached the server would use it.
    Connect("[Fault SyncFile.8]\nCalls=1\n[Fault SyncFile.2]\nCalls=1\n");
    // sName is passed by reference and is cleared when SelectModul fails.
    std::string sPath = root.Path().string(), sText, sName = "/R1/SPS";
    EXPECT_FALSE(trell.UpLoadFromRobotToDisk("/R1/SPS", sPath));
    EXPECT_FALSE(trell.DownLoadMemToRobot("MACHINE", "X"));
    // The last component has no point, so the name is refused before any call reaches the server.
    EXPECT_FALSE(trell.DownLoadDiskToRobot("/tmp/MACHINE"));
    EXPECT_FALSE(trell.DeleteRobotProgram("SPS"));
    EXPECT_FALSE(trell.SelectModul(sName, ""));
    EXPECT_EQ(sName, "");
    std::string sDir;
    EXPECT_FALSE(trell.GetRobotDirectory(sDir)) << "the armed listing fault is still there";
    EXPECT_EQ(Journal(), std::vector<std::string>{});
}

TEST_F(Trell, ServerRefusesPathsOutOfR1) {
    Connect();
    root.Write("outside.dat", "SECRET");
    // The server object is driven through raw method numbers. 11 reads into memory, 5 copies to
    // local disk, 10 writes from bytes, 4 deletes and 8 resolves a name into a string.
    ServerObjectPtr factory = CreateServerFactory();
    ServerValue vFile;
    ASSERT_TRUE(factory->Invoke(1, {std::string(kProgIdSyncFile), std::string("T")}, vFile));
    ServerObjectPtr file = std::get<ServerObjectPtr>(vFile);
    const std::string sLocal = (root.Path() / "copy.dat").string();
    // Paths that climb out of R1, name a subfolder, or point at the root or a relative path.
    for (const char* sPath : {"BNX:\\R1\\..\\..\\outside.dat", "/R1/../../outside.dat",
                              "BNX:\\R1\\sub\\x.dat", "BNX:\\outside.dat", "../outside.dat"}) {
        ServerValue v;
        EXPECT_FALSE(file->Invoke(11, {std::string(sPath), std::int32_t{4160}}, v)) << sPath;
        EXPECT_FALSE(file->Invoke(5, {std::string(sPath), sLocal, std::int32_t{4160}}, v));
        EXPECT_FALSE(file->Invoke(10, {ByteArray{'X'}, std::string(sPath), std::int32_t{4160}}, v));
        EXPECT_FALSE(file->Invoke(4, {std::string(sPath), std::int32_t{-1}}, v));
        ASSERT_TRUE(file->Invoke(8, {std::string(sPath)}, v));
        // Resolution of a refused path succeeds but gives an empty name.
        EXPECT_EQ(std::get<std::string>(v), "");
    }
    EXPECT_EQ(ReadBytes(root.Path() / "outside.dat"), "SECRET");
    // The copy method never created the local file.
    EXPECT_FALSE(std::filesystem::exists(sLocal));
}

TEST_F(Trell, DiskDownloadForms) {
    Connect();
    root.Write("pc/A.SRC", "A");
    root.Write("pc/b.src", "B");
    root.Write("pc/NOTE.TXT", "N");
    const std::string sPc = (root.Path() / "pc").string() + "/";
    // The wildcard matches without regard to case and takes both A.SRC and b.src under their own
    // names, but not NOTE.TXT.
    ASSERT_TRUE(trell.DownLoadDiskToRobot(sPc + "*.src"));
    EXPECT_EQ(ReadBytes(Image() / "R1" / "A.SRC"), "A");
    EXPECT_EQ(ReadBytes(Image() / "R1" / "b.src"), "B");
    EXPECT_FALSE(std::filesystem::exists(Image() / "R1" / "NOTE.TXT"));
    ASSERT_TRUE(trell.DownLoadDiskToRobot(sPc + "NOTE.TXT"));
    EXPECT_EQ(ReadBytes(Image() / "R1" / "NOTE.TXT"), "N");
    // "source | target" copies to the named controller file; spaces around the parts are trimmed.
    ASSERT_TRUE(trell.DownLoadDiskToRobot(" " + sPc + "A.SRC | BNX:\\R1\\COPY.SRC "));
    EXPECT_EQ(ReadBytes(Image() / "R1" / "COPY.SRC"), "A");
    // A wildcard source with an explicit target is refused.
    EXPECT_FALSE(trell.DownLoadDiskToRobot(sPc + "*.SRC|BNX:\\R1\\X.SRC"));
    EXPECT_FALSE(trell.DownLoadDiskToRobot(sPc + "NONE.TXT"));
    EXPECT_NE(trell.TrellError().find("PC file cannot be read"), std::string::npos);
}

TEST_F(Trell, MemoryUploadAndDelete) {
    // The controller file holds a NUL in the middle.
    Connect({}, std::string("AB\0CD", 5));
    std::string sText;
    ASSERT_TRUE(trell.UpLoadFromRobotToMem("$MACHINE.DAT", sText));
    // The memory upload stops at the first NUL, unlike LoadControllerFile, which keeps every byte.
    EXPECT_EQ(sText, "AB");
    // The lower-case name is resolved to the listed file, which is then deleted.
    ASSERT_TRUE(trell.DeleteRobotProgram("$machine.dat"));
    EXPECT_FALSE(std::filesystem::exists(Image() / "R1" / "$MACHINE.DAT"));
    EXPECT_FALSE(trell.UpLoadFromRobotToMem("$MACHINE.DAT", sText));
    EXPECT_FALSE(trell.DeleteRobotProgram("$MACHINE.DAT"));
    // Only the successful delete is in the journal; failed calls are not recorded.
    EXPECT_EQ(Journal(), std::vector<std::string>{"DELETE BNX:\\R1\\$MACHINE.DAT"});
}

TEST_F(Trell, ServerReportsAFileThatIsNotThere) {
    Connect();
    ServerObjectPtr factory = CreateServerFactory();
    ServerValue vFile;
    ASSERT_TRUE(factory->Invoke(1, {std::string(kProgIdSyncFile), std::string("T")}, vFile));
    ServerObjectPtr file = std::get<ServerObjectPtr>(vFile);
    const std::string sPath = "BNX:\\R1\\NONE.DAT";
    // The server itself sets "file not found: " and the path as the cause.
    const std::pair<int, std::vector<ServerValue>> calls[] = {
        {11, {sPath, std::int32_t{4160}}}, // read into memory
        {4, {sPath, std::int32_t{-1}}},    // delete
    };
    for (const auto& [nMethod, args] : calls) {
        ServerValue v, vRecord;
        EXPECT_FALSE(file->Invoke(nMethod, args, v)) << nMethod;
        ASSERT_TRUE(file->QueryInterface(kErrorInterface)->Invoke(1, {}, vRecord));
        EXPECT_EQ(std::get<MessageRecord>(vRecord).bstrCause, "file not found: " + sPath);
    }
}

// Each operation that resolves a controller name stops at a failed resolution, with the
// server's description of it and nothing done on the controller.
TEST_F(Trell, FailedResolutionStopsEveryFileOperation) {
    MakeImage("[Fault SyncFile.8]\nCalls=Always\nbstrCause=busy\n");
    root.Write("pc/A.SRC", "A");
    const std::string sPc = (root.Path() / "pc").string() + "/";
    // Seven operations that each resolve a controller name before acting.
    const std::function<bool(cTrellComm&)> operations[] = {
        [](cTrellComm& t) { return t.DownLoadMemToRobot("$MACHINE.DAT", "X"); },
        [&](cTrellComm& t) {
            std::string sPath = sPc;
            return t.UpLoadFromRobotToDisk("$MACHINE.DAT", sPath);
        },
        [](cTrellComm& t) {
            std::string sText;
            return t.UpLoadFromRobotToMem("$MACHINE.DAT", sText);
        },
        [&](cTrellComm& t) { return t.DownLoadDiskToRobot(sPc + "A.SRC"); },
        [&](cTrellComm& t) { return t.DownLoadDiskToRobot(sPc + "*.SRC"); },
        [](cTrellComm& t) { return t.DeleteRobotProgram("$MACHINE.DAT"); },
        [](cTrellComm& t) {
            std::string sFile = "$MACHINE.DAT";
            return t.SelectModul(sFile, "");
        },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        // A fresh connected object for each operation, so no error text or state carries over from
        // the one before.
        cTrellComm t;
        ASSERT_TRUE(t.Init(&parent));
        ASSERT_TRUE(t.ConnectToTrell("ConfExtAxData"));
        EXPECT_FALSE(operations[i](t)) << i;
        EXPECT_NE(t.TrellError().find("bstrCause=busy"), std::string::npos) << i;
    }
    // SyncFile.8 always fails, so no operation reached the controller and the file is unchanged.
    EXPECT_EQ(Journal(), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(Image() / "R1" / "$MACHINE.DAT"), "DEFDAT\r\n");
}

TEST_F(Trell, FailedUnsubscribeStoresNoErrorTextAndForgetsTheName) {
    // AsyncVar.6, the unsubscribe, fails once.
    Connect("[Fault AsyncVar.6]\nCalls=1\nbstrCause=busy\n");
    ASSERT_TRUE(trell.SetInfoOn("$MODE_OP"));
    EXPECT_FALSE(trell.SetInfoOff("$MODE_OP"));
    EXPECT_EQ(trell.TrellError(), "");
    // The name is dropped locally although the server refused, so a second SetInfoOff finds
    // nothing to cancel.
    EXPECT_FALSE(trell.SetInfoOff("$MODE_OP")) << "the name was forgotten all the same";
}

TEST_F(Trell, FileOperationsWaitForTheConnection) {
    MakeImage();
    std::string sPath = root.Path().string();
    // No Init and no connect: each file operation fails without setting an error text.
    EXPECT_FALSE(trell.DownLoadMemToRobot("$MACHINE.DAT", "X"));
    EXPECT_FALSE(trell.UpLoadFromRobotToDisk("$MACHINE.DAT", sPath));
    EXPECT_FALSE(trell.DownLoadDiskToRobot(sPath + "x.dat"));
    EXPECT_EQ(trell.TrellError(), "");
}

struct RunCase {
    const char* sProgram;
    const char* sJournal;
};

class RunProgram : public Trell, public ::testing::WithParamInterface<RunCase> {};

// The program text is normalised: an empty name uses the submit program, and the $PRO_I_O[]=
// prefix, quotes and parentheses are stripped and the name upper-cased. A program other than
// /R1/SPS is selected instead of run.
TEST_P(RunProgram, StripsParenthesesQuotesAndTheName) {
    Connect();
    // CELL.SRC must exist for the selection of /R1/CELL to find it.
    root.Write("image/R1/CELL.SRC", "");
    ASSERT_TRUE(trell.RunControlLevel(GetParam().sProgram)) << trell.TrellError();
    EXPECT_EQ(Journal(), std::vector<std::string>{GetParam().sJournal});
}

INSTANTIATE_TEST_SUITE_P(Names, RunProgram,
                         ::testing::Values(RunCase{"", "RUN control level /R1/SPS"},
                                           RunCase{"/R1/SPS()", "RUN control level /R1/SPS"},
                                           RunCase{"\"/R1/SPS\"", "RUN control level /R1/SPS"},
                                           RunCase{"$PRO_I_O[]=\"/r1/sps()\"",
                                                   "RUN control level /R1/SPS"},
                                           RunCase{"/R1/CELL()", "SELECT /R1/CELL"}));

TEST_F(Trell, SelectModulResolvesTheFileAndRefusesWhenAProgramIsSelected) {
    Connect();
    root.Write("image/R1/cell.src", "");
    std::string sFile = "C:\\x\\CELL.SRC";
    ASSERT_TRUE(trell.SelectModul(sFile, ""));
    // The name is resolved against R1 and written back as the controller path with the listed
    // spelling.
    EXPECT_EQ(sFile, "BNX:\\R1\\cell.src");
    std::string sState;
    ASSERT_TRUE(trell.ShowVar("$PRO_STATE", sState));
    // A successful selection leaves the program state at #P_RESET.
    EXPECT_EQ(sState, "$PRO_STATE=#P_RESET");
    sFile = "CELL.SRC";
    // A second selection is refused while a program is selected; the third argument true lets it
    // through.
    EXPECT_FALSE(trell.SelectModul(sFile, ""));
    sFile = "CELL.SRC";
    EXPECT_TRUE(trell.SelectModul(sFile, "", true));
}

TEST_F(Trell, CancelWithMinusOneStopsTheControlLevelFirst) {
    Connect();
    // -1 stops the control level and cancels in mode 0; a real timeout cancels in mode 1 without a
    // stop.
    ASSERT_TRUE(trell.CancelModul(-1));
    ASSERT_TRUE(trell.CancelModul(3000));
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"STOP control level", "CANCEL mode 0", "CANCEL mode 1"}));
}

TEST_F(Trell, InterpreterCommandFailuresDescribeTheError) {
    // Both stop calls fail, then the next succeeds; the first I/O restart fails and the second
    // succeeds. Only the successful calls are in the journal.
    Connect("[Fault SyncSelect.3]\nCalls=2\nnMessage=42\n[Fault SyncIo.1]\nCalls=1\n");
    EXPECT_FALSE(trell.RobotLevelStop());
    EXPECT_NE(trell.TrellError().find("nMessage=42"), std::string::npos);
    EXPECT_FALSE(trell.ControlLevelStop());
    EXPECT_TRUE(trell.ControlLevelStop());
    EXPECT_FALSE(trell.IO_Restart(2));
    EXPECT_TRUE(trell.IO_Restart(2));
    EXPECT_TRUE(trell.BnxOk());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"STOP control level", "IO command 12 bus 2"}));
}

TEST_F(Trell, SubscriptionsReportChangesToTheParentAndNumbersAreNeverReused) {
    Connect();
    ASSERT_TRUE(trell.SetInfoOn("$MODE_OP"));
    // The same name in another case reuses the one subscription instead of adding a second.
    ASSERT_TRUE(trell.SetInfoOn("$mode_op")) << "one subscription per name";
    ASSERT_TRUE(trell.SetVar("$MODE_OP", "#T2"));
    EXPECT_EQ(parent.results, std::vector<std::string>{"$MODE_OP=#T2"});
    // A change reaches the parent twice, as a result and as a command.
    EXPECT_EQ(parent.commands, std::vector<std::string>{"0:$MODE_OP=#T2"});
    ASSERT_TRUE(trell.SetInfoOff("$MODE_OP"));
    EXPECT_FALSE(trell.SetInfoOff("$MODE_OP"));
    ASSERT_TRUE(trell.SetVar("$MODE_OP", "#AUT"));
    // After SetInfoOff, changes are no longer reported.
    EXPECT_EQ(parent.results.size(), 1u);
    ASSERT_TRUE(trell.SetInfoOn("$MODE_OP"));
    // Resubscribing gets number 2. A callback with the old number 1 has no name any more and gives
    // "=old number", while number 2 gives the named result.
    trell.OnSetInfo(1, "old number");
    trell.OnSetInfo(2, "new number");
    EXPECT_EQ(parent.results,
              (std::vector<std::string>{"$MODE_OP=#T2", "=old number", "$MODE_OP=new number"}));
    // A subscription to an unknown variable fails and leaves an error text.
    EXPECT_FALSE(trell.SetInfoOn("$NO_SUCH"));
    EXPECT_NE(trell.TrellError(), "");
}

TEST_F(Trell, MessagesReachTheParentInMessageMode) {
    MakeImage();
    ASSERT_TRUE(trell.Init(&parent));
    // Before a message-mode connect there is no message object, so ConfirmAll fails.
    EXPECT_FALSE(trell.ConfirmAll()) << "no message object without message mode";
    ASSERT_TRUE(trell.ConnectToTrell("ConfExtAxData", -1));
    EXPECT_TRUE(trell.ConfirmAll());
    MessageRecord r;
    r.nMessageHandle = 9;
    r.bstrCause = "Cause";
    r.eMessageType = 2;
    r.varParams = {"p"};
    // The record reaches RobMessage as one text: the handle first, then the other fields joined by
    // commas, the parameters after '=', and eMessageType also passed as the number.
    trell.OnAddMessage(r);
    EXPECT_EQ(parent.messages, std::vector<std::string>{"9,False,Cause,,,2,0,0,0,0,0=p|2"});
}

TEST_F(Trell, MessageModeFailsWhenTheMessageObjectIsRefused) {
    // AdviseMessage.1 fails once, and that failure makes the whole message-mode connect fail.
    MakeImage("[Fault AdviseMessage.1]\nCalls=1\n");
    ASSERT_TRUE(trell.Init(&parent));
    EXPECT_FALSE(trell.ConnectToTrell("ConfExtAxData", -1));
    EXPECT_FALSE(trell.TrellIsConnected());
}

struct SplitCase {
    const char* sIn;
    bool bOk;
    const char* sOut;
};

// Keeps the last component after '\' or '/' only when that component has a point; a point in a
// folder name does not count. On failure the string is emptied.
TEST(SplitFileName, KeepsTheLastComponentWhenItHasAPoint) {
    const SplitCase cases[] = {
        {"C:\\Temp\\$MACHINE.DAT", true, "$MACHINE.DAT"},
        {"/home/u/x.servo", true, "x.servo"},
        {"A.B", true, "A.B"},
        {"/R1/SPS", false, ""},
        {"C:\\dir.x\\NAME", false, ""},
        {"", false, ""},
    };
    for (const SplitCase& c : cases) {
        std::string s = c.sIn;
        EXPECT_EQ(cTrellComm::SplitFileName(s), c.bOk) << c.sIn;
        EXPECT_EQ(s, c.sOut) << c.sIn;
    }
}

TEST(ByteConversion, KeepsEveryByteAndStopsAtNul) {
    ByteArray bytes;
    // Bytes above 0x7F pass through unchanged in both directions; BytesToText stops at the first
    // zero byte.
    cTrellComm::Str2ByteArray("\xE4\x80 A", bytes);
    EXPECT_EQ(bytes, (ByteArray{0xE4, 0x80, ' ', 'A'}));
    EXPECT_EQ(cTrellComm::BytesToText({'A', 0xE4, 0, 'B'}), "A\xE4");
}

} // namespace
} // namespace morvane::test
