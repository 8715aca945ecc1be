// Loaded with LD_PRELOAD into morvane-cli by the flush test: appends the path of every file or
// folder flushed with fsync to the file FLUSH_PROBE_REPORT names, then flushes it.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    if (const char* pszReport = std::getenv("FLUSH_PROBE_REPORT")) {
        char szPath[4096];
        const std::string sLink = "/proc/self/fd/" + std::to_string(fd);
        if (const ssize_t n = readlink(sLink.c_str(), szPath, sizeof szPath - 1); n > 0) {
            szPath[n] = '\n';
            if (const int out = open(pszReport, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
                out >= 0) {
                [[maybe_unused]] const ssize_t nWritten =
                    write(out, szPath, static_cast<std::size_t>(n) + 1);
                close(out);
            }
        }
    }
    return real(fd);
}
