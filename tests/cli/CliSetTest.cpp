// "set" on the demo controller: every value through the editor's checks and questions, the
// follow-ups the editor records, and the save with every guard: nothing is written unless each
// value was taken, the interlocks hold and the window program does not hold the lock.
#include <algorithm>

#include <unistd.h>

#include "tests/cli/CliFixture.h"
#include "tests/cli/JsonReader.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

using SetTest = CliTest;

bool Contains(const std::string& sText, const std::string& sPart) {
    return sText.find(sPart) != std::string::npos;
}

// The printed changes, read back from JSON: "key: old -> new (from)".
std::vector<std::string> Changes(const CliResult& result) {
    JsonValue rows;
    EXPECT_TRUE(ParseJson(result.sOut, rows)) << result.sOut;
    std::vector<std::string> changes;
    for (const JsonValue& row : rows.items) {
        // Each row is formatted into one string, so a single vector comparison checks the key,
        // both values and what caused the change.
        changes.push_back(row["key"].sText + ": " + row["old"].sText + " -> " + row["new"].sText +
                          " (" + row["from"].sText + ")");
    }
    return changes;
}

TEST_F(SetTest, WithoutSaveTheChangesArePrintedAndNothingIsWritten) {
    const std::string sBefore = MachineDat();
    // Six entries: a bit of a binary value, a ratio typed as N/D, a plain number, a structure
    // component, a text that is upper-cased on entry, and a real component.
    const CliResult result =
        Run({"set", "$RAT_MOT_AX[7]=10/160", "$CURR_LIM[7]=95", "$BRK_MODE_BIT3=1",
             "$EX_KIN.ET2=EBSYS", "$ET1_TA1BN.Y=-750.5", "$ET1_NAME[]=rail", "--json"});
    ASSERT_EQ(result.nStatus, 0) << result.sErr;
    // The listed order differs from the order given: $BRK_MODE comes first although $BRK_MODE_BIT3
    // was given third.
    EXPECT_EQ(Changes(result),
              // In the order a save writes them, as the window's review lists them.
              (std::vector<std::string>{
                  "$BRK_MODE: 'B0101' -> 'B1101' (set $BRK_MODE_BIT3=1)",
                  "$RAT_MOT_AX[7]: {N 10,D 157} -> {N 10,D 160} (set $RAT_MOT_AX[7]=10/160)",
                  "$CURR_LIM[7]: 90 -> 95 (set $CURR_LIM[7]=95)",
                  "$EX_KIN: {ET1 #EASYS,ET2 #NONE,ET3 #NONE,ET4 #NONE,ET5 #NONE,ET6 #NONE} -> "
                  "{ET1 #EASYS,ET2 #EBSYS,ET3 #NONE,ET4 #NONE,ET5 #NONE,ET6 #NONE} "
                  "(set $EX_KIN.ET2=EBSYS)",
                  "$ET1_NAME[]: \"TRACK\" -> \"RAIL\" (set $ET1_NAME[]=rail)",
                  "$ET1_TA1BN: {X 1250.0,Y -800.0,Z 0.0,A 90.0,B 0.0,C 0.0} -> "
                  "{X 1250.0,Y -750.5,Z 0.0,A 90.0,B 0.0,C 0.0} (set $ET1_TA1BN.Y=-750.5)",
              }));
    // Without --save the controller's file is untouched byte for byte.
    EXPECT_EQ(MachineDat(), sBefore);
}

// One refused entry and the text its refusal must contain on standard error.
struct Refusal {
    const char* pszEntry;
    const char* pszMessage; // on standard error
};

