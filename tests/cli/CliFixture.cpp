/*
 * Implements the CliTest fixture and the lock holder that the CLI tests share. SetUp copies the
 * demo controller into the test's temporary folder. Start launches the morvane-cli binary with a
 * scrubbed environment whose XDG and HOME folders point into that folder or into a named
 * environment, and sends its output to numbered files. Wait reaps the child, collects that output
 * and deletes the files, and Run and RunBare chain the two. HeldControllerLock takes the
 * controller lock inside the test process itself, and the remaining helpers read and edit the
 * image's files.
 */
#include "tests/cli/CliFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "config/ControllerIdentity.h"
#include "controller/ControllerLock.h"

// The parent's environment, which Start copies and filters before handing it to each child.
extern char** environ;

namespace morvane::test {

namespace {

namespace fs = std::filesystem;

// getline splits on '\n' and the trailing '\r' is dropped, so CRLF and LF text give equal lines.
// An empty string gives no lines, a final newline adds no empty line, and a last line without a
// newline still counts.
std::vector<std::string> SplitLines(const std::string& sText) {
    std::vector<std::string> lines;
    std::istringstream in(sText);
    std::string sLine;
    while (std::getline(in, sLine)) {
        if (!sLine.empty() && sLine.back() == '\r') {
            sLine.pop_back();
        }
        lines.push_back(sLine);
    }
    return lines;
}

} // namespace

// Both the controller identity and the program name are set before TakeControllerLock runs.
// m_bTaken is true only for LockOutcome::Taken; any other outcome leaves the lock untaken.
HeldControllerLock::HeldControllerLock(const fs::path& image, const char* pszProgram) {
    SetControllerIdentity(image.string());
    SetLockProgram(pszProgram);
    m_bTaken = TakeControllerLock().outcome == LockOutcome::Taken;
}

HeldControllerLock::~HeldControllerLock() {
    Release();
}

// The destructor calls this too, so after an explicit Release both the release and the clearing of
// the identity run a second time.
void HeldControllerLock::Release() {
    ReleaseControllerLock();
    SetControllerIdentity("");
}

// These folders are where Start points XDG_* and HOME when a run uses the default environment,
// whose empty root means dir.Path().
void CliTest::SetUp() {
    image = dir.Path() / "controller";
    fs::copy(SourceDir() / "data" / "demo-controller", image, fs::copy_options::recursive);
    mada = image / "R1" / "Mada";
    for (const char* pszFolder : {"runtime", "state", "data", "cache", "home"}) {
        fs::create_directories(dir.Path() / pszFolder);
    }
}

// --controller and --mada come first, so the test's own arguments follow them; RunBare is for
// tests that name their controller themselves.
CliResult CliTest::Run(const std::vector<std::string>& args,
                       const std::vector<std::string>& extraEnv) const {
    std::vector<std::string> all = {"--controller", image.string(), "--mada", mada.string()};
    all.insert(all.end(), args.begin(), args.end());
    return RunBare(all, extraEnv);
}

CliResult CliTest::RunBare(const std::vector<std::string>& args,
                           const std::vector<std::string>& extraEnv) const {
    return Wait(Start(args, {}, extraEnv));
}

// The "" entry creates the root itself. Every folder gets all permissions so that a child running
// as uid 65534 can also write in it.
CliEnvironment CliTest::NewEnvironment(const std::string& sName, bool bOtherUser) const {
    CliEnvironment environment{dir.Path() / sName, bOtherUser};
    for (const char* pszFolder : {"", "runtime", "state", "data", "cache", "home"}) {
        fs::create_directories(environment.root / pszFolder);
        fs::permissions(environment.root / pszFolder, fs::perms::all);
    }
    return environment;
}

CliProcess CliTest::Start(const std::vector<std::string>& args, const CliEnvironment& environment,
                          const std::vector<std::string>& extraEnv) const {
    std::vector<std::string> env;
    // XDG_, HOME, MORVANE_, LANG and LC_ settings of the caller are dropped so they cannot reach
    // the child; the fixed values below replace them, and LANG=C without LC_ variables gives the C
    // locale.
    for (char** p = environ; *p; ++p) {
        const std::string s = *p;
        if (!s.starts_with("XDG_") && !s.starts_with("HOME=") && !s.starts_with("MORVANE_") &&
            !s.starts_with("LANG=") && !s.starts_with("LC_")) {
            env.push_back(s);
        }
    }
    const fs::path d = environment.root.empty() ? dir.Path() : environment.root;
    env.push_back("XDG_RUNTIME_DIR=" + (d / "runtime").string());
    env.push_back("XDG_STATE_HOME=" + (d / "state").string());
    env.push_back("XDG_DATA_HOME=" + (d / "data").string());
    env.push_back("XDG_CACHE_HOME=" + (d / "cache").string());
    env.push_back("HOME=" + (d / "home").string());
    env.push_back("LANG=C");
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());

