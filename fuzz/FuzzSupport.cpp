/*
 * Shared harness support: DefaultUi answers boxes and file dialogs without a person, ScratchFolder
 * gives each process its own temporary folder, which WriteScratchFile and SetUpProgram point the
 * program's files into, the machine-data helpers reset and fill the global lists, and Require
 * aborts with a report. LLVMFuzzerInitialize runs SetUpProgram before SetUpHarness, so a harness's
 * own set-up finds texts, INI file, log and folders already in place.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "common/CodePage.h"
#include "config/IniFile.h"
#include "config/LanguageText.h"
#include "config/Paths.h"
#include "grids/ChangeLists.h"
#include "log/CLSLog.h"
#include "madata/ControlType.h"
#include "madata/MadaStore.h"

namespace morvane::fuzz {

MsgAnswer DefaultUi::MsgBox(const std::string& sText, MsgButtons buttons, MsgIcon icon,
                            MsgAnswer defaultButton) {
    MsgAnswer answer = defaultButton;
    // An OK-only box gets OK; otherwise a default of OK, or a Cancel the box lacks, becomes Cancel
    // on YesNoCancel and No on any other, e.g. YesNo with default OK answers No, while a default
    // of Yes stays Yes.
    if (buttons == MsgButtons::OK) {
        answer = MsgAnswer::OK;
    } else if (answer == MsgAnswer::OK ||
               (answer == MsgAnswer::Cancel && buttons != MsgButtons::YesNoCancel)) {
        answer = buttons == MsgButtons::YesNoCancel ? MsgAnswer::Cancel : MsgAnswer::No;
    }
    // Each box is kept with both its default and the answer given, so a harness can check what was
    // shown.
    boxes.push_back({sText, buttons, icon, defaultButton, answer});
    return answer;
}

std::string DefaultUi::FileDialog(const FileDialogRequest& request) {
    // With no path queued the request is recorded and "" returned, as a cancelled dialog;
    // otherwise the base class hands out the next queued path.
    if (nPendingAnswers() == 0) {
        dialogs.push_back(request);
        return {};
    }
    return ScriptedUi::FileDialog(request);
}

const std::string& ScratchFolder() {
    // Built once on first use; the process id in the name keeps processes running at the same time
    // apart.
    static const std::string sFolder = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("morvane-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "archive");
        std::filesystem::create_directories(folder / "Mada");
        // A captureless lambda cannot hold the folder, so the path is rebuilt at exit; errors of
        // the removal are ignored.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("morvane-fuzz-" + std::to_string(getpid())),
                                        ec);
        });
        return FromPath(folder) + "/";
    }();
    return sFolder;
}

std::string WriteScratchFile(std::string_view sName, std::string_view sBytes) {
    // Plainly written, without the program's flushes: the runs must be fast, not durable.
    const std::string sPath = ScratchFolder() + std::string(sName);
    const std::filesystem::path path = ToPath(sPath);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
    file.close();
    Require(file.good(), "the scratch file is written", sPath);
    return sPath;
}

std::string ShippedFile(std::string_view sRelative) {
    return std::string(MORVANE_SOURCE_DIR) + "/data/" + std::string(sRelative);
}

namespace {

void SetUpProgram() {
    LoadLanguageTexts(ShippedFile("texts/"), "en");
    g_sIniFile = ShippedFile("Morvan.ini");
    g_sLogFile = ScratchFolder() + "Morvan.log";
    g_sMadaPath = ScratchFolder() + "Mada/";
    g_sArchivePath = ScratchFolder() + "archive/";
    // Copies from a controller land in the scratch folder, never in the user's cache.
    setenv("XDG_CACHE_HOME", (ScratchFolder() + "cache").c_str(), 1);
}

} // namespace

void ResetMachineData() {
    // The lists are filled afresh by each reading.
    g_sMachineDat.clear();
    g_colMadaValues = KeyedCollection();
    g_colMadaChanges = KeyedCollection();
    g_bMainDataRead = g_bMainAxesRead = g_bExtAxesRead = g_bExtKinRead = false;
}

void SetReadValue(const std::string& sKey, std::string_view sValue) {
    // Removing first leaves the key with only the new value rather than a second entry.
    g_colMadaValues.RemoveIfPresent(sKey);
    g_colMadaValues.Add(std::string(sValue), sKey);
}

bool RunUntilProgramEnds(const std::function<void()>& procedure) {
    try {
        procedure();
        return true;
    } catch (const ProgramEnded&) {
        return false;
    }
}

void Require(bool bHolds, std::string_view sProperty, std::string_view sDetail) {
    if (!bHolds) {
        // Written whole: a detail may hold NUL bytes.
        std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(sProperty.size()),
                     sProperty.data());
        std::fwrite(sDetail.data(), 1, sDetail.size(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
}

std::uint8_t FuzzInput::Byte() {
    // An exhausted input reads as 0, so an empty input still picks the first choice of a harness.
    if (m_rest.empty()) {
        return 0;
    }
    const auto b = static_cast<std::uint8_t>(m_rest.front());
    m_rest.remove_prefix(1);
    return b;
}

std::string_view FuzzInput::Line() {
    // Without an LF the whole rest is the line and nothing remains; "ab\ncd" gives "ab" and leaves
    // "cd", and a CR before the LF stays in the line.
    const std::size_t nLf = m_rest.find('\n');
    const std::string_view sLine = m_rest.substr(0, nLf);
    m_rest.remove_prefix(nLf == std::string_view::npos ? m_rest.size() : nLf + 1);
    return sLine;
}

} // namespace morvane::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    morvane::fuzz::SetUpProgram();
    morvane::fuzz::SetUpHarness();
    return 0;
}
