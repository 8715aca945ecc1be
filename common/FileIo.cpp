/*
 * Reads whole files and replaces them so that a half-written file never takes the old one's place.
 * ReadWholeFile fills a string sized by fstat and keeps reading past that size if the file grew;
 * ReadFileLines splits its text at LF and drops a CR before each break. ReplaceFileAtomically
 * sweeps temporaries of dead processes, writes a new temporary beside the target, gives it the old
 * mode, optionally fsyncs it, renames it over the target and then fsyncs the folder.
 * WriteWholeFile adds CR LF and shows the failure through MsgBox. IsTemporaryFileName and
 * IsOwnedByLiveProcess both rely on the name shape that TempPathFor builds.
 */
#include "common/FileIo.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "common/CodePage.h"
#include "common/UiPort.h"

namespace morvane {

bool ReadWholeFile(std::string_view sPath, std::string& sText) {
    sText.clear();
    const int fd = ::open(ToPath(sPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Read straight into a string of the file's size: a large file is copied once, not once
    // per growth of the string.
    struct stat st {};
    // When fstat fails or reports size 0, the string starts empty and every read goes through the
    // probe buffer, so such files are still read in full.
    std::string s(::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size)
                                                          : std::size_t{0},
                  '\0');
    std::size_t nRead = 0;
    for (;;) {
        char probe[4096];
        // At the size found when opening, a small read tells whether the file grew since.
        const bool bProbe = nRead == s.size();
        const ssize_t n = bProbe ? ::read(fd, probe, sizeof probe)
                                 : ::read(fd, s.data() + nRead, s.size() - nRead);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        // Probe bytes land right after the pre-sized part, so after this nRead equals s.size()
        // again and the next read probes once more.
        if (bProbe) {
            s.append(probe, static_cast<std::size_t>(n));
        }
        nRead += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Shrinks s when the file got shorter after fstat: a size of 100 with only 60 bytes read
    // leaves 60.
    s.resize(nRead);
    sText = std::move(s);
    return true;
}

std::optional<KeyedCollection> ReadFileLines(std::string_view sPath) {
    std::string sText;
    // An empty file gives nullopt, just as a missing one does.
    if (!ReadWholeFile(sPath, sText) || sText.empty()) {
        return std::nullopt;
    }
    KeyedCollection lines;
    std::size_t from = 0;
    // A final LF ends the loop with from == size, so "a\r\nb\n" gives the two items "a" and "b"
    // and no empty third one.
    while (from < sText.size()) {
        std::size_t lf = sText.find('\n', from);
        const bool bLast = lf == std::string::npos;
        std::size_t end = bLast ? sText.size() : lf;
        std::size_t cut = end;
        // Only one CR right before the break is dropped, and a last line without LF loses a
        // trailing CR too; a CR anywhere else stays in the line.
        if (cut > from && sText[cut - 1] == '\r') {
            --cut;
        }
        lines.Add(sText.substr(from, cut - from));
        if (bLast) {
            break;
        }
        from = lf + 1;
    }
    return lines;
}

namespace {

constexpr std::string_view kTempSuffix = ".morvane-tmp";

// ".<name>.<pid>-<n>.morvane-tmp": hidden, never ending in the extension of the file it stands
// for, and naming the process that writes it, so that a killed run's leftovers are known.
std::filesystem::path TempPathFor(const std::filesystem::path& target) {
    // The counter keeps names apart when one process replaces several files, or the same file
    // twice.
    static unsigned nCounter = 0;
    return target.parent_path() /
           ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
            std::to_string(++nCounter) + std::string(kTempSuffix));
}

bool IsOwnedByLiveProcess(const std::string& sName) {
    // The pid is the digits between the last '.' and the last '-' before the suffix: for
    // ".a.txt.4711-3" followed by the suffix, sPid is "4711".
    const std::size_t nEnd = sName.size() - kTempSuffix.size();
    const std::size_t nDash = sName.rfind('-', nEnd);
    const std::size_t nDot = nDash == std::string::npos ? nDash : sName.rfind('.', nDash);
    if (nDot == std::string::npos) {
        return false;
    }
    const std::string sPid = sName.substr(nDot + 1, nDash - nDot - 1);
    // A name whose pid is empty, not all digits or longer than nine digits counts as not owned, so
    // its file is removed.
    if (sPid.empty() || sPid.find_first_not_of("0123456789") != std::string::npos ||
        sPid.size() > 9) {
        return false;
    }
    const pid_t pid = static_cast<pid_t>(std::stol(sPid));
    // kill with signal 0 only tests whether the process exists. EPERM means it exists under
    // another user, so its temporary is kept as well.
    return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

// Temporaries of runs that were killed while writing, up to a whole file's size each.
void RemoveStaleTemporaries(const std::filesystem::path& folder) {
    std::error_code ec;
    // A listing error ends the sweep silently, and removal errors are ignored, so the sweep never
    // makes the replacement fail.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string sName = it->path().filename().string();
        if (IsTemporaryFileName(sName) && !IsOwnedByLiveProcess(sName)) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

// The rename is on disk only once the folder is.
bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool bSynced = ::fsync(fd) == 0;
    ::close(fd);
    return bSynced;
}

} // namespace

bool IsTemporaryFileName(std::string_view sName) {
    return sName.starts_with(".") && sName.ends_with(kTempSuffix);
}

bool ReplaceFileAtomically(std::string_view sPath, std::string_view sBytes, std::string* psError,
                           Flush flush) {
    const std::filesystem::path target = ToPath(sPath);
    // A bare file name has no parent path, so the current folder is used for the temporary, the
    // permission check and the sync.
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::filesystem::path temp = TempPathFor(folder / target.filename());
    // fail reads errno when it is called, so every path sets or keeps errno before calling it.
    auto fail = [&](const std::string& sWhat) {
        if (psError) {
            *psError = sWhat + ": " + Utf8ToCp1252(std::strerror(errno));
        }
        return false;
    };
    // Files and folders count as read-only by their owner's permission, whoever runs the tool.
    if (IsReadOnly(sPath)) {
        // No system call failed here, so errno is set by hand for the message to read as a
        // permission error.
        errno = EACCES;
        return fail(FromPath(target));
    }
    if (IsReadOnly(FromPath(folder))) {
        errno = EACCES;
        return fail(FromPath(target));
    }
    RemoveStaleTemporaries(folder);
    // O_EXCL makes the open fail rather than reuse an existing file of that name.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return fail(FromPath(target));
    }
    // close and unlink may change errno, so abandon saves the errno of the failed step and
    // restores it for the reported reason.
    auto abandon = [&]() {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = err;
        return fail(FromPath(target));
    };
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from done until all bytes are
    // written, and it retries a call cut off by a signal.
    while (done < sBytes.size()) {
        ssize_t n = ::write(fd, sBytes.data() + done, sBytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return abandon();
        }
        done += static_cast<std::size_t>(n);
    }
    struct stat st {};
    // The new file takes the old one's permission bits, including setuid, setgid and sticky, or
    // 0644 when there was no file; otherwise the temporary's 0600 would remain.
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    if (::fchmod(fd, mode) != 0 || (flush == Flush::ToDisk && ::fsync(fd) != 0)) {
        return abandon();
    }
    // close can report a delayed write error, so it is checked before the rename. Once renamed,
    // the target holds the new bytes even if the folder sync below fails.
    if (::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        errno = err;
        return fail(FromPath(target));
    }
    if (flush == Flush::ToDisk && !SyncFolder(folder)) {
        return fail(FromPath(folder));
    }
    return true;
}

bool WriteWholeFile(std::string_view sPath, std::string_view sText, std::string* psError) {
    std::string sBytes(sText);
    // CR LF is always appended, so text that already ends in CR LF gets a second one.
    sBytes += "\r\n";
    std::string sError;
    if (!ReplaceFileAtomically(sPath, sBytes, &sError)) {
        // The box's answer is ignored; the same text then goes to psError.
        MsgBox(sError, MsgButtons::OK, MsgIcon::Error, MsgAnswer::OK);
        if (psError) {
            *psError = sError;
        }
        return false;
    }
    return true;
}

bool FileExists(std::string_view sPath) {
    std::error_code ec;
    // Errors such as a folder that cannot be read come back through ec and count as false instead
    // of throwing.
    return std::filesystem::exists(ToPath(sPath), ec);
}

bool IsReadOnly(std::string_view sPath) {
    struct stat st {};
    if (::stat(ToPath(sPath).c_str(), &st) != 0) {
        // A path that cannot be stat'ed counts as writable, so a target that does not exist yet is
        // created normally.
        return false;
    }
    // Only the owner's write bit is tested, not whether the running user may write; even root is
    // refused for a 0444 file.
    return (st.st_mode & S_IWUSR) == 0;
}

} // namespace morvane