    std::vector<std::string> argv;
    // The switch to uid and gid 65534 happens only when the test runs as root; otherwise
    // bOtherUser changes nothing and the child runs as the caller.
    if (environment.bOtherUser && ::geteuid() == 0) {
        argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    argv.push_back(MORVANE_CLI);
    argv.insert(argv.end(), args.begin(), args.end());
    // argp and envp point into the strings of argv and env, which must stay alive until
    // posix_spawn has returned.
    std::vector<char*> argp;
    for (std::string& s : argv) {
        argp.push_back(s.data());
    }
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& s : env) {
        envp.push_back(s.data());
    }
    envp.push_back(nullptr);

    // A counter per fixture gives each run its own output files, so processes started side by side
    // never share them.
    const int nRun = ++m_nRuns;
    CliProcess process;
    process.out = dir.Path() / ("stdout-" + std::to_string(nRun) + ".txt");
    process.err = dir.Path() / ("stderr-" + std::to_string(nRun) + ".txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, process.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, process.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // On failure pid becomes -1, and Wait then skips waitpid and keeps the default status.
    if (posix_spawn(&process.pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) {
        process.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return process;
}

// Exit codes pass through unchanged, a death by signal gives 128 plus the signal as a shell
// reports it (SIGKILL 9 gives 137), and anything else gives -1. The output files are removed, and
// errors from the removal are ignored.
CliResult CliTest::Wait(const CliProcess& process) {
    CliResult result;
    if (process.pid > 0) {
        int nWait = 0;
        waitpid(process.pid, &nWait, 0);
        result.nStatus = WIFEXITED(nWait)     ? WEXITSTATUS(nWait)
                         : WIFSIGNALED(nWait) ? 128 + WTERMSIG(nWait)
                                              : -1;
    }
    result.sOut = ReadBytes(process.out);
    result.sErr = ReadBytes(process.err);
    std::error_code ec;
    fs::remove(process.out, ec);
    fs::remove(process.err, ec);
    return result;
}

std::string CliTest::MachineDat() const {
    return ReadBytes(image / "R1" / "$MACHINE.DAT");
}

void CliTest::WriteMachineDat(const std::string& sText) const {
    std::ofstream(image / "R1" / "$MACHINE.DAT", std::ios::binary) << sText;
}

// The search for "\n" + name + "=" never matches a variable on the file's first line. The
// replacement stops before the next '\n', so that newline is kept: for "\nA=1\n", nStart is 0 and
// nEnd is 4, and replace(1, 3, "A=2") gives "\nA=2\n".
void CliTest::SetControllerVariable(const std::string& sName, const std::string& sValue) const {
    const fs::path ini = image / "controller.ini";
    std::string sText = ReadBytes(ini);
    const std::size_t nStart = sText.find("\n" + sName + "=");
    ASSERT_NE(nStart, std::string::npos) << sName;
    const std::size_t nEnd = sText.find('\n', nStart + 1);
    sText.replace(nStart + 1, nEnd - nStart - 1, sName + "=" + sValue);
    std::ofstream(ini, std::ios::binary) << sText;
}

// Lines are paired by index, so an inserted line shifts every later pair. When the counts differ,
// the EXPECT fails and only the common prefix is compared, each difference given as "old -> new".
std::vector<std::string> CliTest::ChangedLines(const std::string& sOld, const std::string& sNew) {
    const std::vector<std::string> oldLines = SplitLines(sOld);
    const std::vector<std::string> newLines = SplitLines(sNew);
    EXPECT_EQ(oldLines.size(), newLines.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < oldLines.size() && i < newLines.size(); ++i) {
        if (oldLines[i] != newLines[i]) {
            changed.push_back(oldLines[i] + " -> " + newLines[i]);
        }
    }
    return changed;
}

} // namespace morvane::test
