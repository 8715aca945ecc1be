/*
 * Parses the command line into StartOptions and provides the usage text. ParseStartOptions walks
 * the arguments from left to right. A flag sets its bool, and a value option takes the next
 * argument. It stops at the first unknown option or missing value. A repeated option overwrites
 * the earlier value.
 */
#include "app/StartOptions.h"

namespace morvane {

bool ParseStartOptions(const std::vector<std::string>& args, StartOptions& options,
                       std::string& sError) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& sArg = args[i];
        // A recognised flag selects its bool through this pointer, so one assignment serves all
        // three flags.
        bool* pFlag = nullptr;
        if (sArg == "--windowed") {
            pFlag = &options.bWindowed;
        } else if (sArg == "--help" || sArg == "-h") {
            pFlag = &options.bHelp;
        } else if (sArg == "--version") {
            pFlag = &options.bVersion;
        }
        if (pFlag) {
            *pFlag = true;
            continue;
        }
        std::string* pTarget = nullptr;
        if (sArg == "--controller") {
            pTarget = &options.sControllerDir;
        } else if (sArg == "--ini") {
            pTarget = &options.sIniFile;
        } else if (sArg == "--mada") {
            pTarget = &options.sMadaDir;
        } else if (sArg == "--lang") {
            pTarget = &options.sLanguage;
        } else {
            sError = "unknown option: " + sArg;
            return false;
        }
        // Only an absent or empty next argument counts as missing; "--lang --windowed" sets
        // sLanguage to "--windowed" and leaves bWindowed false.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            sError = "missing value after " + sArg;
            return false;
        }
        *pTarget = args[++i];
    }
    // An empty argument list succeeds and leaves options untouched; sLockFile is never set here.
    return true;
}

// The text ends with a line end, so callers can print it directly after an error line.
std::string UsageText() {
    return "usage: morvane [--controller DIR] [--ini FILE] [--mada DIR] [--lang en|de] "
           "[--windowed]\n"
           "       morvane --help | --version\n"
           "\n"
           "  --controller DIR  the controller image to work on (default: [FILES] ControllerImage\n"
           "                    of the INI file, else your own copy of the demo controller)\n"
           "  --ini FILE        another INI file instead of the installed Morvan.ini\n"
           "  --mada DIR        another machine-data folder (local copy and servo files)\n"
           "  --lang en|de      the language of the texts (default: MORVANE_LANG, the locale)\n"
           "  --windowed        keep the desktop's window frame\n"
           "  --help, -h        print this help and end\n"
           "  --version         print the version and end\n";
}

} // namespace morvane
