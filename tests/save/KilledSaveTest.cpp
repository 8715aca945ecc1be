#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/FileIo.h"
#include "grids/ChangeLists.h"
#include "madata/MadaStore.h"
#include "save/MadaSave.h"
#include "tests/save/SaveFixture.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// A save into a large controller file killed at many moments: every file it touches is, each
// time, wholly the old one or wholly the new one, and the temporaries of the killed runs do not
// pile up.
class KilledSaveTest : public SaveTest {
protected:
    static std::string LargeMachineDat() {
        std::string sText = TestMachineDat();
        const std::string sComment = ";" + std::string(100, 'x') + "\r\n";
        std::string sPadding;
        sPadding.reserve((20u << 20) + sComment.size());
        while (sPadding.size() < (20u << 20)) {
            sPadding += sComment;
        }
        return sText.insert(sText.rfind("ENDDAT"), sPadding);
    }

    void ResetFiles(const std::string& sOld) {
        ASSERT_TRUE(ReplaceFileAtomically((image / "R1" / "$MACHINE.DAT").string(), sOld));
        ASSERT_TRUE(ReplaceFileAtomically(LocalCopyPath(), sOld + "\r\n"));
        fs::remove_all(mada / "backup");
    }

    // The save in a child process, killed after the delay (or let finish); the child answers its
    // box in its own copy of the scripted port.
    void SaveKilledAfter(std::chrono::microseconds delay, bool bKill) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ui.Answer(MsgAnswer::OK);
            SaveMachineData(true);
            _exit(0);
        }
        if (bKill) {
            std::this_thread::sleep_for(delay);
            kill(pid, SIGKILL);
        }
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
    }

    static std::size_t Temporaries(const fs::path& folder) {
        std::size_t n = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            n += IsTemporaryFileName(entry.path().filename().string()) ? 1 : 0;
        }
        return n;
    }
};

TEST_F(KilledSaveTest, EveryFileIsWhollyOldOrWhollyNew) {
    StartTool();
    const std::string sOld = LargeMachineDat();
    const std::string sNew =
        WithLine(sOld, "$RAT_MOT_AX[7]=", "$RAT_MOT_AX[7]={N 11,D 157} ;E1 track");
    g_sMachineDat = sOld;
    Change("$RAT_MOT_AX[7]", "{N 11,D 157}");

    ResetFiles(sOld);
    const auto start = std::chrono::steady_clock::now();
    SaveKilledAfter({}, false);
    const auto full = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    ASSERT_EQ(ControllerFile(), sNew) << "an uninterrupted save completes";

    std::mt19937 random(20261213);
    std::uniform_int_distribution<long> moment(0, full.count() * 6 / 5);
    int nOld = 0;
    int nNew = 0;
    for (int nRun = 0; nRun < 50; ++nRun) {
        ResetFiles(sOld);
        SaveKilledAfter(std::chrono::microseconds(moment(random)), true);

        const std::string sController = ControllerFile();
        ASSERT_TRUE(sController == sOld || sController == sNew) << "run " << nRun;
        (sController == sOld ? nOld : nNew)++;
        const std::string sLocal = ReadBytes(LocalCopyPath());
        ASSERT_TRUE(sLocal == sOld + "\r\n" || sLocal == sNew + "\r\n") << "run " << nRun;
        const auto backups = Backups();
        ASSERT_LE(backups.size(), 1U) << "run " << nRun;
        if (!backups.empty()) {
            ASSERT_TRUE(ReadBytes(backups[0]) == sOld) << "run " << nRun;
        }
    }
    // Killed at moments spread over the whole save, some runs end before the write, some after.
    EXPECT_GT(nOld, 0);
    EXPECT_GT(nNew, 0);

    // The next save that completes removes what the killed runs left behind.
    ResetFiles(sOld);
    SaveKilledAfter({}, false);
    EXPECT_EQ(ControllerFile(), sNew);
    EXPECT_EQ(Temporaries(image / "R1"), 0U);
    EXPECT_EQ(Temporaries(mada), 0U);
    EXPECT_EQ(Temporaries(mada / "backup"), 0U);
    EXPECT_EQ(Temporaries(dir.Path() / "cache" / "morvane"), 0U);
}

} // namespace
} // namespace morvane::test
