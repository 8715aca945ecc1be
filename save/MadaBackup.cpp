/*
 * Keeps dated copies of the machine-data text in a backup folder beside it. BackupMachineData
 * checks that the machine-data folder exists, is writable and is not marked for another
 * controller, and marks an unmarked folder for this run's controller. It then writes the text
 * under a new stamped name unless the newest backup already holds the same bytes, and prunes the
 * oldest beyond kKeptMadaBackups. Names are parsed into stamp and serial and sorted oldest first,
 * and ListMadaBackups hands them out newest first.
 */
#include "save/MadaBackup.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "common/CodePage.h"
#include "common/FileIo.h"
#include "common/TextFunctions.h"
#include "config/ControllerIdentity.h"
#include "config/LanguageText.h"

namespace morvane {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "$MACHINE.";
constexpr std::string_view kSuffix = ".DAT";
// Eight date digits, a dash and six time digits, as TimeStamp's format gives them; ParseBackupName
// relies on the dash at index 8.
constexpr std::size_t kStampLength = 15; // yyyymmdd-hhmmss
// In the machine-data folder: the identity of the controller whose files it holds.
constexpr std::string_view kOwnerFile = ".controller";

std::string FolderOwner(const fs::path& mada) {
    std::string sOwner;
    // Line breaks are dropped and the rest trimmed, so an owner written with a trailing newline
    // compares equal to the bare identity.
    ReadWholeFile(FromPath(mada / kOwnerFile), sOwner);
    return Trim(Replace(sOwner, "\n", ""));
}

std::string TimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char sBuffer[32];
    std::strftime(sBuffer, sizeof sBuffer, "%Y%m%d-%H%M%S", &local);
    return sBuffer;
}

// A backup's place in time: its stamp, then the number that tells apart backups of one second.
struct BackupName {
    std::string sStamp;
    int nSerial = 1;
    fs::path path;
};

