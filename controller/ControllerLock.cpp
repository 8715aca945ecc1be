/*
 * Keeps one exclusive advisory lock per controller on a file in the controller's image folder, and
 * beside it a mark file that records a write under way. TakeControllerLock opens or creates the
 * lock file, tries a non-blocking flock, checks that the locked descriptor still names the file on
 * disk, then writes the holder's lines into it. The descriptor stays open in g_nLockFd until
 * ReleaseControllerLock. ControllerLockHolder probes with a shared lock to name another holder,
 * and CutOffWrite combines that probe with the mark file. ControllerWriteLock releases at the end
 * of its scope only a lock it took itself.
 */
#include "controller/ControllerLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/CodePage.h"
#include "common/FileIo.h"
#include "common/TextFunctions.h"
#include "config/ControllerIdentity.h"

namespace morvane {

namespace {

// The descriptor that carries the lock, -1 while this process holds none; a flock lock belongs to
// the open file, so closing this descriptor gives the lock up.
int g_nLockFd = -1;

// A function-local static, so the name exists on first use whatever the order of static
// initialization; it stays "morvane" until SetLockProgram.
std::string& LockProgram() {
    static std::string sProgram = "morvane";
    return sProgram;
}

// Falls back to the numeric effective user id when the password database has no entry for it.
std::string UserName() {
    if (const passwd* pUser = ::getpwuid(::geteuid()); pUser && pUser->pw_name) {
        return pUser->pw_name;
    }
    return std::to_string(::geteuid());
}

// strftime returns the count of characters it wrote (0 when the buffer is too small), so the
// string holds exactly the formatted time.
std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char sz[32];
    return std::string(sz, std::strftime(sz, sizeof sz, "%Y-%m-%d %H:%M:%S", &local));
}

// Prepending "\n" to both the text and the key lets the first line match like the others and keeps
// "xpid=" from matching "pid=". Example: text "program=x\npid=7\n", name "pid": key "\npid=" is
// found and the value runs to the next newline, "7"; without a following newline find gives npos
// and substr takes the rest.
std::string ValueOf(std::string_view sText, std::string_view sName) {
    const std::string sKey = "\n" + std::string(sName) + "=";
    const std::string sLines = "\n" + std::string(sText);
    const std::size_t nAt = sLines.find(sKey);
    if (nAt == std::string::npos) {
        return {};
    }
    const std::size_t nFrom = nAt + sKey.size();
    return sLines.substr(nFrom, sLines.find('\n', nFrom) - nFrom);
}

// An empty or unreadable file, such as one whose holder has not yet written it, gives the fallback
// text.
std::string HolderText(const std::string& sFile) {
    std::string sText;
    ReadWholeFile(sFile, sText);
    const std::string sProgram = ValueOf(sText, "program");
    if (sProgram.empty()) {
        return "another process (it has not said who it is)";
    }
    return sProgram + ", process " + ValueOf(sText, "pid") + ", user " + ValueOf(sText, "user") +
           ", since " + ValueOf(sText, "since");
}

// Opened for writing where this user may, else for reading: a lock needs only an open file.
// A file this call creates may be written by whoever may write the folder.
int OpenLockFile(const std::string& sFile, std::string& sError) {
    const std::string sPath = FromPath(ToPath(sFile));
    // O_EXCL ties creating the file to knowing that this call created it; O_NOFOLLOW refuses a
    // symbolic link at the lock path.
    int fd = ::open(sPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) {
        struct stat folder {};
        // The umask may have removed group and other write; adding back the folder's group and
        // other write bits lets every user who may write the folder also write the file. Example:
        // folder 0775 gives 0644 | 0020 = 0664.
        if (::stat(FromPath(ToPath(sFile).parent_path()).c_str(), &folder) == 0) {
            ::fchmod(fd, 0644 | (folder.st_mode & 0022));
        }
        return fd;
    }
    // The file existed already: it is opened as it is, read-only when this user may not write it,
    // since flock works on a read-only descriptor too.
    fd = ::open(sPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == EACCES) {
        fd = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        sError = sFile + ": " + Utf8ToCp1252(std::strerror(errno));
    }
    return fd;
}

// A lock on a file that was replaced meanwhile locks nothing anyone else sees.
bool StillTheFile(int fd, const std::string& sFile) {
    // Compares device and inode of the locked descriptor with what the path names now; lstat does
    // not follow a link at the path.
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(FromPath(ToPath(sFile)).c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// A file of the tool's in the image folder of this run's controller; "" without a controller.
std::string ImageFile(std::string_view sName) {
    const std::string& sController = ControllerIdentity();
    return sController.empty() ? std::string() : sController + "/" + std::string(sName);
}

std::string WhoAmI() {
    return "program=" + LockProgram() + "\npid=" + std::to_string(::getpid()) +
           "\nuser=" + UserName() + "\nsince=" + Now() + "\n";
}

void WriteHolder(int fd) {
    const std::string sText = WhoAmI();
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, sText.data(), sText.size(), 0);
    }
}

} // namespace