TEST_F(SetTest, EachRefusedValueIsNamedAndTheOthersStillShow) {
    // 4294967296 is one more than the largest 32-bit unsigned value, and it is refused as no
    // number rather than as above the limit. $EX_AX_NUM=1 is refused because its question gets no
    // --yes.
    const std::vector<Refusal> cases = {
        {"$CURR_LIM[7]=abc", "Please enter a number"},
        {"$CURR_LIM[7]=9.5", "whole number"},
        {"$CURR_LIM[7]=4294967296", "Please enter a number"},
        {"$CURR_LIM[7]=150", "above the upper limit"},
        {"$RAT_MOT_AX[7]={N 1,D 0}", "not allowed"},
        {"$RAT_MOT_AX[7]=7", "{N 10,D 157} or 10/157"},
        {"$AXIS_DIR[7]=2", "not one of the choices: 1 | -1"},
        {"$SERVOFILE[7]=MG_99", "not one of the choices"},
        {"$ET1_NAME[]=ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Maximum number of characters: 20"},
        {"$CURR_LIM[9]=50", "no grid shows $CURR_LIM[9]"},
        {"$NO_SUCH_VAR=1", "no grid shows $NO_SUCH_VAR"},
        {"$EX_AX_NUM=1", "--yes answers yes"},
    };
    const std::string sBefore = MachineDat();
    for (const Refusal& c : cases) {
        // Each refused entry is paired with a valid one and with --save but no --yes. The refusal
        // alone stops the save, and the valid change is still printed on standard output.
        const CliResult result = Run({"set", c.pszEntry, "$CURR_COM_EX[8]=75", "--save"});
        EXPECT_EQ(result.nStatus, 1) << c.pszEntry;
        EXPECT_TRUE(Contains(result.sErr, std::string("refused: ") + c.pszEntry)) << result.sErr;
        EXPECT_TRUE(Contains(result.sErr, c.pszMessage)) << c.pszEntry << "\n" << result.sErr;
        // The save refusal counts the refused values, which is one in every case here.
        EXPECT_TRUE(Contains(result.sErr, "not saved: 1 value(s) refused")) << result.sErr;
        EXPECT_TRUE(Contains(result.sOut, "$CURR_COM_EX[8]")) << result.sOut;
    }
    // After all the cases the file is still the one from before.
    EXPECT_EQ(MachineDat(), sBefore);
}

TEST_F(SetTest, TheCoresMessagesComeInTheChosenLanguage) {
    // With --lang de, both the entry check and the save question are worded in German. The second
    // run has only a valid value, so its status 1 comes from the unanswered save question.
    const CliResult result =
        Run({"--lang", "de", "set", "$CURR_LIM[7]=abc", "$CURR_LIM[8]=95", "--save"});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_TRUE(Contains(result.sErr, "Bitte eine Zahl eingeben.")) << result.sErr;
    const CliResult save = Run({"--lang", "de", "set", "$CURR_LIM[8]=95", "--save"});
    EXPECT_EQ(save.nStatus, 1);
    EXPECT_TRUE(Contains(save.sErr, "Die Maschinendaten haben ungespeicherte Änderungen."))
        << save.sErr;
}

// On a robot whose transformation names its model the window offers no editor on the main
// axes' data, and the CLI refuses them too; the external axes stay open.
TEST_F(SetTest, MainAxesOfARobotModelTransformationAreRefused) {
    std::string sText = MachineDat();
    const std::string sTrafo = "$TRAFONAME[]=\"#ARM6 57 S\"";
    // The new transformation name names a robot model, which closes the main axes' data while the
    // external axes stay editable.
    sText.replace(sText.find(sTrafo), sTrafo.size(), "$TRAFONAME[]=\"#BN7 57 X\"");
    WriteMachineDat(sText);
    // $AXIS_TYPE[1] and $NUM_AX are main-axis data; each is refused with status 1 and leaves the
    // written file as it is.
    for (const char* pszEntry : {"$AXIS_TYPE[1]=2", "$NUM_AX=5"}) {
        const CliResult result = Run({"set", pszEntry, "--save", "--yes"});
        EXPECT_EQ(result.nStatus, 1) << pszEntry;
        EXPECT_TRUE(Contains(result.sErr, "cannot be changed on this controller type"))
            << result.sErr;
        EXPECT_EQ(MachineDat(), sText) << pszEntry;
    }
    // A value of an external axis still saves on the same altered file.
    EXPECT_EQ(Run({"set", "$CURR_LIM[7]=95", "--save", "--yes"}).nStatus, 0);
}

