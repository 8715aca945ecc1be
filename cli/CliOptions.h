// The command line of morvane-cli: the options shared by every command, the command and its
// operands, and the exit statuses the program reports.
#pragma once

#include <string>
#include <vector>

namespace morvane {

// kExitBusy: another program holds the controller's lock (after --wait, when given).
enum ExitStatus {
    kExitDone = 0,
    kExitRefused = 1,
    kExitUsage = 2,
    kExitNoConnection = 3,
    kExitBusy = 4
};

struct CliOptions {
    std::string sControllerDir;
    std::string sIniFile; // "" = Morvan.ini in the program's folder
    std::string sMadaDir; // overrides the INI's machine-data folder when not ""
    std::string sLanguage;
    std::string sOutput;     // -o FILE of "servo calc"
    std::string sMotor;      // --motor TYPE of "servo calc"
    std::string sDrive;      // --drive TYPE of "servo calc"
    double dWaitSeconds = 0; // --wait SECONDS: how long a write waits for the controller's lock
    bool bJson = false;
    bool bYes = false;
    bool bBeyondLimits = false; // --beyond-limits: keep a value beyond its variable's limits
    bool bSave = false;
    bool bLong = false;
    bool bHelp = false;
    bool bVersion = false;
    std::string sCommand;
    std::vector<std::string> operands;
};

// Options may stand before or after the command. False with the reason in sError for an
// unknown option or an option without its value.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options,
                     std::string& sError);

// The usage of the program, or of one command when sCommand names one.
std::string UsageText(const std::string& sCommand);

} // namespace morvane
