/*
 * Lists and restores the backups of the machine data. "backups" compares each backup with
 * g_sMachineDat line by line and reports the variables of the differing lines. "restore" resolves
 * its operand to a file and refuses any machine-data folder that OtherControllerOfMadaFolder ties
 * to another controller. It then prints every line the write would change, requires --yes, and
 * hands the text to RestoreMachineData. Both commands refuse before reading anything if the
 * configured folder is another controller's.
 */
#include "cli/BackupCommands.h"

#include <filesystem>

#include "cli/Output.h"
#include "common/CodePage.h"
#include "common/FileIo.h"
#include "common/TextFunctions.h"
#include "config/LanguageText.h"
#include "config/Paths.h"
#include "log/CLSLog.h"
#include "madata/MadaStore.h"
#include "save/MadaBackup.h"
#include "save/MadaSave.h"

namespace morvane {

namespace {

// Splits at '\n' and right-trims each line; a last line end adds no empty line, so "a\n" and "a"
// both give {"a"}, while "a\n\nb" gives three.
std::vector<std::string> Lines(std::string_view sText) {
    std::vector<std::string> lines;
    std::size_t nFrom = 0;
    while (nFrom < sText.size()) {
        std::size_t nLf = sText.find('\n', nFrom);
        if (nLf == std::string_view::npos) {
            nLf = sText.size();
        }
        lines.push_back(RTrim(sText.substr(nFrom, nLf - nFrom)));
        nFrom = nLf + 1;
    }
    return lines;
}

// The variable a line assigns: the last word before "=", type keywords left out.
std::string VariableOfLine(std::string_view sLine) {
    // For "INT $PAR_3[1]=1000" the left side is "INT $PAR_3[1]" and the result is "$PAR_3[1]"; a
    // line without '=' is taken whole.
    const std::string sLeft = Trim(sLine.substr(0, sLine.find('=')));
    const std::size_t nBlank = sLeft.find_last_of(' ');
    return nBlank == std::string::npos ? sLeft : sLeft.substr(nBlank + 1);
}

// A save rewrites lines in place, so the texts are compared line by line.
std::string Differences(std::string_view sBackup, std::string_view sCurrent) {
    const std::vector<std::string> backup = Lines(sBackup);
    const std::vector<std::string> current = Lines(sCurrent);
    // Different line counts defeat the line-by-line match, so only the two counts are reported,
    // e.g. "120 lines against 121".
    if (backup.size() != current.size()) {
        return std::to_string(backup.size()) + " lines against " + std::to_string(current.size());
    }
    std::string sNames;
    for (std::size_t i = 0; i < backup.size(); ++i) {
        if (backup[i] != current[i]) {
            // The name is taken from the current line, so a variable is reported by the name it
            // has now.
            sNames += (sNames.empty() ? "" : ", ") + VariableOfLine(current[i]);
        }
    }
    return sNames.empty() ? "(same)" : sNames;
}

// A machine-data folder that holds another controller's backups: none of them is shown or
// taken.
bool RefuseOtherControllersFolder(const std::string& sMadaFolder) {
    const std::string sOther = OtherControllerOfMadaFolder(sMadaFolder);
    // An empty result means the folder is not tied to another controller.
    if (sOther.empty()) {
        return false;
    }
    PrintMessage("error: " + T("MadaFolderOfOtherController") + "\n" + sMadaFolder + ": " + sOther);
    return true;
}

} // namespace

int RunBackups(CommandContext& context) {
    if (RefuseOtherControllersFolder(g_sMadaPath)) {
        return kExitRefused;
    }
    Records records;
    records.fields = {"backup", "differs_in"};
    for (const std::string& sPath : ListMadaBackups(g_sMadaPath)) {
        std::string sText;
        const bool bRead = ReadWholeFile(sPath, sText);
        // A backup that cannot be read stays in the list, marked "(unreadable)", instead of ending
        // the command.
        records.rows.push_back({FromPath(ToPath(sPath).filename()),
                                bRead ? Differences(sText, g_sMachineDat) : "(unreadable)"});
    }
    PrintRecords(records, context.options.bJson);
    return kExitDone;
}

int RunRestore(CommandContext& context) {
    if (context.options.operands.size() != 1) {
        PrintMessage("error: restore needs one BACKUP");
        return kExitUsage;
    }
    const std::string& sBackup = context.options.operands.front();
    // A bare name is looked up first in the "backup" folder under g_sMadaPath; otherwise the
    // operand is used as a path as given.
    const std::string sInFolder = g_sMadaPath + "backup/" + sBackup;
    const std::string sPath = FileExists(sInFolder) ? sInFolder : sBackup;
    // A backup named by its path may lie in the machine-data folder of another controller.
    const std::filesystem::path folder = ToPath(sPath).parent_path();
    // The configured folder is checked first; a path whose parent is named "backup" also has that
    // parent's folder checked, with the trailing "/" the folder form uses.
    if (RefuseOtherControllersFolder(g_sMadaPath) ||
        (folder.filename() == "backup" &&
         RefuseOtherControllersFolder(FromPath(folder.parent_path()) + "/"))) {
        return kExitRefused;
    }
    std::string sText;
    // A missing, unreadable or empty file is refused with the same message.
    if (!FileExists(sPath) || !ReadWholeFile(sPath, sText) || sText.empty()) {
        PrintMessage("error: no backup " + sBackup + " (backups lists them)");
        return kExitRefused;
    }
    // Every line that will change is shown before the question.
    std::string sLines;
    // With no differing lines sLines stays empty and no preview is printed; without a line-by-line
    // result the whole file is announced instead.
    if (const auto lines = DifferingLines(g_sMachineDat, sText)) {
        for (const LinePreview& line : *lines) {
            sLines += "line " + std::to_string(line.nLine) + ":\n- " + line.sOld + "\n+ " +
                      line.sNew + "\n";
        }
    } else {
        sLines = "the whole file: the backup and the controller's file differ in their number of "
                 "lines\n";
    }
    if (!sLines.empty()) {
        PrintMessage("the lines the restore changes:\n" + sLines);
    }
    // Without --yes the question is printed and the command ends refused, with nothing written.
    if (!context.options.bYes) {
        PrintMessage("question: write " + sPath + " into the controller?\n" +
                     "-> no: --yes answers yes");
        return kExitRefused;
    }
    g_oLog().LogFile();
    return RestoreMachineData(sText) ? kExitDone : kExitRefused;
}

} // namespace morvane