TEST_F(SetTest, YesAnswersTheEditorsQuestionsAndItsFollowUpsAreCredited) {
    // The axis count change is a question answered by --yes; its follow-ups are listed after it
    // and credited to it.
    const CliResult result = Run({"set", "$EX_AX_NUM=1", "$CURR_LIM[8]=50", "--yes", "--json"});
    // Axis 8 left the grid with the axis count, so its value is refused after the follow-ups.
    EXPECT_EQ(result.nStatus, 1);
    // The refused value does not stop the taken changes from being printed, as the next check
    // shows.
    EXPECT_TRUE(Contains(result.sErr, "no grid shows $CURR_LIM[8]")) << result.sErr;
    EXPECT_EQ(Changes(result), (std::vector<std::string>{
                                   "$EX_AX_NUM: 2 -> 1 (set $EX_AX_NUM=1)",
                                   "$AXIS_TYPE[8]: 2 -> 1 (follow-up of $EX_AX_NUM=1)",
                                   "$RAT_MOT_AX[8]: {N 120,D 1} -> {N 1,D 1} "
                                   "(follow-up of $EX_AX_NUM=1)",
                                   "$MOT_RPM_NOM[8]: 6000.0 -> 3000.0 (follow-up of $EX_AX_NUM=1)",
                               }));

    // The motor selection asks a question that --yes answers, and --beyond-limits keeps
    // $CURR_LIM[7]=150 above its limit; both options are needed for status 0.
    const CliResult motor = Run(
        {"set", "MOTORTYPE[8]=mg_45", "$CURR_LIM[7]=150", "--yes", "--beyond-limits", "--json"});
    ASSERT_EQ(motor.nStatus, 0) << motor.sErr;
    EXPECT_TRUE(Contains(motor.sErr, "Do you want to select this motor?")) << motor.sErr;
    EXPECT_TRUE(Contains(motor.sErr, "-> yes (--yes)"));
    // $CURR_LIM[8] starts at 100 here because the first run saved nothing. The directly given
    // $CURR_LIM[7] sits between the motor's follow-ups, not after them.
    EXPECT_EQ(Changes(motor),
              (std::vector<std::string>{
                  "MOTORTYPE[8]: NONE -> MG_45, 7.5 NM, 4000 RPM (set MOTORTYPE[8]=mg_45)",
                  "$SERVOFILE[8]: \"MG_20\" -> \"MG_45\" (follow-up of MOTORTYPE[8]=mg_45)",
                  "$MOT_RPM_NOM[8]: 6000.0 -> 4000.0 (follow-up of MOTORTYPE[8]=mg_45)",
                  "$CURR_LIM[7]: 90 -> 150 (set $CURR_LIM[7]=150)",
                  "$CURR_LIM[8]: 100 -> 90 (follow-up of MOTORTYPE[8]=mg_45)",
                  "$CURR_COM_EX[8]: 70 -> 80 (follow-up of MOTORTYPE[8]=mg_45)",
              }));
}

TEST_F(SetTest, SaveRewritesExactlyTheChangedLinesAndKeepsABackup) {
    const std::string sBefore = MachineDat();
    // Three values on different lines of the file; --yes answers the save question.
    const CliResult result = Run(
        {"set", "$CURR_LIM[7]=95", "$JERK_MA.AX.E2=9000", "$BRK_MODE_BIT3=1", "--save", "--yes"});
    ASSERT_EQ(result.nStatus, 0) << result.sErr;
    EXPECT_TRUE(Contains(result.sErr, "The machine data have been saved.")) << result.sErr;
    // Standard error is no terminal here: no progress bar is drawn into it.
    EXPECT_FALSE(Contains(result.sErr, "\r")) << result.sErr;
    // Only the three edited lines differ, listed in file order; the $BRK_MODE line keeps its
    // ";bit0" text after the new value.
    const std::vector<std::string> changed = ChangedLines(sBefore, MachineDat());
    ASSERT_EQ(changed.size(), 3U);
    EXPECT_TRUE(changed[0].starts_with("BIN $BRK_MODE='B0101' ;bit0")) << changed[0];
    EXPECT_TRUE(Contains(changed[0], "-> BIN $BRK_MODE='B1101' ;bit0")) << changed[0];
    EXPECT_TRUE(Contains(changed[1], "-> $CURR_LIM[7]=95")) << changed[1];
    // $JERK_MA is one structure line, so setting E2 rewrites that whole line with 9000.0 in it.
    EXPECT_TRUE(Contains(changed[2], "E2 9000.0,")) << changed[2];

    const CliResult backups = Run({"backups", "--json"});
    ASSERT_EQ(backups.nStatus, 0) << backups.sErr;
    JsonValue rows;
    ASSERT_TRUE(ParseJson(backups.sOut, rows)) << backups.sOut;
    ASSERT_EQ(rows.items.size(), 1U);
    // The backup row lists the variables in which the backup differs from the current file.
    EXPECT_EQ(rows.items[0]["differs_in"].sText, "$BRK_MODE, $CURR_LIM[7], $JERK_MA");
    // The backup holds the file exactly as it was before the save.
    EXPECT_EQ(ReadBytes(mada / "backup" / rows.items[0]["backup"].sText), sBefore);
}

