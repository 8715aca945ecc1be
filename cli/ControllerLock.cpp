/*
 * Takes the single-instance lock file around a command-line write. WindowHoldsLock only probes it,
 * taking and releasing the lock at once, so its answer can change right after. WriteUnderLock
 * keeps the lock for the whole run of the write.
 */
#include "cli/ControllerLock.h"

#include "cli/CliOptions.h"
#include "cli/CliUi.h"
#include "common/SingleInstance.h"
#include "config/LanguageText.h"

namespace morvane {

bool WindowHoldsLock() {
    if (!AcquireSingleInstance(DefaultLockFile())) {
        return true;
    }
    ReleaseSingleInstance();
    return false;
}

int WriteUnderLock(const std::function<bool()>& write) {
    if (!AcquireSingleInstance(DefaultLockFile())) {
        PrintMessage("error: " + T("AppIsRunning") +
                     "\nthe window program holds the lock; nothing was written");
        return kExitRefused;
    }
    const bool bWritten = write();
    ReleaseSingleInstance();
    return bWritten ? kExitDone : kExitRefused;
}

} // namespace morvane
