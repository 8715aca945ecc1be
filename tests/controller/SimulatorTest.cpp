#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "controller/ControllerConnection.h"
#include "controller/TrellComm.h"
#include "tests/controller/ControllerFixture.h"

namespace morvane::test {
namespace {

// The simulated controller as a tester stages it: locks, faults at one call, operator actions,
// writes that land altered, interpreters that stay as a run left them.
class Simulator : public ControllerTest {
protected:
    void Start(const std::string& sExtra = {}) {
        MakeImage(sExtra, "DEFDAT\r\nOLD\r\n");
        ASSERT_TRUE(ConnectController());
    }
    std::string Controller() const { return ReadBytes(Image() / "R1" / "$MACHINE.DAT"); }
    static std::string Read() {
        std::string sText;
        LoadControllerFile("$MACHINE.DAT", sText);
        return sText;
    }
};

TEST_F(Simulator, MachineDataAreLockedWhileTheSubmitInterpreterRuns) {
    Start();
    EXPECT_FALSE(DownloadTextToController("$MACHINE.DAT", "NEW"));
    EXPECT_NE(ControllerErrorCause().find("locked"), std::string::npos);
    EXPECT_EQ(Controller(), "DEFDAT\r\nOLD\r\n");
    // Other files are not locked.
    EXPECT_TRUE(DownloadTextToController("NOTES.TXT", "x"));

    ASSERT_TRUE(StopInterpreters());
    EXPECT_TRUE(DownloadTextToController("$MACHINE.DAT", "NEW"));
    EXPECT_EQ(Controller(), "NEW");
}

TEST_F(Simulator, FaultAtOneCallOnlyHitsThatCall) {
    // The robot level is stopped by the second stop of a save; it alone fails.
    Start("[Fault SyncSelect.3]\r\nCall=2\r\nbstrCause=robot level refused\r\n");
    EXPECT_TRUE(g_oTrell->ControlLevelStop(3000));
    EXPECT_FALSE(g_oTrell->RobotLevelStop(3000));
    EXPECT_EQ(ControllerErrorCause(), "robot level refused");
    EXPECT_TRUE(g_oTrell->RobotLevelStop(3000));
}

TEST_F(Simulator, OperatorActionChangesVariablesAtTheNamedCall) {
    Start("[Action SyncVar.1]\r\nCall=3\r\n$MODE_OP=#AUT\r\n$PRO_STATE=#P_ACTIVE\r\n");
    std::string sReasons;
    EXPECT_TRUE(CheckPreconditions(sReasons)); // reads 1 and 2
    std::string sMode;
    ASSERT_TRUE(g_oTrell->ShowVar("$MODE_OP", sMode));
    EXPECT_NE(sMode.find("#AUT"), std::string::npos) << sMode;
    EXPECT_FALSE(CheckPreconditions(sReasons));
    EXPECT_NE(Journal().back().find("OPERATOR"), std::string::npos);
}

TEST_F(Simulator, CorruptingFaultLetsTheWriteLandAltered) {
    Start("[Interpreters]\r\nControlLevel=Stopped\r\n"
          "[Fault SyncFile.10]\r\nCorrupt=Yes\r\nCalls=1\r\n");
    ASSERT_TRUE(DownloadTextToController("$MACHINE.DAT", "ABCDEF"));
    EXPECT_EQ(Controller(), "ABCXEF");
    ASSERT_TRUE(DownloadTextToController("$MACHINE.DAT", "ABCDEF"));
    EXPECT_EQ(Controller(), "ABCDEF");
}

TEST_F(Simulator, StoppedSubmitInterpreterStaysStoppedForTheNextRun) {
    Start();
    ASSERT_TRUE(g_oTrell->ControlLevelStop(3000));
    DisconnectController();
    // A new run: the image is loaded afresh.
    Select();
    ASSERT_TRUE(ConnectController());
    EXPECT_TRUE(DownloadTextToController("$MACHINE.DAT", "NEW")) << "still stopped";
    ASSERT_TRUE(RestartSubmitInterpreter());
    DisconnectController();
    Select();
    ASSERT_TRUE(ConnectController());
    EXPECT_FALSE(DownloadTextToController("$MACHINE.DAT", "NEWER")) << "running again";
}

TEST_F(Simulator, AnEmptyStateFileLeavesTheInterpretersAsTheImageSays) {
    MakeImage("[Interpreters]\r\nControlLevel=Stopped\r\n", "DEFDAT\r\nOLD\r\n");
    root.Write("image/state.ini", "");
    ASSERT_TRUE(ConnectController());
    EXPECT_TRUE(DownloadTextToController("$MACHINE.DAT", "NEW"))
        << "stopped as controller.ini says";
}

TEST_F(Simulator, TemporariesOfAKilledWriteAreRemovedAndNeverListed) {
    Start();
    // What a run killed in the middle of a write leaves: its process is gone.
    root.Write("image/R1/.$MACHINE.DAT.999999999-1.morvane-tmp", std::string(1000, 'x'));
    std::string sList;
    ASSERT_TRUE(g_oTrell->GetRobotDirectory(sList));
    EXPECT_EQ(sList.find("morvane-tmp"), std::string::npos);
    ASSERT_TRUE(StopInterpreters());
    ASSERT_TRUE(DownloadTextToController("$MACHINE.DAT", "NEW"));
    EXPECT_FALSE(std::filesystem::exists(Image() / "R1" / ".$MACHINE.DAT.999999999-1.morvane-tmp"));
    EXPECT_EQ(Read(), "NEW");
}

} // namespace
} // namespace morvane::test
