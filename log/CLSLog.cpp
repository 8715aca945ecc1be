/*
 * Writes the tool's log file. LogFile settles the path, trims an oversized file and writes a start
 * header. Log and LogLines build CRLF-ended lines, optionally stamped with date and time and
 * prefixed with the controller set by SetLogController, and hand them to Append. Append opens the
 * file in append mode and writes each batch through one descriptor. The path lives in g_sLogFile:
 * EnsureLogFile fills in the default only while it is empty, so a path set before the first call
 * is kept.
 */
#include "log/CLSLog.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "common/CodePage.h"
#include "common/FileIo.h"
#include "common/TextFunctions.h"

namespace morvane {

std::string g_sLogFile;

namespace {

// Past 500000 chars the file is cut to its last 100000 plus CRLF, so it grows about another 400000
// chars before the next cut.
constexpr std::size_t kMaxLogChars = 500000;
constexpr std::size_t kKeptLogChars = 100000;
constexpr int kHeaderRuleLength = 73;

// $XDG_STATE_HOME/morvane/Morvan.log, else below ~/.local/state; "" without a home folder.
std::filesystem::path DefaultLogPath() {
    std::filesystem::path base;
    const char* pszState = std::getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored in favour of HOME. With no usable HOME the empty path
    // leaves g_sLogFile empty, and Append then drops every line.
    if (pszState != nullptr && std::filesystem::path(pszState).is_absolute()) {
        base = pszState;
    } else {
        const char* pszHome = std::getenv("HOME");
        if (pszHome == nullptr || *pszHome == '\0') {
            return {};
        }
        base = std::filesystem::path(pszHome) / ".local" / "state";
    }
    return base / "morvane" / "Morvan.log";
}

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tmNow{};
    localtime_r(&now, &tmNow);
    return tmNow;
}

std::string FormatTm(const std::tm& tmNow, const char* pszFormat) {
    char szText[32];
    // strftime returns 0 when the text does not fit in 32 chars, so the result is then empty. The
    // formats used here give 10 and 8 chars.
    return std::string(szText, std::strftime(szText, sizeof szText, pszFormat, &tmNow));
}

std::string FormatDate(const std::tm& tmNow) {
    return FormatTm(tmNow, "%d.%m.%Y");
}
std::string FormatTime(const std::tm& tmNow) {
    return FormatTm(tmNow, "%H:%M:%S");
}

std::string& LogController() {
    // A function-local static is created on its first call, whatever the order in which other
    // statics are initialised.
    static std::string sController;
    return sController;
}

// Runs on many controllers write into one log: every line names its controller.
std::string Named(std::string_view sMessage) {
    const std::string sText = Trim(sMessage);
    // Example: with controller "R1", the message "  axis set " becomes "[R1] axis set".
    return LogController().empty() ? sText : "[" + LogController() + "] " + sText;
}

} // namespace

std::string TodayText() {
    return FormatDate(LocalNow());
}

void SetLogController(std::string_view sController) {
    LogController() = std::string(sController);
}

CLSLog& g_oLog() {
    static CLSLog oLog;
    return oLog;
}

void CLSLog::LogFile() {
    // The default path is settled before the size check, so that a default log is cut too.
    EnsureLogFile();
    LimitLogFileSize();
    // A rule of 73 dashes and a blank line separate this run's header from the previous run's
    // lines.
    Append(std::string(kHeaderRuleLength, '-') + std::string(kCrLf) + std::string(kCrLf));
    const std::tm tmNow = LocalNow();
    // The header passes false so it gets no timestamp prefix, since it states its own date and
    // time.
    Log("Morvane Ver. " + std::to_string(MORVANE_VERSION_MAJOR) + "." +
            std::to_string(MORVANE_VERSION_MINOR) + "." + std::to_string(MORVANE_VERSION_PATCH) +
            ": activate " + FormatDate(tmNow) + ", " + FormatTime(tmNow),
        false);
}

void CLSLog::Log(std::string_view sMeldung, bool bWithTime) {
    std::string sLine;
    if (bWithTime) {
        const std::tm tmNow = LocalNow();
        // The prefix has the form "dd.mm.yyyy,hh:mm:ss: ".
        sLine = FormatDate(tmNow) + "," + FormatTime(tmNow) + ": ";
    }
    sLine += Named(sMeldung);
    sLine += kCrLf;
    Append(sLine);
}

void CLSLog::LogLines(const std::vector<std::string>& lines) {
    std::string sLines;
    for (const std::string& sLine : lines) {
        sLines += Named(sLine);
        sLines += kCrLf;
    }
    // An empty list never reaches Append, so the file is neither opened nor created.
    if (!sLines.empty()) {
        Append(sLines);
    }
}

void CLSLog::Append(const std::string& sLines) {
    EnsureLogFile();
    if (g_sLogFile.empty() || IsReadOnly(g_sLogFile)) {
        return;
    }
    // One write to a file opened for appending: lines of runs beside this one never land inside
    // these.
    const int fd =
        ::open(ToPath(g_sLogFile).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    std::size_t nDone = 0;
    // write may accept less than asked, so the loop resumes at nDone. A zero or negative return
    // stops it and drops the rest.
    while (nDone < sLines.size()) {
        const ssize_t n = ::write(fd, sLines.data() + nDone, sLines.size() - nDone);
        if (n <= 0) {
            break;
        }
        nDone += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

void CLSLog::LimitLogFileSize() {
    std::string sText;
    // A log that cannot be read, or is within the limit, is left untouched. substr is in range
    // here because the size exceeds 500000, which is more than the 100000 kept.
    if (g_sLogFile.empty() || !ReadWholeFile(g_sLogFile, sText) || sText.size() <= kMaxLogChars) {
        return;
    }
    // Written beside the old log and renamed over it: a failure, or a read-only log, keeps the
    // old log whole.
    ReplaceFileAtomically(g_sLogFile,
                          sText.substr(sText.size() - kKeptLogChars) + std::string(kCrLf));
}

void CLSLog::EnsureLogFile() {
    if (!g_sLogFile.empty()) {
        return;
    }
    const std::filesystem::path path = DefaultLogPath();
    if (path.empty()) {
        return;
    }
    g_sLogFile = FromPath(path);
    std::error_code ec;
    // Failures to create the folder or the file are swallowed through ec and by the unchecked
    // stream; Append's own checks then decide whether anything is written.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!std::filesystem::exists(path, ec)) {
        std::ofstream create(path, std::ios::binary | std::ios::app);
    }
}

} // namespace morvane
