// The lock of a controller: one file in its image folder, held by one process at a time whoever
// runs it; a lock that cannot be taken refuses, and the holder is named to those it keeps out.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "config/ControllerIdentity.h"
#include "controller/ControllerLock.h"
#include "tests/support/TestSupport.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

class LockTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Image());
        SetControllerIdentity(Image().string());
        SetLockProgram("morvane-cli");
    }
    void TearDown() override {
        ReleaseControllerLock();
        if (m_nOther >= 0) {
            ::close(m_nOther);
        }
        SetControllerIdentity("");
    }
    fs::path Image() const { return dir.Path() / "image"; }
    fs::path LockFile() const { return Image() / "morvane.lock"; }
    // Another process's hold on the lock, as the kernel sees it: an open file description of
    // its own.
    void HoldElsewhere(const std::string& sHolder) {
        m_nOther = ::open(LockFile().c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(m_nOther, 0);
        ASSERT_EQ(::flock(m_nOther, LOCK_EX | LOCK_NB), 0);
        ASSERT_EQ(::ftruncate(m_nOther, 0), 0);
        ASSERT_EQ(::pwrite(m_nOther, sHolder.data(), sHolder.size(), 0),
                  static_cast<ssize_t>(sHolder.size()));
    }
    void LetGoElsewhere() {
        ::close(m_nOther);
        m_nOther = -1;
    }
    test::TempDir dir;
    int m_nOther = -1;
};

TEST_F(LockTest, TakenOnceAndNamedToOthers) {
    const LockAttempt attempt = TakeControllerLock();
    ASSERT_EQ(attempt.outcome, LockOutcome::Taken) << attempt.sWhy;
    EXPECT_TRUE(HoldsControllerLock());
    EXPECT_EQ(TakeControllerLock().outcome, LockOutcome::Taken); // again: nothing changes
    const std::string sFile = test::ReadBytes(LockFile());
    EXPECT_NE(sFile.find("program=morvane-cli\npid=" + std::to_string(::getpid()) + "\n"),
              std::string::npos)
        << sFile;
    EXPECT_EQ(ControllerLockHolder(), ""); // this process itself
    ReleaseControllerLock();
    EXPECT_FALSE(HoldsControllerLock());
    EXPECT_TRUE(fs::exists(LockFile())) << "the file stays, so that all lock the same one";
}

TEST_F(LockTest, AHeldLockIsBusyAndNamesItsHolder) {
    HoldElsewhere("program=window\npid=4711\nuser=anna\nsince=2026-12-13 09:12:40\n");
    const LockAttempt attempt = TakeControllerLock();
    EXPECT_EQ(attempt.outcome, LockOutcome::Busy);
    EXPECT_EQ(attempt.sWhy, "window, process 4711, user anna, since 2026-12-13 09:12:40");
    EXPECT_EQ(ControllerLockHolder(), attempt.sWhy);
    EXPECT_FALSE(HoldsControllerLock());
    const ControllerWriteLock write;
    EXPECT_FALSE(write.Held());
    EXPECT_EQ(write.Attempt().outcome, LockOutcome::Busy);
}

TEST_F(LockTest, WaitingTakesTheLockOnceItIsLetGo) {
    HoldElsewhere("program=window\n");
    std::thread letGo([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        LetGoElsewhere();
    });
    const auto started = std::chrono::steady_clock::now();
    const LockAttempt attempt = TakeControllerLock(20);
    letGo.join();
    EXPECT_EQ(attempt.outcome, LockOutcome::Taken) << attempt.sWhy;
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
}

// Nothing stands in for a lock: without a controller, or with a lock file that cannot be
// opened, the lock is not taken.
TEST_F(LockTest, ALockThatCannotBeTakenFails) {
    fs::create_directories(LockFile());
    const LockAttempt attempt = TakeControllerLock();
    EXPECT_EQ(attempt.outcome, LockOutcome::Failed);
    EXPECT_NE(attempt.sWhy.find("morvane.lock"), std::string::npos) << attempt.sWhy;
    EXPECT_FALSE(ControllerWriteLock().Held());

    SetControllerIdentity("");
    EXPECT_EQ(TakeControllerLock().outcome, LockOutcome::Failed);
}

// Whoever may write the image may take its lock: a new lock file is as writable as its folder.
TEST_F(LockTest, ANewLockFileIsWritableByThoseWhoMayWriteTheFolder) {
    fs::permissions(Image(), fs::perms::all);
    ASSERT_EQ(TakeControllerLock().outcome, LockOutcome::Taken);
    struct stat st {};
    ASSERT_EQ(::stat(LockFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
}

// A write takes the lock for itself only when the program does not hold it for its run.
TEST_F(LockTest, AWriteKeepsTheRunsLockAndGivesBackItsOwn) {
    {
        const ControllerWriteLock write;
        EXPECT_TRUE(write.Held());
    }
    EXPECT_FALSE(HoldsControllerLock());
    ASSERT_EQ(TakeControllerLock().outcome, LockOutcome::Taken);
    {
        const ControllerWriteLock write;
        EXPECT_TRUE(write.Held());
    }
    EXPECT_TRUE(HoldsControllerLock());
}

// The mark of a write under way: set before the stop, gone after the restart; found by the
// holder of the lock, it tells of a write that was cut off.
TEST_F(LockTest, TheMarkOfAWriteTellsWhenItWasCutOff) {
    EXPECT_EQ(CutOffWrite(), "");
    ASSERT_TRUE(SetWriteMark("save"));
    const std::string sCutOff = CutOffWrite();
    EXPECT_TRUE(
        sCutOff.starts_with("save, morvane-cli, process " + std::to_string(::getpid()) + ", user "))
        << sCutOff;
    HoldElsewhere("program=morvane-cli\n");
    EXPECT_EQ(CutOffWrite(), "") << "under another's lock the write is under way";
    LetGoElsewhere();
    ClearWriteMark();
    EXPECT_EQ(CutOffWrite(), "");
}

} // namespace
} // namespace morvane
