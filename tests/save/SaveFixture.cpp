/*
 * Builds a fresh controller setup for each save test and reads back what a save left behind. SetUp
 * clears the globals, points the tool's folder, log and INI globals into a per-test temporary
 * folder and writes kIni there. StartTool must come next: it writes a controller image, connects
 * to it and reads the four sections from the same machine data text the image holds. Change then
 * files pending edits. After a save, ControllerFile, Journal, SaveLog and Backups turn the image
 * and the local folders into plain values that tests compare. TearDown disconnects, clears the
 * globals again and fails the test on unscripted boxes or unused answers.
 */
#include "tests/save/SaveFixture.h"

#include <algorithm>
#include <regex>

#include "common/FileIo.h"
#include "config/ControllerIdentity.h"
#include "config/IniFile.h"
#include "config/Paths.h"
#include "controller/ControllerConnection.h"
#include "grids/ChangeLists.h"
#include "log/CLSLog.h"
#include "madata/ControlType.h"
#include "madata/MadaReader.h"
#include "madata/MadaStore.h"

namespace morvane::test {

namespace {

// The INI that SetUp writes as the tool's INI file; its lines end in CR LF, as in the machine
// data.
constexpr const char* kIni = "[MainData]\r\n"
                             "1=$NUM_AX\r\n"
                             "2=$EX_AX_NUM\r\n"
                             "3=$BRK_MODE\r\n"
                             "[MainAxesVar]\r\n"
                             "1=$RAT_MOT_AX\r\n"
                             "[ExtAxesVar]\r\n"
                             "1=MOTORTYPE\r\n"
                             "2=$SERVOFILE\r\n"
                             "3=$RAT_MOT_AX\r\n"
                             "4=$CURR_COM_EX\r\n"
                             "5=$EX_AX_ASYNC\r\n"
                             "6=$ASYNC_T1_FAST\r\n"
                             "7=$ASYNC_EX_AX_DECOUPLE\r\n"
                             "8=$JERK_MA\r\n"
                             "[ExtKinVar]\r\n"
                             "1=$EX_KIN\r\n"
                             "2=$ET#_AX\r\n"
                             "3=$ET#_NAME\r\n"
                             "[BN57_VarDef]\r\n"
                             "$NUM_AX=INT|0|6|6||\r\n"
                             "$EX_AX_NUM=INT|0|6|0||\r\n"
                             "$RAT_MOT_AX=INT|||{N 1,D 1}||\r\n"
                             "MOTORTYPE=CHAR||40|NONE||\r\n"
                             "$SERVOFILE=CHAR||14|DEFAULT||\r\n"
                             "$CURR_COM_EX=INT|10|200|100||%\r\n"
                             "$EX_AX_ASYNC=BIN|0|1|0||\r\n"
                             "$ASYNC_T1_FAST=BIN|0|1|0||\r\n"
                             "$ASYNC_EX_AX_DECOUPLE=BIN|0|1|0||\r\n"
                             "$JERK_MA=REAL|10.0|100000.0|1000.0||\r\n"
                             "$EX_KIN=ENUM|||NONE||\r\n"
                             "$ET#_AX=ENUM|||NONE||\r\n"
                             "$ET#_NAME=CHAR||20|||\r\n"
                             "[TOVO_MOTORTYPES]\r\n"
                             "1=NONE\r\n"
                             "2=MG_10, 1.6 Nm\r\n";

// Every list, value and read flag the readers and PutMadaChange fill lives in globals, so both
// SetUp and TearDown clear them; otherwise one test would start with another test's lists and
// pending changes.
void ResetGlobals() {
    g_sMachineDat.clear();
    g_colMadaValues = KeyedCollection();
    g_colMadaChanges = KeyedCollection();
    g_colMainDataList = KeyedCollection();
    g_colMainAxesList = KeyedCollection();
    g_colExtAxesList = KeyedCollection();
    g_colExtKinList = KeyedCollection();
    g_bMainDataRead = g_bMainAxesRead = g_bExtAxesRead = g_bExtKinRead = false;
    g_sControlType.clear();
}

} // namespace

// Each value is recorded before the base class does its own handling, so tests can check the whole
// sequence the progress bar went through.
void ProgressUi::ShowProgress(double dMin, double dMax, double dValue) {
    progressValues.push_back(dValue);
    ScriptedUi::ShowProgress(dMin, dMax, dValue);
}

// Two external axes follow the six robot axes, so index 7 and index 8 differ from the plain {N 1,D
// 1} entries at 9 to 12. $CURR_COM_EX only covers 1 to 6, with the value 100 plus the index; for
// example, i = 3 gives "$CURR_COM_EX[3]=103".
std::string TestMachineDat() {
    std::string s = "&ACCESS RV\r\n"
                    "DEFDAT  $MACHINE PUBLIC\r\n"
                    ";== general ==\r\n"
                    "INT $NUM_AX=6 ;number of robot axes\r\n"
                    "INT $EX_AX_NUM=2\r\n"
                    "BIN $BRK_MODE='B0101' ;brakes\r\n";
    for (int i = 1; i <= 6; ++i) {
        s += "$RAT_MOT_AX[" + std::to_string(i) + "]={N -89,D 1}\r\n";
    }
    s += "$RAT_MOT_AX[7]={N 10,D 157} ;E1 track\r\n"
         "$RAT_MOT_AX[8]={N 120,D 1}\r\n";
    for (int i = 9; i <= 12; ++i) {
        s += "$RAT_MOT_AX[" + std::to_string(i) + "]={N 1,D 1}\r\n";
    }
    for (int i = 1; i <= 6; ++i) {
        s += "$CURR_COM_EX[" + std::to_string(i) + "]=" + std::to_string(100 + i) + "\r\n";
    }
    s += "CHAR $SERVOFILE7[32]\r\n"
         "$SERVOFILE7[]=\"MOTOR1\"\r\n"
         "$SERVOFILE8[]=\"MOTOR2\"\r\n";
    for (int i = 9; i <= 12; ++i) {
        s += "$SERVOFILE" + std::to_string(i) + "[]=\"\"\r\n";
    }
    s += "BIN $EX_AX_ASYNC='B000101'\r\n"
         "BIN $ASYNC_T1_FAST='B0010'\r\n"
         "BIN $ASYNC_EX_AX_DECOUPLE='B0000'\r\n"
         "DECL JERK_STRUC $JERK_MA={AX {E1 100.0,E2 200.0,E3 300.0,E4 400.0,E5 500.0,E6 "
         "600.0}} ;jerk limits\r\n"
         "DECL EX_KIN $EX_KIN={ET1 #EASYS,ET2 #NONE,ET3 #NONE,ET4 #NONE,ET5 #NONE,ET6 #NONE}\r\n"
         "DECL ET_AX $ET1_AX={TR_A1 #E1,TR_A2 #NONE,TR_A3 #NONE}\r\n"
         "$ET1_NAME[]=\"TRACK\"\r\n"
         "ENDDAT\r\n";
    return s;
}

// A CR before each LF is dropped, so CR LF and LF texts split the same way. A final line end
// yields no empty last line, because the loop stops once from reaches the size: "a\r\n" gives just
// {"a"}. An empty text gives no lines, while "a\n\nb" keeps the empty middle line.
std::vector<std::string> SplitLines(const std::string& sText) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < sText.size()) {
        std::size_t lf = sText.find('\n', from);
        std::string sLine = sText.substr(from, lf == std::string::npos ? lf : lf - from);
        if (!sLine.empty() && sLine.back() == '\r') {
            sLine.pop_back();
        }
        lines.push_back(sLine);
        if (lf == std::string::npos) {
            break;
        }
        from = lf + 1;
    }
    return lines;
}

