// Many controllers from one machine, as scripts use morvane-cli: runs in parallel on several
// images, writers from their own environments and users, the lock of each controller, the
// backups of each, and a write that a signal or a kill cuts into.
#include <csignal>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "config/ControllerIdentity.h"
#include "tests/cli/CliFixture.h"
#include "tests/cli/JsonReader.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& sText, const std::string& sPart) {
    return sText.find(sPart) != std::string::npos;
}

class ControllersTest : public CliTest {
protected:
    // A second image beside the fixture's, its $CURR_LIM[7] 77 instead of 90.
    fs::path SecondImage() const {
        const fs::path other = dir.Path() / "other";
        fs::copy(image, other, fs::copy_options::recursive);
        ReplaceIn(other / "R1" / "$MACHINE.DAT", "$CURR_LIM[7]=90", "$CURR_LIM[7]=77");
        return other;
    }

    static void ReplaceIn(const fs::path& file, const std::string& sFrom, const std::string& sTo) {
        std::string sText = ReadBytes(file);
        const std::size_t nAt = sText.find(sFrom);
        ASSERT_NE(nAt, std::string::npos) << sFrom;
        sText.replace(nAt, sFrom.size(), sTo);
        std::ofstream(file, std::ios::binary) << sText;
    }

    // Adds a section to the image's controller.ini (an operator's action, a slow call).
    void AddToControllerIni(const fs::path& at, const std::string& sSection) const {
        std::ofstream(at / "controller.ini", std::ios::app) << "\n" << sSection << "\n";
    }

    static std::string Value(const std::string& sText, const std::string& sKey) {
        const std::size_t nAt = sText.find(sKey + "=");
        if (nAt == std::string::npos) {
            return {};
        }
        const std::size_t nFrom = nAt + sKey.size() + 1;
        return sText.substr(nFrom, sText.find_first_of(" \r", nFrom) - nFrom);
    }

    JsonValue Status(const fs::path& at) const {
        const CliResult result = RunBare({"--controller", at.string(), "status", "--json"});
        JsonValue value;
        EXPECT_TRUE(ParseJson(result.sOut, value)) << result.sOut << result.sErr;
        return value;
    }

