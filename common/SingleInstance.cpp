/*
 * Keeps one exclusive flock per process on a lock file. The lock lives in g_nLockFd from a
 * successful AcquireSingleInstance until ReleaseSingleInstance. DefaultLockFile uses the runtime
 * folder when it is set, else the cache folder, falling back to HOME and then to /tmp.
 */
#include "common/SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace morvane {

namespace {

int g_nLockFd = -1;

std::string EnvOr(const char* sName, const std::string& sFallback) {
    const char* sValue = std::getenv(sName);
    // A variable that is set but empty counts as unset.
    return sValue && *sValue ? std::string(sValue) : sFallback;
}

} // namespace

std::string DefaultLockFile() {
    const std::string sRuntime = EnvOr("XDG_RUNTIME_DIR", "");
    if (!sRuntime.empty()) {
        return sRuntime + "/morvane.lock";
    }
    const std::string sCache = EnvOr("XDG_CACHE_HOME", EnvOr("HOME", "/tmp") + "/.cache");
    return sCache + "/morvane/morvane.lock";
}

bool AcquireSingleInstance(const std::string& sLockFile) {
    if (g_nLockFd >= 0) {
        return true;
    }
    std::error_code error;
    // Errors while creating the folder are ignored; the open below decides.
    std::filesystem::create_directories(std::filesystem::path(sLockFile).parent_path(), error);
    const int fd = ::open(sLockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // When the lock file cannot be opened, the tool runs without a lock.
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means another holder; any other flock error also lets the tool run.
        const bool bHeldElsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return !bHeldElsewhere;
    }
    // The descriptor stays open, since closing it would release the lock.
    g_nLockFd = fd;
    return true;
}

void ReleaseSingleInstance() {
    if (g_nLockFd >= 0) {
        ::flock(g_nLockFd, LOCK_UN);
        ::close(g_nLockFd);
        g_nLockFd = -1;
    }
}

} // namespace morvane