std::string ControllerLockFile() {
    return ImageFile("morvane.lock");
}

void SetLockProgram(std::string_view sProgram) {
    LockProgram() = std::string(sProgram);
}

LockAttempt TakeControllerLock(double dWaitSeconds) {
    if (g_nLockFd >= 0) {
        return {LockOutcome::Taken, {}};
    }
    const std::string sFile = ControllerLockFile();
    if (sFile.empty()) {
        return {LockOutcome::Failed, "no controller chosen"};
    }
    // A wait of 0 puts the deadline at now, so a held lock is reported Busy after one try.
    // Example: 2.5 seconds gives 2500 ms, retried every 100 ms, about 25 tries.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(dWaitSeconds * 1000));
    for (;;) {
        std::string sError;
        const int fd = OpenLockFile(sFile, sError);
        if (fd < 0) {
            return {LockOutcome::Failed, sError};
        }
        // LOCK_NB makes flock fail with EWOULDBLOCK instead of blocking; the loop does the
        // waiting, so the deadline is kept.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The file may have been replaced between open and flock; a lock on the old file is
            // dropped and the loop starts again on the new one.
            if (StillTheFile(fd, sFile)) {
                g_nLockFd = fd;
                // The holder text is written only once the lock is held, so it is written by the
                // holder alone.
                WriteHolder(fd);
                return {LockOutcome::Taken, {}};
            }
            ::close(fd);
            continue;
        }
        // errno is saved before close, which may change it.
        const int nError = errno;
        ::close(fd);
        if (nError != EWOULDBLOCK) {
            return {LockOutcome::Failed, sFile + ": " + Utf8ToCp1252(std::strerror(nError))};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return {LockOutcome::Busy, HolderText(sFile)};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void ReleaseControllerLock() {
    if (g_nLockFd >= 0) {
        // The file stays: removing it would let two processes lock two different files.
        ::flock(g_nLockFd, LOCK_UN);
        ::close(g_nLockFd);
        g_nLockFd = -1;
    }
}

bool HoldsControllerLock() {
    return g_nLockFd >= 0;
}

// "" while this process holds the lock, since nobody else then can.
std::string ControllerLockHolder() {
    if (g_nLockFd >= 0) {
        return {};
    }
    const std::string sFile = ControllerLockFile();
    // A missing file means nobody has taken the lock; checking first keeps this query from
    // creating the file through OpenLockFile.
    if (sFile.empty() || !FileExists(sFile)) {
        return {};
    }
    std::string sError;
    const int fd = OpenLockFile(sFile, sError);
    if (fd < 0) {
        return {};
    }
    std::string sHolder;
    // A shared lock fails with EWOULDBLOCK only while another descriptor holds the exclusive lock;
    // a shared lock that succeeds is dropped by the close below.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        sHolder = HolderText(sFile);
    }
    ::close(fd);
    return sHolder;
}

// m_bTakenHere first records whether this process held no lock yet; after the attempt it stays
// true only if the lock was taken, so a nested write lock leaves the outer one's lock in place at
// its end.
ControllerWriteLock::ControllerWriteLock() {
    m_bTakenHere = !HoldsControllerLock();
    m_attempt = TakeControllerLock();
    m_bTakenHere = m_bTakenHere && Held();
}

ControllerWriteLock::~ControllerWriteLock() {
    if (m_bTakenHere) {
        ReleaseControllerLock();
    }
}

namespace {
std::string WriteMarkFile() {
    return ImageFile("morvane.writing");
}
} // namespace

// The mark is "write=<what>" followed by the same lines as the holder text, so CutOffWrite reads
// both with ValueOf. False without a controller, *psError left untouched then.
bool SetWriteMark(std::string_view sWhat, std::string* psError) {
    const std::string sFile = WriteMarkFile();
    return !sFile.empty() &&
           ReplaceFileAtomically(sFile, "write=" + std::string(sWhat) + "\n" + WhoAmI(), psError);
}

// Errors of remove go into ec and are ignored; a missing mark is the normal case.
void ClearWriteMark() {
    if (const std::string sFile = WriteMarkFile(); !sFile.empty()) {
        std::error_code ec;
        std::filesystem::remove(ToPath(sFile), ec);
    }
}

// "" without a mark, or while another process holds the lock, whose write is then under way.
// ControllerLockHolder gives "" while this process holds the lock, so the holder does see a mark
// left behind.
std::string CutOffWrite() {
    const std::string sFile = WriteMarkFile();
    std::string sText;
    if (sFile.empty() || !ReadWholeFile(sFile, sText) || !ControllerLockHolder().empty()) {
        return {};
    }
    return ValueOf(sText, "write") + ", " + ValueOf(sText, "program") + ", process " +
           ValueOf(sText, "pid") + ", user " + ValueOf(sText, "user") + ", begun " +
           ValueOf(sText, "since");
}

} // namespace morvane
