// The controller's writes from the command line under the window's single-instance lock, so
// that the window and a command-line save never work on the controller at the same time.
#pragma once

#include <functional>

namespace morvane {

// True when the window program holds the lock now.
bool WindowHoldsLock();
// Runs the write while this process holds the lock; kExitRefused, after a message, when the
// window program holds it, else kExitDone or kExitRefused by the write's result.
int WriteUnderLock(const std::function<bool()>& write);

} // namespace morvane
