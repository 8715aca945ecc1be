// One lock per controller: a file in the controller's image folder that every process writing
// into the controller holds while it does, whatever its user or environment.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

enum class LockOutcome { Taken, Busy, Failed };

struct LockAttempt {
    LockOutcome outcome = LockOutcome::Failed;
    // Busy: who holds the lock ("morvane-cli, process 812, user anna, since 2026-12-13
    // 09:12:40"); Failed: the lock file and the system's reason.
    std::string sWhy;
};

// How this program names itself to those who find the lock held ("window", "morvane-cli").
void SetLockProgram(std::string_view sProgram);
// Takes the lock of the controller of this run (ControllerIdentity), trying again for up to
// dWaitSeconds while another process holds it. Nothing stands in for a lock that cannot be
// taken: without a controller, or when the file cannot be opened, it is Failed. Taking it again
// while this process holds it changes nothing.
LockAttempt TakeControllerLock(double dWaitSeconds = 0);
// Gives the lock back; nothing when this process does not hold it.
void ReleaseControllerLock();
bool HoldsControllerLock();
// Who holds the lock of this run's controller now, as TakeControllerLock describes it; "" when
// nobody else does.
std::string ControllerLockHolder();
// The lock file of the controller of this run, "" without one.
std::string ControllerLockFile();

// The lock for one write: held until the end of the scope when it was not held before.
class ControllerWriteLock {
public:
    ControllerWriteLock();
    ~ControllerWriteLock();
    ControllerWriteLock(const ControllerWriteLock&) = delete;
    ControllerWriteLock& operator=(const ControllerWriteLock&) = delete;
    const LockAttempt& Attempt() const { return m_attempt; }
    bool Held() const { return m_attempt.outcome == LockOutcome::Taken; }

private:
    LockAttempt m_attempt;
    bool m_bTakenHere = false;
};

// The mark of a write under way, in the image folder beside the lock: set before the
// interpreters are stopped, removed once the submit interpreter runs again. A mark found by
// the holder of the lock tells of a write that was cut off.
// False, with the reason in *psError, when the mark cannot be written.
bool SetWriteMark(std::string_view sWhat, std::string* psError = nullptr);
void ClearWriteMark();
// "" when no write of this controller was cut off, else what it was, who ran it and when
// ("save, morvane-cli, process 812, user anna, begun 2026-12-13 09:12:40"). Read only while
// this process holds the lock or nobody does: a mark under another's lock is a write under way.
std::string CutOffWrite();

} // namespace morvane