// The search needs an LF before sLineStart, so the first line of the text can never match. When
// nothing is found, npos + 1 wraps to 0, and the expectation reports it. The replacement runs up
// to the next CR LF, so the replaced line keeps its line end.
std::string WithLine(std::string sText, const std::string& sLineStart,
                     const std::string& sNewLine) {
    const std::size_t nStart = sText.find("\n" + sLineStart) + 1;
    EXPECT_GT(nStart, 0U) << "no line " << sLineStart;
    const std::size_t nEnd = sText.find("\r\n", nStart);
    return sText.replace(nStart, nEnd - nStart, sNewLine);
}

// The folder globals get a trailing slash, and the image folder is not created here; StartTool's
// writes create it.
void SaveTest::SetUp() {
    ResetGlobals();
    image = dir.Path() / "controller";
    mada = dir.Path() / "Mada";
    std::filesystem::create_directories(mada);
    g_sMadaPath = mada.string() + "/";
    g_sArchivePath = (dir.Path() / "archive").string() + "/";
    std::filesystem::create_directories(g_sArchivePath);
    g_sLogFile = (dir.Path() / "Morvan.log").string();
    // Copies from the controller land here, apart from those of tests running beside this one.
    setenv("XDG_CACHE_HOME", (dir.Path() / "cache").c_str(), 1);
    // The INI is written last, after every folder global is set.
    g_sIniFile = dir.Write("Morvan.ini", kIni).string();
}

