#include "controller/ControllerConnection.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "common/CodePage.h"
#include "common/FileIo.h"
#include "common/TextFunctions.h"
#include "common/UiPort.h"
#include "config/ControllerIdentity.h"
#include "config/LanguageText.h"
#include "controller/ControllerFileName.h"
#include "controller/ControllerLock.h"
#include "controller/Registry.h"
#include "controller/TrellComm.h"
#include "controller/sim/ServerObjects.h"

namespace morvane {

cTrellComm* g_oTrell = nullptr;

namespace {

constexpr std::string_view kUserModeKey =
    "SOFTWARE\\TOVO Zirodir GmbH\\TOVO VSK\\OCX Control's\\UserMode";
constexpr double kExpertGroup = 20;

std::function<void()>& PendantDeactivation() {
    static std::function<void()> deactivate;
    return deactivate;
}

// The main window answers none of the object's notifications.
TrellParent& SilentParent() {
    static TrellParent parent;
    return parent;
}

cTrellComm& Trell() {
    if (!g_oTrell) {
        g_oTrell = new cTrellComm;
    }
    return *g_oTrell;
}

void ReleaseTrell() {
    delete g_oTrell;
    g_oTrell = nullptr;
}

void AddReason(std::string& sReasons, std::string_view sKey) {
    sReasons += std::string(kCrLf) + "- " + T(sKey);
}

} // namespace

void SetControllerImage(std::string_view sDir) {
    SetServerProvider(sim::SimulatedServerProvider(ToPath(sDir)));
    SetRegistryFolder(sDir);
    SetControllerIdentity(sDir);
}

void SetPendantDeactivation(std::function<void()> deactivate) {
    PendantDeactivation() = std::move(deactivate);
}

bool ConnectController(void*) {
    Trell().Init(&SilentParent());
    if (Trell().ConnectToTrell("ConfExtAxData", 0)) {
        return true;
    }
    MsgBox(T("NotConnectTrell"), MsgButtons::OK, MsgIcon::Error);
    ReleaseTrell();
    return false;
}

void DisconnectController() {
    if (g_oTrell) {
        g_oTrell->ServerOff();
    }
    ReleaseTrell();
    ReleaseControllerLock();
    if (PendantDeactivation()) {
        PendantDeactivation()();
    }
}

std::optional<double> ReadUserGroup() {
    RegistryValue vGroup;
    if (!ReadRegistryValue(RegistryHive::HKEY_CURRENT_USER, kUserModeKey, "ActUserMode", vGroup)) {
        return std::nullopt;
    }
    if (const std::string* p = std::get_if<std::string>(&vGroup)) {
        // A number beyond a double's range is no user group.
        const double d = Val(*p);
        return std::isfinite(d) ? d : 0;
    }
    if (const std::uint32_t* n = std::get_if<std::uint32_t>(&vGroup)) {
        return *n;
    }
    return 0;
}

bool CheckPreconditions(std::string& sReasons) {
    sReasons.clear();
    bool bOk = true;
    if (const std::optional<double> group = ReadUserGroup(); group && *group < kExpertGroup) {
        AddReason(sReasons, "UserGroupExpertNotSelected");
        bOk = false;
    }
    // A controller variable that cannot be read proves nothing: the interlock counts as not met.
    std::string sText;
    if (!Trell().ShowVar("$MODE_OP", sText)) {
        AddReason(sReasons, "ModeSelectorNotRead");
        bOk = false;
    } else if (sText.find("#T1") == std::string::npos && sText.find("#T2") == std::string::npos) {
        AddReason(sReasons, "ModeSelectorSwitchNotT1T2");
        bOk = false;
    }
    sText.clear();
    if (!Trell().ShowVar("$PRO_STATE", sText)) {
        AddReason(sReasons, "ProgramStateNotRead");
        bOk = false;
    } else if (sText.find("#P_FREE") == std::string::npos) {
        AddReason(sReasons, "ProgramNotCanceled");
        bOk = false;
    }
    if (bOk) {
        return true;
    }
    sReasons = T("FollowingConditionsNotFulfilled") + std::string(kCrLf) + sReasons;
    return false;
}

bool StopInterpreters() {
    const bool bControl = Trell().ControlLevelStop(3000);
    const bool bRobot = Trell().RobotLevelStop(3000);
    const bool bCancel = Trell().CancelModul(-1);
    return bControl && bRobot && bCancel;
}

StopResult StopInterpretersForWrite(std::string& sCause) {
    sCause.clear();
    // The cause of the first call that fails, before later calls replace it.
    const auto keep = [&sCause](bool bDone) {
        if (!bDone && sCause.empty()) {
            sCause = Trell().TrellCause();
        }
        return bDone;
    };
    const bool bControl = keep(Trell().ControlLevelStop(3000));
    const bool bRobot = keep(Trell().RobotLevelStop(3000));
    // A program the operator selected while the interpreters were being stopped is theirs: the
    // write gives way to it instead of cancelling it.
    std::string sState;
    if (!Trell().ShowVar("$PRO_STATE", sState) || sState.find("#P_FREE") == std::string::npos) {
        return StopResult::ProgramSelected;
    }
    const bool bCancel = keep(Trell().CancelModul(-1));
    return bControl && bRobot && bCancel ? StopResult::Stopped : StopResult::Failed;
}

bool RestartSubmitInterpreter() {
    return Trell().RunControlLevel("", 3000);
}

namespace {

// The user's cache folder of the tool, $XDG_CACHE_HOME/morvane/ (else ~/.cache/morvane/).
std::filesystem::path CacheFolder() {
    const char* pCache = std::getenv("XDG_CACHE_HOME");
    const char* pHome = std::getenv("HOME");
    if (pCache && *pCache == '/') {
        return std::filesystem::path(pCache) / "morvane";
    }
    if (pHome && *pHome) {
        return std::filesystem::path(pHome) / ".cache" / "morvane";
    }
    return std::filesystem::temp_directory_path() / "morvane";
}

// Folders of readings whose process has gone (a kill between copy and removal).
void RemoveStaleReadings(const std::filesystem::path& cache) {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(cache, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string sName = it->path().filename().string();
        const std::size_t nPid = sName.rfind(".read-");
        long nOwner = 0;
        if (nPid == std::string::npos ||
            std::sscanf(sName.c_str() + nPid, ".read-%ld.", &nOwner) != 1 || nOwner <= 0) {
            continue;
        }
        if (::kill(static_cast<pid_t>(nOwner), 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove_all(it->path(), ignored);
        }
    }
}

// In a folder every user may write, only a folder of this user's own that nobody else may
// write is taken: another user could otherwise put a file of theirs where a reading is read.
bool IsOwnPrivateFolder(const std::filesystem::path& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

} // namespace

std::string GetTempFolder() {
    const std::string sName =
        (ControllerIdentity().empty() ? "controller" : ControllerFolderName(ControllerIdentity())) +
        ".read-" + std::to_string(::getpid()) + ".XXXXXX";
    // The user's cache folder, else (a run without a usable home, from cron say) a folder of this
    // user's in the system's temporary folder; mkdtemp makes a folder of this reading alone.
    const std::filesystem::path cache = CacheFolder();
    std::error_code ec;
    std::filesystem::create_directories(cache, ec);
    const std::filesystem::path shared =
        std::filesystem::temp_directory_path(ec) / ("morvane-" + std::to_string(::geteuid()));
    ::mkdir(shared.c_str(), 0700);
    for (const std::filesystem::path& base : {cache, shared}) {
        if (base == shared && !IsOwnPrivateFolder(shared)) {
            continue;
        }
        RemoveStaleReadings(base);
        std::string sTemplate = (base / sName).string();
        if (::mkdtemp(sTemplate.data()) != nullptr) {
            return FromPath(std::filesystem::path(sTemplate)) + "/";
        }
    }
    return {};
}

// Each reading copies the file into a folder of its own, reads it and removes the folder: a copy
// in one folder would be one file for every run and every controller of this user, and parallel
// runs would read each other's.
bool UploadFileToText(std::string_view sFile, std::string& sText) {
    if (!IsPlainControllerFileName(sFile)) {
        return false;
    }
    std::string sFolder = GetTempFolder();
    if (sFolder.empty()) {
        return false;
    }
    const std::string sOwnFolder = sFolder;
    const bool bRead = Trell().UpLoadFromRobotToDisk(sFile, sFolder, "", 15000) &&
                       ReadWholeFile(sOwnFolder + std::string(sFile), sText);
    std::error_code ec;
    std::filesystem::remove_all(ToPath(sOwnFolder), ec);
    return bRead;
}

void LoadControllerFile(std::string_view sFile, std::string& sText) {
    sText.clear();
    if (!UploadFileToText(sFile, sText)) {
        sText.clear();
    }
}

bool DownloadTextToController(std::string_view sFileName, std::string_view sText) {
    if (!IsPlainControllerFileName(sFileName)) {
        return false;
    }
    return Trell().DownLoadMemToRobot(sFileName, sText, 15000, false);
}

std::string ControllerErrorCause() {
    return g_oTrell ? g_oTrell->TrellCause() : std::string();
}

} // namespace morvane
