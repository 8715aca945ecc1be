/*
 * Starts and ends one run's session with the controller. OpenSession resolves the INI and log
 * files, the controller image and the machine-data folder, then connects. For writing commands it
 * takes the lock before $MACHINE.DAT is read. It then reads the axis lists, main data, controller
 * type and variable definitions into globals. Each failure after a successful connection closes
 * the session before returning. CloseSession only disconnects.
 */
#include "cli/Session.h"

#include "cli/CliUi.h"
#include "common/FileIo.h"
#include "config/ControllerImage.h"
#include "config/IniFile.h"
#include "config/LanguageText.h"
#include "config/Paths.h"
#include "controller/ControllerConnection.h"
#include "controller/ControllerLock.h"
#include "grids/GridFill.h"
#include "log/CLSLog.h"
#include "madata/ControlType.h"
#include "madata/MadaReader.h"
#include "madata/MadaStore.h"

namespace morvane {

void LoadCliTexts(const CliOptions& options, const std::string& sDataFolder) {
    LoadLanguageTexts(sDataFolder + "texts/", ChooseLanguage(options.sLanguage));
}

namespace {

// A command that writes into the controller holds its lock from before the machine data are
// read until the end, so that a command waiting for it reads what the one before wrote.
int LockController(const CliOptions& options) {
    // The program's name is set before the lock is attempted.
    SetLockProgram("morvane-cli");
    const LockAttempt attempt = TakeControllerLock(options.dWaitSeconds);
    switch (attempt.outcome) {
    case LockOutcome::Taken:
        return kExitDone;
    case LockOutcome::Busy:
        PrintMessage("error: " + T("ControllerInUseAtStart") + "\n" + attempt.sWhy +
                     "\nbusy: nothing was written (--wait SECONDS waits for it)");
        return kExitBusy;
    // A failed attempt, like any outcome the switch does not return on, ends as kExitRefused.
    case LockOutcome::Failed:
        break;
    }
    PrintMessage("error: " + T("ControllerLockFailed") + "\n" + attempt.sWhy);
    return kExitRefused;
}

} // namespace

int OpenSession(const CliOptions& options, const std::string& sDataFolder, bool bWrites) {
    // --ini overrides the default Morvan.ini in the data folder.
    g_sIniFile = options.sIniFile.empty() ? sDataFolder + "Morvan.ini" : options.sIniFile;
    if (!FileExists(g_sIniFile)) {
        PrintMessage("error: " + T("FileNotFound") + ": " + g_sIniFile);
        return kExitRefused;
    }
    g_sLogFile = ResolveIniPath(ReadIniValue("FILES", "LogFile"));
    std::string sImage = options.sControllerDir;
    std::string sMadaDir = options.sMadaDir;
    if (sImage.empty()) {
        const ControllerImageChoice choice = ChooseControllerImage(g_sIniFile, sDataFolder);
        if (choice.sImageDir.empty()) {
            PrintMessage("error: " + choice.sError + "\nno controller image (--controller DIR)");
            return kExitNoConnection;
        }
        sImage = choice.sImageDir;
        // Only a demo copy supplies a machine-data folder, and only when --mada gave none.
        if (choice.bDemoCopy) {
            PrintMessage(T("DemoControllerCopy") + ": " + sImage);
            if (sMadaDir.empty()) {
                sMadaDir = choice.sMadaDir;
            }
        }
    }
    SetControllerImage(sImage);
    LoadPaths(sMadaDir);
    if (!ConnectController()) {
        return kExitNoConnection;
    }
    // A command that does not write skips the lock; kExitDone then lets the start-up go on.
    if (const int nStatus = bWrites ? LockController(options) : kExitDone; nStatus != kExitDone) {
        CloseSession();
        return nStatus;
    }
    if (const std::string sCutOff = CutOffWrite(); !sCutOff.empty()) {
        // A cut-off earlier write is only warned about; the session still opens.
        PrintMessage("warning: " + T("WriteCutOff") + "\n" + sCutOff);
    }
    LoadControllerFile("$MACHINE.DAT", g_sMachineDat);
    // An empty result counts as unreadable machine data.
    if (g_sMachineDat.empty()) {
        PrintMessage("error: " + T("CanNotReadMachineDat"));
        CloseSession();
        return kExitRefused;
    }
    ReadMainAxesVar();
    ReadExtAxesVar();
    ReadExtKinVar();
    ReadMainData();
    // The flags record whether the type and definitions loaded, but OpenSession returns kExitDone
    // even when they are false.
    g_bControlTypeRead = LoadControlType();
    g_bVarDefsLoaded = LoadAllVariableDefinitions();
    g_nExAxNum = CurrentAxisCount("$EX_AX_NUM");
    g_nNumAx = CurrentAxisCount("$NUM_AX");
    return kExitDone;
}

void CloseSession() {
    DisconnectController();
}

} // namespace morvane