bool ParseBackupName(const fs::path& path, BackupName& name) {
    const std::string s = path.filename().string();
    if (s.size() < kPrefix.size() + kStampLength + kSuffix.size() || !s.starts_with(kPrefix) ||
        !s.ends_with(kSuffix)) {
        return false;
    }
    const std::string sMiddle =
        s.substr(kPrefix.size(), s.size() - kPrefix.size() - kSuffix.size());
    name.sStamp = sMiddle.substr(0, kStampLength);
    const bool bStampOk = std::all_of(name.sStamp.begin(), name.sStamp.end(),
                                      [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
    if (!bStampOk || name.sStamp[8] != '-') {
        return false;
    }
    const std::string sRest = sMiddle.substr(kStampLength);
    name.nSerial = 1;
    if (!sRest.empty()) {
        // The suffix must be "_" and one to five digits; the bound keeps std::stoi within an int,
        // so "_3" gives serial 3.
        if (sRest.size() < 2 || sRest.size() > 6 || sRest[0] != '_' ||
            !std::all_of(sRest.begin() + 1, sRest.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            return false;
        }
        name.nSerial = std::stoi(sRest.substr(1));
    }
    name.path = path;
    return true;
}

fs::path NewBackupPath(const fs::path& folder) {
    const std::string sStamp = TimeStamp();
    fs::path path = folder / (std::string(kPrefix) + sStamp + std::string(kSuffix));
    // The plain stamp is tried first, then _2, _3 and on until no file has the name, matching
    // ParseBackupName's serial of 1 for a name without suffix.
    for (int n = 2; fs::exists(path); ++n) {
        path = folder /
               (std::string(kPrefix) + sStamp + "_" + std::to_string(n) + std::string(kSuffix));
    }
    return path;
}

// Oldest first.
std::vector<BackupName> Backups(const fs::path& folder) {
    std::vector<BackupName> names;
    std::error_code ec;
    // An unreadable folder leaves ec set and the list empty; files whose names do not parse are
    // ignored.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        BackupName name;
        if (entry.is_regular_file(ec) && ParseBackupName(entry.path(), name)) {
            names.push_back(std::move(name));
        }
    }
    // Stamps have fixed width, so comparing them as strings orders them in time; serials compare
    // as numbers, so _10 follows _9.
    std::sort(names.begin(), names.end(), [](const BackupName& a, const BackupName& b) {
        return a.sStamp != b.sStamp ? a.sStamp < b.sStamp : a.nSerial < b.nSerial;
    });
    return names;
}

void RemoveOldBackups(const fs::path& folder) {
    std::error_code ec;
    const std::vector<BackupName> names = Backups(folder);
    if (names.size() <= static_cast<std::size_t>(kKeptMadaBackups)) {
        return;
    }
    // With 23 backups and 20 kept, the three oldest are removed; a failed removal is ignored
    // through ec.
    const std::size_t nRemove = names.size() - static_cast<std::size_t>(kKeptMadaBackups);
    for (std::size_t i = 0; i < nRemove; ++i) {
        fs::remove(names[i].path, ec);
    }
}

bool Fail(const fs::path& path, int nError, std::string& sError) {
    // Always false, so callers can return it directly; the system message is converted to code
    // page 1252 to match the path text.
    sError = FromPath(path) + ": " + Utf8ToCp1252(std::strerror(nError));
    return false;
}

} // namespace

bool BackupMachineData(std::string_view sMadaFolder, std::string_view sText, std::string& sError,
                       std::string* psPath) {
    const fs::path mada = ToPath(sMadaFolder);
    const fs::path folder = mada / "backup";
    std::error_code ec;
    if (!fs::is_directory(mada, ec)) {
        return Fail(mada, ENOENT, sError);
    }
    // Folders count as read-only by their permission bits, as files do, whoever runs the tool.
    if (IsReadOnly(FromPath(mada))) {
        return Fail(mada, EACCES, sError);
    }
    if (const std::string sOther = OtherControllerOfMadaFolder(sMadaFolder); !sOther.empty()) {
        sError =
            T("MadaFolderOfOtherController") + std::string(kCrLf) + FromPath(mada) + ": " + sOther;
        return false;
    }
    // Only an unmarked folder is marked, and only when this run knows its controller identity; the
    // mark is written before any backup.
    if (!ControllerIdentity().empty() && FolderOwner(mada).empty() &&
        !ReplaceFileAtomically(FromPath(mada / kOwnerFile), ControllerIdentity() + "\n", &sError)) {
        return false;
    }
    // create_directory leaves ec clear when the folder already exists, so only a real failure
    // stops here.
    fs::create_directory(folder, ec);
    if (ec) {
        return Fail(folder, ec.value(), sError);
    }
    if (IsReadOnly(FromPath(folder))) {
        return Fail(folder, EACCES, sError);
    }
    const std::vector<BackupName> existing = Backups(folder);
    // A retried save finds its own text in the newest backup and reuses that file, adding and
    // pruning nothing.
    if (std::string sNewest; !existing.empty() &&
                             ReadWholeFile(FromPath(existing.back().path), sNewest) &&
                             sNewest == sText) {
        if (psPath) {
            *psPath = FromPath(existing.back().path);
        }
        return true;
    }
    const fs::path path = NewBackupPath(folder);
    if (!ReplaceFileAtomically(FromPath(path), sText, &sError)) {
        return false;
    }
    RemoveOldBackups(folder);
    if (psPath) {
        *psPath = FromPath(path);
    }
    return true;
}

std::string OtherControllerOfMadaFolder(std::string_view sMadaFolder) {
    const std::string sOwner = FolderOwner(ToPath(sMadaFolder));
    const std::string& sController = ControllerIdentity();
    return sOwner.empty() || sController.empty() || sOwner == sController ? std::string() : sOwner;
}

std::vector<std::string> ListMadaBackups(std::string_view sMadaFolder) {
    std::vector<std::string> paths;
    if (!OtherControllerOfMadaFolder(sMadaFolder).empty()) {
        return paths;
    }
    const std::vector<BackupName> names = Backups(ToPath(sMadaFolder) / "backup");
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        paths.push_back(FromPath(it->path));
    }
    return paths;
}

} // namespace morvane