    // Waits until the image's journal has a line with sPart; false after 30 s.
    static bool WaitForJournal(const fs::path& at, const std::string& sPart) {
        for (int i = 0; i < 3000; ++i) {
            if (Contains(ReadBytes(at / "journal.log"), sPart)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

// Every reading has a copy of its own: runs on two images side by side, in one environment,
// never read each other's file.
TEST_F(ControllersTest, ParallelReadsOfTwoImagesNeverCross) {
    const fs::path other = SecondImage();
    constexpr int kRounds = 125;
    constexpr int kBeside = 8;
    int nCrossed = 0;
    int nFailed = 0;
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        std::vector<std::pair<CliProcess, std::string>> runs;
        for (int i = 0; i < kBeside; ++i) {
            const bool bOther = i % 2 == 1;
            runs.emplace_back(Start({"--controller", (bOther ? other : image).string(), "get",
                                     "$CURR_LIM[7]", "--json"}),
                              bOther ? "77" : "90");
        }
        for (const auto& [process, sExpected] : runs) {
            const CliResult result = Wait(process);
            JsonValue rows;
            if (result.nStatus != 0 || !ParseJson(result.sOut, rows) || rows.items.size() != 1) {
                ++nFailed;
            } else if (rows.items.front()["value"].sText != sExpected) {
                ++nCrossed;
            }
        }
    }
    EXPECT_EQ(nCrossed, 0);
    EXPECT_EQ(nFailed, 0);

    // An archive holds the values of its own controller.
    for (int nRound = 0; nRound < 20; ++nRound) {
        std::vector<std::pair<CliProcess, fs::path>> exports;
        for (int i = 0; i < 4; ++i) {
            const fs::path archive = dir.Path() / ("archive-" + std::to_string(i) + ".dat");
            exports.emplace_back(Start({"--controller", (i % 2 == 1 ? other : image).string(),
                                        "export", archive.string(), "--yes"}),
                                 archive);
        }
        for (std::size_t i = 0; i < exports.size(); ++i) {
            ASSERT_EQ(Wait(exports[i].first).nStatus, 0);
            EXPECT_EQ(Value(ReadBytes(exports[i].second), "$CURR_LIM[7]"), i % 2 == 1 ? "77" : "90")
                << "round " << nRound;
        }
    }
}

// Two writers on one image, each from an environment of its own (and as another user where the
// test may switch): each waits for the other's lock and reads what the other wrote, so every save
// reported done is in the file.
TEST_F(ControllersTest, TwoWritersFromTheirOwnEnvironmentsLoseNothing) {
    const CliEnvironment first = NewEnvironment("first");
    const CliEnvironment second = NewEnvironment("second", true);
    // The first save makes the image's files; then every user may write them.
    ASSERT_EQ(Wait(Start({"--controller", image.string(), "--mada", mada.string(), "set",
                          "$CURR_LIM[7]=92", "--save", "--yes"},
                         first))
                  .nStatus,
              0);
    for (const auto& entry : fs::recursive_directory_iterator(image)) {
        fs::permissions(entry.path(), entry.is_directory()
                                          ? fs::perms::all
                                          : fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::group_read | fs::perms::group_write |
                                                fs::perms::others_read | fs::perms::others_write);
    }
    fs::permissions(image, fs::perms::all);
    int nSaved = 0;
    for (int nRound = 0; nRound < 100; ++nRound) {
        const std::string s7 = std::to_string(50 + nRound % 40);
        const std::string s8 = std::to_string(51 + (nRound * 7) % 40);
        const auto save = [this](const std::string& sAssignment, const CliEnvironment& at) {
            return Start({"--controller", image.string(), "--mada", mada.string(), "set",
                          sAssignment, "--save", "--yes", "--wait", "60"},
                         at);
        };
        const CliProcess a = save("$CURR_LIM[7]=" + s7, first);
        const CliProcess b = save("$CURR_LIM[8]=" + s8, second);
        const CliResult ra = Wait(a);
        const CliResult rb = Wait(b);
        const std::string sFile = MachineDat();
        ASSERT_EQ(ra.nStatus, 0) << "round " << nRound << ": " << ra.sErr;
        ASSERT_EQ(rb.nStatus, 0) << "round " << nRound << ": " << rb.sErr;
        ASSERT_EQ(Value(sFile, "$CURR_LIM[7]"), s7) << "round " << nRound;
        ASSERT_EQ(Value(sFile, "$CURR_LIM[8]"), s8) << "round " << nRound;
        nSaved += 2;
    }
    EXPECT_EQ(nSaved, 200);
}

// The window holds its controller for its whole run, whoever starts the save and in whichever
// environment: busy (4), naming the window; --wait waits, and goes on once the window lets go.
TEST_F(ControllersTest, AWindowHoldingTheImageMakesEverySaveBusy) {
    const std::string sBefore = MachineDat();
    HeldControllerLock window(image);
    ASSERT_TRUE(window.Taken());
    const std::vector<CliEnvironment> environments = {
        {}, NewEnvironment("own"), NewEnvironment("other-user", true)};
    for (const CliEnvironment& at : environments) {
        const CliResult result = Wait(Start(
            {"--controller", image.string(), "set", "$CURR_LIM[7]=95", "--save", "--yes"}, at));
        EXPECT_EQ(result.nStatus, 4) << at.root << result.sErr;
        EXPECT_TRUE(Contains(result.sErr, "window, process " + std::to_string(::getpid())))
            << result.sErr;
    }
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Run({"set", "$CURR_LIM[7]=95", "--save", "--yes", "--wait", "0.5"}).nStatus, 4);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_EQ(MachineDat(), sBefore);

    const CliProcess waiting = Start({"--controller", image.string(), "--mada", mada.string(),
                                      "set", "$CURR_LIM[7]=95", "--save", "--yes", "--wait", "30"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    window.Release();
    const CliResult done = Wait(waiting);
    EXPECT_EQ(done.nStatus, 0) << done.sErr;
    EXPECT_EQ(Value(MachineDat(), "$CURR_LIM[7]"), "95");
}

// Saves on two controllers at once by one user both land: each controller has its own lock.
TEST_F(ControllersTest, SavesOnTwoImagesAtOnceBothLand) {
    const fs::path other = SecondImage();
    for (int nRound = 0; nRound < 10; ++nRound) {
        const std::string sValue = std::to_string(60 + nRound);
        const CliProcess a = Start(
            {"--controller", image.string(), "set", "$CURR_LIM[7]=" + sValue, "--save", "--yes"});
        const CliProcess b = Start(
            {"--controller", other.string(), "set", "$CURR_LIM[8]=" + sValue, "--save", "--yes"});
        const CliResult ra = Wait(a);
        const CliResult rb = Wait(b);
        ASSERT_EQ(ra.nStatus, 0) << ra.sErr;
        ASSERT_EQ(rb.nStatus, 0) << rb.sErr;
        EXPECT_EQ(Value(MachineDat(), "$CURR_LIM[7]"), sValue);
        EXPECT_EQ(Value(ReadBytes(other / "R1" / "$MACHINE.DAT"), "$CURR_LIM[8]"), sValue);
    }
}

// Without a machine-data folder each controller keeps its backups in a folder of its own; a
// folder given for two controllers serves the first and refuses the second.
TEST_F(ControllersTest, BackupsAreTheirControllersAlone) {
    const fs::path other = SecondImage();
    const auto run = [this](const fs::path& at, std::vector<std::string> args) {
        args.insert(args.begin(), {"--controller", at.string()});
        return RunBare(args);
    };
    ASSERT_EQ(run(image, {"set", "$CURR_LIM[7]=95", "--save", "--yes"}).nStatus, 0);
    ASSERT_EQ(run(other, {"set", "$CURR_LIM[7]=78", "--save", "--yes"}).nStatus, 0);
    JsonValue mine;
    JsonValue theirs;
    ASSERT_TRUE(ParseJson(run(image, {"backups", "--json"}).sOut, mine));
    ASSERT_TRUE(ParseJson(run(other, {"backups", "--json"}).sOut, theirs));
    ASSERT_EQ(mine.items.size(), 1u);
    ASSERT_EQ(theirs.items.size(), 1u);
    const auto folderOf = [this](const fs::path& at) {
        return dir.Path() / "data" / "morvane" / "controllers" /
               ControllerFolderName(fs::canonical(at).string());
    };
    const fs::path theirBackup =
        folderOf(other) / "Mada" / "backup" / theirs.items.front()["backup"].sText;
    EXPECT_TRUE(Contains(
        ReadBytes(folderOf(image) / "Mada" / "backup" / mine.items.front()["backup"].sText),
        "$CURR_LIM[7]=90\r\n"));
    EXPECT_TRUE(Contains(ReadBytes(theirBackup), "$CURR_LIM[7]=77\r\n"));
    EXPECT_EQ(ReadBytes(folderOf(image) / "controller"), fs::canonical(image).string() + "\n");
    const std::string sSaved = MachineDat();
    const CliResult foreign = run(image, {"restore", theirBackup.string(), "--yes"});
    EXPECT_EQ(foreign.nStatus, 1);
    EXPECT_TRUE(Contains(foreign.sErr, fs::canonical(other).string())) << foreign.sErr;
    EXPECT_EQ(MachineDat(), sSaved);

    const std::string sShared = (dir.Path() / "shared").string();
    fs::create_directories(sShared);
    const std::string sOther = ReadBytes(other / "R1" / "$MACHINE.DAT");
    ASSERT_EQ(run(image, {"--mada", sShared, "set", "$CURR_LIM[7]=96", "--save", "--yes"}).nStatus,
              0);
    const CliResult refused =
        run(other, {"--mada", sShared, "set", "$CURR_LIM[7]=79", "--save", "--yes"});
    EXPECT_EQ(refused.nStatus, 1);
    EXPECT_TRUE(Contains(refused.sErr, fs::canonical(image).string())) << refused.sErr;
    EXPECT_EQ(ReadBytes(other / "R1" / "$MACHINE.DAT"), sOther);
    EXPECT_EQ(run(other, {"--mada", sShared, "backups"}).nStatus, 1);
}

// A lock that cannot be taken is no lock: nothing is written.
TEST_F(ControllersTest, ALockThatCannotBeTakenRefusesTheSave) {
    fs::create_directories(image / "morvane.lock");
    const std::string sBefore = MachineDat();
    const CliResult result = Run({"set", "$CURR_LIM[7]=95", "--save", "--yes"});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_TRUE(Contains(result.sErr, "morvane.lock")) << result.sErr;
    EXPECT_EQ(MachineDat(), sBefore);
}

// A signal that comes while the interpreters are stopped is held until the write has ended: the
// file is written and read back, the submit interpreter runs again, the outcome is printed, and
// the program ends with the signal's status.
TEST_F(ControllersTest, ASignalDuringTheWriteIsHeldUntilTheWriteHasEnded) {
    struct Point {
        const char* pszCall; // the slow call, while which the signal comes
        int nSignal;
    };
    const Point points[] = {
        {"SyncSelect.3]\nCall=1", SIGINT}, {"SyncSelect.3]\nCall=2", SIGTERM},
        {"SyncSelect.4]\nCall=1", SIGHUP}, {"SyncFile.10]\nCall=1", SIGINT},
        {"SyncFile.5]\nCall=3", SIGTERM},  {"SyncSelect.5]\nCall=1", SIGINT},
    };
    int nValue = 60;
    for (const Point& point : points) {
        const std::string sIni = ReadBytes(image / "controller.ini");
        AddToControllerIni(image, std::string("[Action ") + point.pszCall + "\nDelayMs=400");
        const std::string sValue = std::to_string(++nValue);
        const CliProcess save = Start({"--controller", image.string(), "--mada", mada.string(),
                                       "set", "$CURR_LIM[7]=" + sValue, "--save", "--yes"});
        ASSERT_TRUE(WaitForJournal(image, "WAIT")) << point.pszCall;
        ::kill(save.pid, point.nSignal);
        const CliResult result = Wait(save);
        std::ofstream(image / "controller.ini", std::ios::binary) << sIni;
        fs::remove(image / "journal.log");

        EXPECT_EQ(result.nStatus, 128 + point.nSignal) << point.pszCall << result.sErr;
        EXPECT_TRUE(Contains(result.sErr, "came during the write into the controller"))
            << result.sErr;
        EXPECT_TRUE(Contains(result.sErr, "have been saved")) << result.sErr;
        EXPECT_EQ(Value(MachineDat(), "$CURR_LIM[7]"), sValue) << point.pszCall;
        EXPECT_EQ(ReadBytes(mada / "$MACHINE.dat").substr(0, MachineDat().size()), MachineDat());
        EXPECT_FALSE(fs::exists(image / "morvane.writing")) << point.pszCall;
        const JsonValue status = Status(image);
        EXPECT_EQ(status["submit_interpreter"].sText, "#RUNNING") << point.pszCall;
        EXPECT_EQ(status["last_write_cut_off"].sText, "no") << point.pszCall;
    }
}

// A write killed while the interpreters stand is told by every later run until a save has
// ended; that save starts the submit interpreter again.
TEST_F(ControllersTest, AWriteCutOffIsToldUntilTheNextSave) {
    const std::string sIni = ReadBytes(image / "controller.ini");
    AddToControllerIni(image, "[Action SyncSelect.3]\nCall=2\nDelayMs=5000");
    const CliProcess save = Start({"--controller", image.string(), "--mada", mada.string(), "set",
                                   "$CURR_LIM[7]=95", "--save", "--yes"});
    ASSERT_TRUE(WaitForJournal(image, "WAIT"));
    ::kill(save.pid, SIGKILL);
    EXPECT_EQ(Wait(save).nStatus, 128 + SIGKILL);
    std::ofstream(image / "controller.ini", std::ios::binary) << sIni;

    const JsonValue status = Status(image);
    EXPECT_EQ(status["submit_interpreter"].sText, "#STOPPED");
    const std::string sCutOff = status["last_write_cut_off"].sText;
    EXPECT_TRUE(Contains(sCutOff, "save, morvane-cli, process " + std::to_string(save.pid)))
        << sCutOff;
    const CliResult read = Run({"get", "$CURR_LIM[7]"});
    EXPECT_EQ(read.nStatus, 0);
    EXPECT_TRUE(Contains(read.sErr, "The last write into this controller was cut off"))
        << read.sErr;

    ASSERT_EQ(Run({"set", "$CURR_LIM[7]=96", "--save", "--yes"}).nStatus, 0);
    const JsonValue after = Status(image);
    EXPECT_EQ(after["submit_interpreter"].sText, "#RUNNING");
    EXPECT_EQ(after["last_write_cut_off"].sText, "no");
}

} // namespace
} // namespace morvane::test
