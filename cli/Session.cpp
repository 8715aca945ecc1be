#include "cli/Session.h"

#include "cli/CliUi.h"
#include "common/FileIo.h"
#include "config/ControllerImage.h"
#include "config/IniFile.h"
#include "config/LanguageText.h"
#include "config/Paths.h"
#include "controller/ControllerConnection.h"
#include "grids/GridFill.h"
#include "log/CLSLog.h"
#include "madata/ControlType.h"
#include "madata/MadaReader.h"
#include "madata/MadaStore.h"

namespace morvane {

void LoadCliTexts(const CliOptions& options, const std::string& sDataFolder) {
    LoadLanguageTexts(sDataFolder + "texts/", ChooseLanguage(options.sLanguage));
}

int OpenSession(const CliOptions& options, const std::string& sDataFolder) {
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
        if (choice.bDemoCopy) {
            PrintMessage(T("DemoControllerCopy") + ": " + sImage);
            if (sMadaDir.empty()) {
                sMadaDir = choice.sMadaDir;
            }
        }
    }
    LoadPaths(sMadaDir);
    SetControllerImage(sImage);
    if (!ConnectController()) {
        return kExitNoConnection;
    }
    LoadControllerFile("$MACHINE.DAT", g_sMachineDat);
    if (g_sMachineDat.empty()) {
        PrintMessage("error: " + T("CanNotReadMachineDat"));
        CloseSession();
        return kExitRefused;
    }
    ReadMainAxesVar();
    ReadExtAxesVar();
    ReadExtKinVar();
    ReadMainData();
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
