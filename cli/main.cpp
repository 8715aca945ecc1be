// Entry point of morvane-cli: the options, the Ui and grid ports without a window, the
// start-up on the controller, and the command.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/ArchiveCommands.h"
#include "cli/BackupCommands.h"
#include "cli/CheckCommand.h"
#include "cli/CliOptions.h"
#include "cli/CliUi.h"
#include "cli/CommandContext.h"
#include "cli/HeadlessGrids.h"
#include "cli/ServoCommands.h"
#include "cli/Session.h"
#include "cli/SetCommand.h"
#include "cli/ShowCommands.h"
#include "cli/StatusCommand.h"
#include "common/CodePage.h"
#include "common/HeldSignals.h"
#include "common/UiPort.h"
#include "config/Paths.h"

namespace {

using namespace morvane;

using Command = int (*)(CommandContext&);

bool Never(const CliOptions&) {
    return false;
}
bool Always(const CliOptions&) {
    return true;
}
bool WhenSaving(const CliOptions& options) {
    return options.bSave;
}

struct NamedCommand {
    const char* pszName;
    Command run;
    // Whether the command, with these options, may write into the controller.
    bool (*writes)(const CliOptions&);
};

constexpr NamedCommand kCommands[] = {
    {"status", RunStatus, Never},   {"show", RunShow, Never},
    {"get", RunGet, Never},         {"check", RunCheck, Never},
    {"set", RunSet, WhenSaving},    {"diff", RunDiff, Never},
    {"export", RunExport, Never},   {"import", RunImport, WhenSaving},
    {"backups", RunBackups, Never}, {"restore", RunRestore, Always},
    {"servo", RunServo, Never},
};

// A signal held while a write into the controller ended: the write's outcome is printed above;
// the program ends now, with the status a shell gives for the signal.
int EndForHeldSignal(int nStatus) {
    const int nSignal = TakeHeldSignal();
    if (nSignal == 0) {
        return nStatus;
    }
    PrintMessage(SignalName(nSignal) + " came during the write into the controller and was held " +
                 "until the write had ended (see above); the program ends now");
    return 128 + nSignal;
}

// The installation data: beside the program in the build tree, else ../share/morvane/.
std::string DataFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return FindDataFolder(ec ? std::string(".") : FromPath(exe.parent_path()));
}

int Usage(const std::string& sError) {
    std::fprintf(stderr, "morvane-cli: %s\n%s\n", Cp1252ToUtf8(sError).c_str(),
                 UsageText("").c_str());
    return kExitUsage;
}

int RunCommand(const CliOptions& options, const NamedCommand& command) {
    CliUi ui(options.bYes, options.bBeyondLimits);
    SetUi(&ui);
    SetExitProgram([](bool) { Ui().EndProgram(); });
    HeadlessGrids grids;
    SetGridPort(&grids);
    const std::string sDataFolder = DataFolder();
    LoadCliTexts(options, sDataFolder);
    int nStatus = OpenSession(options, sDataFolder, command.writes(options));
    // The machine data could not be read whole (the box said why): no command may report on it
    // or build on it as if it had been.
    if (nStatus == kExitDone && ui.ErrorShown()) {
        CloseSession();
        nStatus = kExitRefused;
    }
    if (nStatus == kExitDone) {
        CommandContext context{options, ui, grids};
        nStatus = command.run(context);
        CloseSession();
    }
    SetGridPort(nullptr);
    SetUi(nullptr);
    return EndForHeldSignal(nStatus);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(Utf8ToCp1252(argv[i]));
        // The controller's files and the tool's texts hold Windows-1252: a character outside it
        // would arrive as another one, in a value or in a file's name.
        if (Cp1252ToUtf8(args.back()) != argv[i]) {
            std::fprintf(stderr,
                         "morvane-cli: error: %s holds characters outside Windows-1252, which the "
                         "machine data and the file names of this tool cannot hold; nothing was "
                         "done\n",
                         argv[i]);
            return kExitUsage;
        }
    }
    CliOptions options;
    std::string sError;
    if (!ParseCliOptions(args, options, sError)) {
        return Usage(sError);
    }
    if (options.bVersion || options.sCommand == "version") {
        std::printf("morvane-cli %s\n", MORVANE_VERSION);
        return kExitDone;
    }
    if (options.sCommand == "help" || options.bHelp) {
        const std::string sTopic = options.sCommand == "help" && !options.operands.empty()
                                       ? options.operands.front()
                                       : options.sCommand;
        std::printf("%s\n", UsageText(sTopic).c_str());
        return kExitDone;
    }
    if (options.sCommand.empty()) {
        return Usage("no command given");
    }
    for (const NamedCommand& command : kCommands) {
        if (options.sCommand == command.pszName) {
            return RunCommand(options, command);
        }
    }
    return Usage("unknown command " + options.sCommand);
}