TEST_F(SetTest, SaveWithoutYesAsksAndWritesNothing) {
    const std::string sBefore = MachineDat();
    const CliResult result = Run({"set", "$CURR_LIM[7]=95", "--save"});
    // The save question goes unanswered: status 1, the reason on standard error, the file
    // untouched and no backup folder created.
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_TRUE(Contains(result.sErr, "Do you want to save them?")) << result.sErr;
    EXPECT_TRUE(Contains(result.sErr, "-> no: --yes answers yes"));
    EXPECT_EQ(MachineDat(), sBefore);
    EXPECT_FALSE(std::filesystem::exists(mada / "backup"));
}

TEST_F(SetTest, AValueThatIsAlreadyThereLeavesNothingToSave) {
    const std::string sBefore = MachineDat();
    // 90 is already the value, so the save has nothing to write and still ends with status 0.
    const CliResult result = Run({"set", "$CURR_LIM[7]=90", "--save", "--yes"});
    EXPECT_EQ(result.nStatus, 0) << result.sErr;
    EXPECT_TRUE(Contains(result.sErr, "nothing changed; nothing was written"));
    EXPECT_EQ(MachineDat(), sBefore);
}

// A controller variable, the value that breaks an interlock, and the reason the refusal must
// contain.
struct Interlock {
    const char* pszVariable;
    const char* pszValue;
    const char* pszReason;
};

TEST_F(SetTest, AnInterlockThatDoesNotHoldRefusesTheSave) {
    const std::vector<Interlock> cases = {
        {"$MODE_OP", "#AUT", "The mode selector is not in T1 or T2."},
        {"$MODE_OP", "#EX", "The mode selector is not in T1 or T2."},
        {"$PRO_STATE", "#P_ACTIVE", "A program is still selected."},
    };
    const std::string sBefore = MachineDat();
    for (const Interlock& c : cases) {
        // Each case breaks one interlock, and the loop then sets the variable back to its passing
        // value, so the next case fails only for its own reason.
        SetControllerVariable(c.pszVariable, c.pszValue);
        const CliResult result = Run({"set", "$CURR_LIM[7]=95", "--save", "--yes"});
        EXPECT_EQ(result.nStatus, 1) << c.pszValue;
        EXPECT_TRUE(Contains(result.sErr, c.pszReason)) << result.sErr;
        EXPECT_EQ(MachineDat(), sBefore) << c.pszValue;
        SetControllerVariable(c.pszVariable,
                              c.pszVariable == std::string("$MODE_OP") ? "#T1" : "#P_FREE");
    }
    // Replaces the demo's user-mode registry file with one whose user mode the CLI does not take
    // as the expert group.
    dir.Write("controller/HKEY_CURRENT_USER.reg",
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\TOVO Zirodir GmbH\\TOVO VSK\\OCX Control's\\UserMode]"
              "\r\n\"ActUserMode\"=dword:00000010\r\n");
    const CliResult result = Run({"set", "$CURR_LIM[7]=95", "--save", "--yes"});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_TRUE(Contains(result.sErr, "The user group \"Expert\" is not active.")) << result.sErr;
    EXPECT_EQ(MachineDat(), sBefore);
    // The interlock refusal comes before any backup is written.
    EXPECT_FALSE(std::filesystem::exists(mada / "backup"));
}

// Confirming the save does not keep a value beyond its limit: that takes --beyond-limits, which
// answers nothing else.
TEST_F(SetTest, OnlyBeyondLimitsKeepsAValueBeyondItsLimit) {
    struct Case {
        std::vector<std::string> options;
        int nStatus;
        const char* pszSaid;
    };
    // --yes alone says no to a value beyond its limit, and --beyond-limits alone says yes to it.
    const Case cases[] = {
        {{"--yes"}, 1, "-> no: --beyond-limits keeps a value beyond its limit"},
        {{"--beyond-limits"}, 0, "-> yes (--beyond-limits)"},
    };
    // One value above the limit and one below it, each run with both option sets. There is no
    // --save here, so only the answer to the question and the status are checked.
    for (const char* pszEntry : {"$CURR_LIM[7]=150", "$CURR_LIM[7]=5"}) {
        for (const Case& c : cases) {
            std::vector<std::string> args = {"set", pszEntry};
            args.insert(args.end(), c.options.begin(), c.options.end());
            const CliResult result = Run(args);
            EXPECT_EQ(result.nStatus, c.nStatus) << pszEntry << " " << c.options[0];
            EXPECT_TRUE(Contains(result.sErr, c.pszSaid)) << result.sErr;
        }
    }
    const std::string sBefore = MachineDat();
    // Even with --save, --yes alone does not keep a value beyond its limit, so nothing is written.
    EXPECT_EQ(Run({"set", "$CURR_LIM[7]=150", "--yes", "--save"}).nStatus, 1);
    EXPECT_EQ(MachineDat(), sBefore);
    // --beyond-limits alone answers no other question.
    const CliResult motor = Run({"set", "MOTORTYPE[8]=mg_45", "--beyond-limits"});
    // The motor selection's question still needs --yes.
    EXPECT_EQ(motor.nStatus, 1);
    EXPECT_TRUE(Contains(motor.sErr, "-> no: --yes answers yes")) << motor.sErr;
}

