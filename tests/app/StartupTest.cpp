// Start-up: the order of its steps on the demo controller, and every refusal with its box.
#include <QMessageBox>
#include <QTabBar>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

#include "app/Startup.h"
#include "config/LanguageText.h"
#include "controller/ControllerConnection.h"
#include "grids/qt/ParamGrid.h"
#include "madata/ControlType.h"
#include "madata/MadaStore.h"
#include "tests/app/WindowFixture.h"

namespace morvane::test {
namespace {

// Default log path, under the XDG_STATE_HOME that SetUp points into the temp folder.
std::filesystem::path LogFile(const TempDir& temp) {
    return temp.Path() / "state" / "morvane" / "Morvan.log";
}

using StartupTest = WindowTest;

TEST_F(StartupTest, BuildsTheGeneralTabBeforeTheSafetyScreenAndLogsAfterIt) {
    // Both flags start at the opposite of the expected result, so a callback that never ran fails
    // both checks.
    bool bGridBuiltFirst = false;
    bool bLogWrittenFirst = true;
    ASSERT_TRUE(StartAnswering([&](frmSplash& splash) {
        // Inside the safety callback, the general grid is already filled and the control type has
        // already been read.
        bGridBuiltFirst = W().GenAxData->Model().Text(1, 1) == "6" && g_bControlTypeRead;
        // True only if the log already holds a line with the program name; the test expects it to
        // be written after Continue.
        bLogWrittenFirst = std::filesystem::exists(LogFile(temp)) &&
                           ReadBytes(LogFile(temp)).find("Morvane") != std::string::npos;
        EXPECT_EQ(splash.Cmd_Cont->text().toStdString(), T("Continue"));
        splash.Cmd_Cont->click();
    }));
    EXPECT_EQ(nSafetyShown, 1);
    EXPECT_TRUE(bGridBuiltFirst);
    EXPECT_FALSE(bLogWrittenFirst);
    EXPECT_GT(std::filesystem::file_size(LogFile(temp)), 0u);
    EXPECT_TRUE(W().g_bInitFormdone);
    EXPECT_EQ(W().SelectedTab(), 0);
    EXPECT_EQ(W().LsrTab->tabText(3).toStdString(), T("ExtKinData"));
    EXPECT_EQ(W().BtnCmd[6]->text().toStdString(), T("Exit"));
    EXPECT_TRUE(W().BtnMenu[0]->isEnabled());
    EXPECT_EQ(W().size(), QSize(645, 485));
    EXPECT_EQ(W().pos(), QPoint(0, 0));
    EXPECT_TRUE(W().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(g_sControlType, "(V)BN 57");
    EXPECT_FALSE(g_sMachineDat.empty());
    EXPECT_TRUE(boxAnswers.texts.empty());
}

TEST_F(StartupTest, RelativeLogFileLiesBesideTheIniAndTakesTheHeaderThenThePendant) {
    std::string sIni = ReadBytes(SourceDir() / "data" / "Morvan.ini");
    const std::size_t nAt = sIni.find("\nLogFile=");
    ASSERT_NE(nAt, std::string::npos);
    // "\nLogFile=" is 9 characters long, so run.log goes at the start of the key's value; the
    // relative name must be resolved against the INI's folder, temp/ini.
    sIni.insert(nAt + 9, "run.log");
    options.sIniFile = temp.Write("ini/Morvan.ini", sIni).string();
    temp.Write("ini/MorvanUser.ini", ReadBytes(SourceDir() / "data" / "MorvanUser.ini"));
    ASSERT_TRUE(Start());
    const std::filesystem::path log = temp.Path() / "ini" / "run.log";
    ASSERT_TRUE(std::filesystem::exists(log));
    const std::string sLog = ReadBytes(log);
    const std::size_t nHeader = sLog.find("Morvane Ver.");
    const std::size_t nPendant = sLog.find("Teach pendant keys activated");
    ASSERT_NE(nHeader, std::string::npos) << sLog;
    ASSERT_NE(nPendant, std::string::npos) << sLog;
    // The header must come before the pendant line, both in the relative log, while the default
    // log stays absent.
    EXPECT_LT(nHeader, nPendant);
    EXPECT_FALSE(std::filesystem::exists(LogFile(temp))) << "nothing in the default log";
}

TEST_F(StartupTest, FormLoadAgainDoesNotInitialiseAgain) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(W().GenAxData->isVisible());
    // A second Form_Load on the running window must neither hide the grids nor raise a box.
    W().Form_Load();
    EXPECT_TRUE(W().GenAxData->isVisible()); // InitForm would have hidden every grid
    EXPECT_TRUE(boxAnswers.texts.empty());
}

// One start-up refusal: prepare changes the options or the controller image before Start, and the
// single box must begin with the language text of sKey plus sSuffix and carry icon.
struct Refusal {
    const char* sName;
    std::function<void(WindowTest&, StartOptions&)> prepare;
    const char* sKey; // the first box's text begins with this text and the suffix
    std::string sSuffix;
    QMessageBox::Icon icon;
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* pOut) {
    *pOut << refusal.sName;
}

class StartupRefusalTest : public WindowTest, public ::testing::WithParamInterface<Refusal> {
public:
    // Runs the parameter's preparation on this fixture before Start.
    void Prepare() { GetParam().prepare(*this, options); }
};

TEST_P(StartupRefusalTest, ShowsItsBoxEndsAndReleasesTheController) {
    Prepare();
    boxAnswers.Press(QMessageBox::Ok);
    EXPECT_FALSE(Start());
    ASSERT_EQ(boxAnswers.texts.size(), 1u);
    const std::string sStart = T(GetParam().sKey) + GetParam().sSuffix;
    // Compared in Windows-1252 through BoxTexts, like T(), and only as a prefix, since the box may
    // add more text after the suffix.
    EXPECT_EQ(BoxTexts()[0].substr(0, sStart.size()), sStart);
    EXPECT_EQ(boxAnswers.icons[0], GetParam().icon);
    EXPECT_EQ(nSafetyShown, 0);
    // g_oTrell must be null afterwards: no controller connection outlives a refusal.
    EXPECT_EQ(g_oTrell, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, StartupRefusalTest,
    ::testing::Values(
        Refusal{"NoControllerImage", [](WindowTest&, StartOptions& o) { o.sControllerDir = ""; },
                "NotConnectTrell", "", QMessageBox::Critical},
        Refusal{"UnreachableServer",
                [](WindowTest& t, StartOptions&) {
                    // The controller image marks the server unreachable, so the connection fails.
                    t.EditControllerIni("\nReachable=Yes", "\nReachable=No");
                },
                "NotConnectTrell", "", QMessageBox::Critical},
        Refusal{"AutomaticMode",
                [](WindowTest& t, StartOptions&) {
                    // Automatic operating mode breaks a start precondition, which is shown as
                    // information, not as an error.
                    t.EditControllerIni("$MODE_OP=#T1", "$MODE_OP=#AUT");
                },
                "FollowingConditionsNotFulfilled", "", QMessageBox::Information},
        Refusal{"MissingIni",
                [](WindowTest&, StartOptions& o) { o.sIniFile = "/nonexistent/Morvan.ini"; },
                "FileNotFound", ": /nonexistent/Morvan.ini", QMessageBox::Critical},
        // Another program holds the controller (a save from the command line, another user's
        // window): after a few seconds' wait, the holder is named.
        Refusal{"ControllerHeldByAnother",
                [](WindowTest& t, StartOptions&) {
                    // The holder's key=value lines; the box must name program, process and user
                    // from them.
                    const std::string sHolder = "program=morvane-cli\npid=4711\n"
                                                "user=anna\nsince=2026-12-13 09:00:00\n";
                    // The descriptor stays open, so the lock is held while Start runs; O_CLOEXEC
                    // keeps it out of child processes.
                    const int fd = ::open((t.temp.Path() / "image" / "morvane.lock").c_str(),
                                          O_RDWR | O_CREAT | O_CLOEXEC, 0644);
                    ASSERT_GE(fd, 0);
                    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
                    ASSERT_EQ(::write(fd, sHolder.data(), sHolder.size()),
                              static_cast<ssize_t>(sHolder.size()));
                },
                "ControllerInUseAtStart", "\r\nmorvane-cli, process 4711, user anna",
                QMessageBox::Information},
        Refusal{"LockCannotBeTaken",
                [](WindowTest& t, StartOptions&) {
                    // A directory where the lock file should be makes the lock impossible to open,
                    // which is reported as an error, not as a held lock.
                    std::filesystem::create_directories(t.temp.Path() / "image" / "morvane.lock");
                },
                "ControllerLockFailed", "\r\n", QMessageBox::Critical}),
    [](const auto& info) { return std::string(info.param.sName); });

// A write into this controller that was cut off (a kill, a power loss) is told at the start;
// the start goes on.
TEST_F(StartupTest, AWriteCutOffBeforeIsToldAndTheStartGoesOn) {
    // A leftover writing marker describes the interrupted write; the box joins its fields with
    // commas after the WriteCutOff text, and the start still completes.
    temp.Write("image/morvane.writing", "write=save\nprogram=morvane-cli\npid=4711\nuser=anna\n"
                                        "since=2026-12-13 09:00:00\n");
    boxAnswers.Press(QMessageBox::Ok);
    ASSERT_TRUE(Start());
    ASSERT_EQ(boxAnswers.texts.size(), 1u);
    EXPECT_EQ(BoxTexts()[0], T("WriteCutOff") + "\r\nsave, morvane-cli, process 4711, user anna, "
                                                "begun 2026-12-13 09:00:00");
    EXPECT_TRUE(W().g_bInitFormdone);
}

TEST_F(StartupTest, FailingPreconditionsListTheReasonAndTheClosingLine) {
    // An active program breaks a precondition; its reason must appear as a "- " line, and the text
    // must end with a blank line and the closing sentence.
    EditControllerIni("$PRO_STATE=#P_FREE", "$PRO_STATE=#P_ACTIVE");
    boxAnswers.Press(QMessageBox::Ok);
    EXPECT_FALSE(Start());
    ASSERT_EQ(boxAnswers.texts.size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("- " + T("ProgramNotCanceled")), std::string::npos);
    const std::string sClosing = "\r\n\r\n" + T("TheToolWillBeClosed");
    const std::string sText = BoxTexts()[0];
    // The last sClosing.size() characters must be exactly the closing block.
    EXPECT_EQ(sText.substr(sText.size() - sClosing.size()), sClosing);
}

TEST_F(StartupTest, UnknownControllerEndsBeforeTheSafetyScreen) {
    // With these two values changed, the machine data matches no known control type.
    EditMachineDat("$TRAFONAME[]=\"#ARM6 57 S\"", "$TRAFONAME[]=\"#ARM6 X\"");
    EditMachineDat("$AXIS_RESO[1]=4096", "$AXIS_RESO[1]=2048");
    boxAnswers.Press(QMessageBox::Ok);
    EXPECT_FALSE(Start());
    ASSERT_EQ(boxAnswers.texts.size(), 1u);
    EXPECT_EQ(BoxTexts()[0].rfind(T("UnknownControlType"), 0), 0u);
    // One ExitProgram call with false; the unreadable-data case below passes true.
    EXPECT_EQ(ui.exitCalls, std::vector<bool>{false});
    EXPECT_EQ(nSafetyShown, 0);
}

TEST_F(StartupTest, UnreadableMachineDataAsksToExit) {
    // A fault section inserted before [Server] makes the machine data unreadable, as the expected
    // box text shows.
    EditControllerIni("\n[Server]", "\n[Fault SyncFile.5]\nCalls=Always\n\n[Server]");
    boxAnswers.Press(QMessageBox::Ok);
    EXPECT_FALSE(Start());
    ASSERT_EQ(boxAnswers.texts.size(), 1u);
    EXPECT_EQ(BoxTexts()[0], T("CanNotReadMachineDat"));
    EXPECT_EQ(ui.exitCalls, std::vector<bool>{true});
    EXPECT_EQ(nSafetyShown, 0);
}

TEST_F(StartupTest, IniListWithoutFirstEntryEndsWithoutQuestions) {
    std::string sIni = ReadBytes(SourceDir() / "data" / "Morvan.ini");
    const std::size_t pos = sIni.find("1=$AXIS_TYPE");
    ASSERT_NE(pos, std::string::npos);
    // Changing "1=" to "0=" leaves the parameter list without its first entry.
    sIni.replace(pos, 1, "0");
    options.sIniFile = temp.Write("ini/Morvan.ini", sIni).string();
    boxAnswers.Press(QMessageBox::Ok);
    EXPECT_FALSE(Start());
    ASSERT_EQ(boxAnswers.texts.size(), 1u);
    EXPECT_EQ(BoxTexts()[0].rfind(T("NoParameterInSection"), 0), 0u);
    EXPECT_EQ(ui.exitCalls, std::vector<bool>{false});
}

TEST_F(StartupTest, WithoutLanguageTablesTheWindowStillComesUp) {
    // Texts come from an empty folder for the start and are reloaded before any assertion, so a
    // failing ASSERT cannot leave later tests without texts.
    LoadLanguageTexts(temp.Path().string() + "/no-texts/", "en");
    const bool bStarted = Start();
    LoadLanguageTexts((SourceDir() / "data" / "texts").string() + "/", "en");
    ASSERT_TRUE(bStarted);
    EXPECT_EQ(W().LsrTab->tabText(0), QString());
    // Captions from the tables come out empty, the menu entry keeps only its "&0 " prefix, and
    // parameter names in the grid do not depend on the tables.
    EXPECT_EQ(W().mnusubfile[0]->text(), QString("&0 "));
    EXPECT_EQ(W().GenAxData->Model().Text(1, 0), "$NUM_AX");
}

TEST_F(StartupTest, SecondStartShowsAppIsRunningAndLeavesTheFirstAlone) {
    // This test's descriptor takes the role of the first instance by holding options.sLockFile.
    const int fd = ::open(options.sLockFile.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0); // the first instance
    boxAnswers.Press(QMessageBox::Ok);
    EXPECT_FALSE(Start());
    ASSERT_EQ(boxAnswers.texts.size(), 1u);
    EXPECT_EQ(BoxTexts()[0], T("AppIsRunning"));
    EXPECT_EQ(boxAnswers.icons[0], QMessageBox::Information);
    EXPECT_EQ(g_oTrell, nullptr); // never connected
    EXPECT_TRUE(std::filesystem::exists(options.sLockFile));
    // A fresh descriptor still cannot lock the file, so the refused start left the first
    // instance's lock in place.
    EXPECT_NE(::flock(::open(options.sLockFile.c_str(), O_RDWR), LOCK_EX | LOCK_NB), 0);
    ::close(fd);
}

} // namespace
} // namespace morvane::test