// The controller is disconnected before the globals are cleared, and the checks on the scripted
// port come last.
void SaveTest::TearDown() {
    DisconnectController();
    ResetGlobals();
    for (const std::string& s : ui.unexpected) {
        ADD_FAILURE() << "unscripted " << s;
    }
    EXPECT_EQ(ui.nPendingAnswers(), 0) << "scripted answers were left over";
}

// sFaults goes after the running levels of [Interpreters], so it can add lines there or start
// further sections. g_sMachineDat is set to the same text that goes into the image, so what the
// tool reads matches what the controller holds. The && chain stops at the first reader that fails.
void SaveTest::StartTool(const std::string& sFaults, const std::string& sModeOp) {
    dir.Write("controller/R1/$MACHINE.DAT", TestMachineDat());
    dir.Write("controller/controller.ini", "[Variables]\r\n$MODE_OP=" + sModeOp +
                                               "\r\n$PRO_STATE=#P_FREE\r\n"
                                               "$PRO_I_O[]=\"/R1/SPS()\"\r\n"
                                               "[Interpreters]\r\nControlLevel=Running\r\n"
                                               "RobotLevel=Running\r\n" +
                                               sFaults);
    dir.Write("controller/HKEY_CURRENT_USER.reg",
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\TOVO Zirodir GmbH\\TOVO VSK\\OCX Control's\\UserMode]"
              "\r\n\"ActUserMode\"=dword:00000014\r\n");
    SetControllerImage(image.string());
    ASSERT_TRUE(ConnectController());
    g_sMachineDat = TestMachineDat();
    ASSERT_TRUE(ReadMainData() && ReadMainAxesVar() && ReadExtAxesVar() && ReadExtKinVar());
    g_sControlType = "(V)BN 57";
}

void SaveTest::Change(const std::string& sKey, std::string sValue) {
    PutMadaChange(sKey, sValue);
}

// The bytes come as they are, line ends included, so tests can compare the controller's file
// exactly.
std::string SaveTest::ControllerFile() const {
    return ReadBytes(image / "R1" / "$MACHINE.DAT");
}

std::string SaveTest::LocalCopyPath() const {
    return (mada / "$MACHINE.dat").string();
}

// The first 24 characters of each line are taken as its time stamp, and lines no longer than that
// are dropped. A missing journal reads as empty and gives no actions.
std::vector<std::string> SaveTest::Journal() const {
    std::vector<std::string> actions;
    for (const std::string& sLine : SplitLines(ReadBytes(image / "journal.log"))) {
        if (sLine.size() > 24) {
            actions.push_back(sLine.substr(24));
        }
    }
    return actions;
}

// Only the first occurrence of the controller tag in each line is removed.
std::vector<std::string> SaveTest::LogLines() const {
    // Every line names the controller; the tests read the lines as they would be without.
    const std::string sNamed = "[" + ControllerIdentity() + "] ";
    std::vector<std::string> lines = SplitLines(ReadBytes(dir.Path() / "Morvan.log"));
    for (std::string& sLine : lines) {
        if (const std::size_t nAt = sLine.find(sNamed); nAt != std::string::npos) {
            sLine.erase(nAt, sNamed.size());
        }
    }
    return lines;
}

// The search runs from the end, so only the latest save counts. it.base() - 1 is the forward
// position of the matching line, so the result starts with the marker line itself. If no save
// started, the result is empty. The regex strips only a leading stamp of the form two digits, dot,
// two digits, dot, four digits, comma, then hh:mm:ss and a colon with a space.
std::vector<std::string> SaveTest::SaveLog() const {
    std::vector<std::string> lines = LogLines();
    auto it = std::find_if(lines.rbegin(), lines.rend(),
                           [](const std::string& s) { return s.ends_with(": Starting to save!"); });
    if (it == lines.rend()) {
        return {};
    }
    std::vector<std::string> saved(it.base() - 1, lines.end());
    // Timed lines without their date and time.
    const std::regex timed("^\\d\\d\\.\\d\\d\\.\\d{4},\\d\\d:\\d\\d:\\d\\d: ");
    for (std::string& sLine : saved) {
        sLine = std::regex_replace(sLine, timed, "");
    }
    return saved;
}

// If there is no backup folder, ec is set and the loop does not run, so the result is empty.
// Sorting by path gives the same order whatever order the file system lists the entries in.
std::vector<std::filesystem::path> SaveTest::Backups() const {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(mada / "backup", ec)) {
        if (!IsTemporaryFileName(entry.path().filename().string())) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace morvane::test