// A variable with a fixed value keeps it: the entry is refused, with the editor's reason, and
// the command fails.
TEST_F(SetTest, AFixedValueIsNotTakenAndTheCommandFails) {
    const std::string sBefore = MachineDat();
    // $AXIS_RESO[7] has a fixed value, so the entry is refused even with --yes.
    const CliResult result = Run({"set", "$AXIS_RESO[7]=2048", "--save", "--yes"});
    EXPECT_EQ(result.nStatus, 1) << result.sErr;
    EXPECT_TRUE(Contains(result.sErr, "refused: $AXIS_RESO[7]=2048")) << result.sErr;
    EXPECT_EQ(MachineDat(), sBefore);
}

// Text the controller's files cannot hold is refused, never turned into other characters: in a
// value and in a file's name alike.
TEST_F(SetTest, TextOutsideWindows1252IsRefusedNotAltered) {
    const std::string sBefore = MachineDat();
    const fs::path japan = dir.Path() / "\xE6\x97\xA5\xE6\x9C\xAC.dat";
    const fs::path china = dir.Path() / "\xE4\xB8\xAD\xE5\x9B\xBD.dat";
    // An export path with characters outside Windows-1252 is a usage error with status 2, and no
    // file is made.
    ASSERT_EQ(Run({"export", japan.string(), "--yes"}).nStatus, 2);
    EXPECT_FALSE(fs::exists(japan));
    const std::vector<std::vector<std::string>> refused = {
        {"set",
         "$ET1_NAME[]=\xC5\x82\xC3\xB3"
         "d\xC5\xBA",
         "--save", "--yes"},
        {"export", china.string(), "--yes"},
    };
    // The same status-2 refusal holds for a value and for an export file name; the file stays
    // unchanged and no export is created.
    for (const std::vector<std::string>& args : refused) {
        const CliResult result = Run(args);
        EXPECT_EQ(result.nStatus, 2) << args[1];
        EXPECT_TRUE(Contains(result.sErr, "outside Windows-1252")) << result.sErr;
    }
    EXPECT_EQ(MachineDat(), sBefore);
    EXPECT_FALSE(fs::exists(china));
    // What Windows-1252 holds passes: an umlaut in a name.
    EXPECT_EQ(Run({"set", "$ET1_NAME[]=B\xC3\xBChne", "--yes"}).nStatus, 0);
}

// The window holds its controller for its run: a save from the command line is busy (status 4)
// and names the holder, until the window lets go.
TEST_F(SetTest, TheWindowsLockOfTheControllerMakesTheSaveBusy) {
    // The test process takes the lock under the program name "window", so the holder shown is this
    // process's id.
    HeldControllerLock window(image);
    ASSERT_TRUE(window.Taken());
    const std::string sBefore = MachineDat();
    const CliResult held = Run({"set", "$CURR_LIM[7]=95", "--save", "--yes"});
    // The status is read while the lock is still held, before Release.
    const CliResult status = Run({"status", "--json"});
    window.Release();
    EXPECT_EQ(held.nStatus, 4);
    EXPECT_TRUE(Contains(held.sErr, "window, process " + std::to_string(::getpid()))) << held.sErr;
    EXPECT_EQ(MachineDat(), sBefore);
    JsonValue value;
    ASSERT_TRUE(ParseJson(status.sOut, value));
    // Status reports the holder and refuses the save while the lock is held.
    EXPECT_TRUE(Contains(value["lock"].sText, "window, process")) << status.sOut;
    EXPECT_FALSE(value["save_allowed"].bValue);

    // Once the lock is released, the same save succeeds and changes the file.
    EXPECT_EQ(Run({"set", "$CURR_LIM[7]=95", "--save", "--yes"}).nStatus, 0);
    EXPECT_NE(MachineDat(), sBefore);
}

} // namespace
} // namespace morvane::test
