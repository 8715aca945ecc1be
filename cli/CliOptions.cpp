/*
 * Parses the argument list of morvane-cli into CliOptions and gives the usage texts. Each argument
 * is tried against a table of options that take a value, then against a table of flags, and each
 * entry points at the field it fills. An argument that matches neither and does not look like an
 * option becomes the command when none is set yet, else an operand. The wait time is kept as text
 * and only turned into seconds after the whole list is read, so --wait may stand anywhere.
 * UsageText finds a command's usage in a fixed table by exact name and falls back to the program's
 * usage.
 */
#include "cli/CliOptions.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace morvane {

namespace {

// One entry of the help table: the command's exact name and its usage text, which UsageText prints
// after a common prefix.
struct CommandHelp {
    const char* pszName;
    const char* pszUsage;
};

constexpr std::array<CommandHelp, 13> kCommands = {{
    {"status",
     "status\n  The controller (its image folder's canonical path), connection, controller\n"
     "  and robot type, machine-data version, each interlock, the interpreters, who\n"
     "  holds the controller's lock, a write that was cut off, and whether a save\n"
     "  would be allowed."},
    {"show", "show [general|main|external|kinematics|servo FILE|all] [--long]\n"
             "  The grid contents: variable, element, key, value, unit, type, default, fixed\n"
             "  value, min, max; the descriptions with --long. Default: all."},
    {"get", "get KEY...\n  The values as read from the machine data, e.g. $RAT_MOT_AX[7],\n"
            "  $JERK_MA.AX.E1, $EX_AX_NUM, $EX_KIN.ET1, $ET1_TA1BN.X."},
    {"check", "check\n  Every listed value of the controller's file checked against its\n"
              "  definition; exit status 1 when any fails."},
    {"set", "set KEY=VALUE... [--yes] [--beyond-limits] [--save [--wait SECONDS]]\n"
            "  Each value through the editor's checks, in order; --yes answers its questions\n"
            "  Yes, but whether to keep a value beyond its limit, which --beyond-limits\n"
            "  answers; --save writes the changes to the controller with every guard of SAVE.\n"
            "  A ratio is given as {N 10,D 157} or 10/157. --wait: how long to wait while\n"
            "  another program holds the controller (exit status 4 when it still does)."},
    {"diff", "diff ARCHIVE\n  What importing the archive would change, and what would be refused."},
    {"export", "export FILE [--yes]\n  Writes the external-axis archive; --yes overwrites."},
    {"import", "import FILE [--yes] [--beyond-limits] [--save [--wait SECONDS]]\n"
               "  Takes the archive's values as changes; a value beyond its limit only with\n"
               "  --beyond-limits."},
    {"servo", "servo show FILE | servo check FILE |\n"
              "servo calc --motor TYPE --drive TYPE NAME=VALUE... [-o FILE] [--yes]\n"
              "  Servo files of the external-axis drives; calc takes the inputs of the servo\n"
              "  tab and writes the computed file with -o."},
    {"backups",
     "backups\n  The backups of the machine data, newest first, with the variables each\n"
     "  differs in from the current file."},
    {"restore", "restore BACKUP --yes [--wait SECONDS]\n"
                "  Writes a backup of this controller back under the guards of a save."},
    {"help", "help [COMMAND]"},
    {"version", "version"},
}};

constexpr const char* kProgramUsage =
    "usage: morvane-cli [--controller DIR] [--ini FILE] [--mada DIR] [--lang en|de] [--json]\n"
    "                   COMMAND ...\n"
    "commands: status, show, get, check, set, diff, export, import, servo, backups, restore\n"
    "morvane-cli COMMAND --help shows the usage of one command.\n"
    "exit status: 0 done, 1 refused or invalid, 2 usage error, 3 no connection,\n"
    "             4 busy: another program holds the controller's lock";

} // namespace

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options,
                     std::string& sError) {
    std::string sWait;
    // Options that take a value, given either as the next argument or after '='. --wait points at
    // a local text that is checked once parsing is done. -o and --output fill the same field, so
    // the later one wins.
    const std::array<std::pair<const char*, std::string*>, 9> valued = {{
        {"--controller", &options.sControllerDir},
        {"--ini", &options.sIniFile},
        {"--mada", &options.sMadaDir},
        {"--lang", &options.sLanguage},
        {"-o", &options.sOutput},
        {"--output", &options.sOutput},
        {"--motor", &options.sMotor},
        {"--drive", &options.sDrive},
        {"--wait", &sWait},
    }};
    // Flags take no value; "--json=1" matches neither table and is refused below as an unknown
    // option.
    const std::array<std::pair<const char*, bool*>, 8> flags = {{
        {"--json", &options.bJson},
        {"--yes", &options.bYes},
        {"--beyond-limits", &options.bBeyondLimits},
        {"--save", &options.bSave},
        {"--long", &options.bLong},
        {"--help", &options.bHelp},
        {"-h", &options.bHelp},
        {"--version", &options.bVersion},
    }};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& sArg = args[i];
        bool bKnown = false;
        for (const auto& [pszName, pValue] : valued) {
            const std::string sName = pszName;
            const bool bSeparate = sArg == sName;
            // The '=' is part of the prefix tested, so "--controllerX" is not taken for
            // --controller.
            if (!bSeparate && !sArg.starts_with(sName + "=")) {
                continue;
            }
            // An empty value (an unset shell variable) must not quietly mean the default
            // controller or folder.
            if (bSeparate ? i + 1 >= args.size() || args[i + 1].empty()
                          : sArg.size() == sName.size() + 1) {
                sError = "option " + sName + " needs a value";
                return false;
            }
            *pValue = bSeparate ? args[++i] : sArg.substr(sName.size() + 1);
            bKnown = true;
        }
        for (const auto& [pszName, pFlag] : flags) {
            if (sArg == pszName) {
                *pFlag = true;
                bKnown = true;
            }
        }
        if (bKnown) {
            continue;
        }
        // A lone "-" passes through as a command or operand, while any longer argument starting
        // with '-', such as "-5", is refused as an unknown option.
        if (sArg.size() > 1 && sArg[0] == '-') {
            sError = "unknown option " + sArg;
            return false;
        }
        // The first plain argument is the command, whatever its place among the options; every
        // later one is an operand, kept in order.
        if (options.sCommand.empty()) {
            options.sCommand = sArg;
        } else {
            options.operands.push_back(sArg);
        }
    }
    if (!sWait.empty()) {
        const char* pEnd = sWait.data() + sWait.size();
        // from_chars must consume the whole text and yield a finite number in range: "2.5" gives
        // 2.5 seconds, while "2s", "-1", "inf" and "90000" are refused.
        const auto [pStop, error] = std::from_chars(sWait.data(), pEnd, options.dWaitSeconds);
        if (error != std::errc() || pStop != pEnd || !std::isfinite(options.dWaitSeconds) ||
            options.dWaitSeconds < 0 || options.dWaitSeconds > 86400) {
            sError = "option --wait needs a number of seconds from 0 to 86400";
            return false;
        }
    }
    return true;
}

// Compares sCommand with each table name exactly, letter case included; an empty or unknown name
// gives the usage of the whole program.
std::string UsageText(const std::string& sCommand) {
    for (const CommandHelp& command : kCommands) {
        if (sCommand == command.pszName) {
            return std::string("usage: morvane-cli [options] ") + command.pszUsage;
        }
    }
    return kProgramUsage;
}

} // namespace morvane
