// Where an installed or a built program finds its data, and which controller image a run
// without --controller works on: the INI's, else the user's own demo copy, made once.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "common/CodePage.h"
#include "config/ControllerImage.h"
#include "config/Paths.h"
#include "tests/support/TestSupport.h"

using namespace morvane;
using namespace morvane::test;

namespace fs = std::filesystem;

namespace {

// A shipped image and the user's data folder ($XDG_DATA_HOME) in a temporary folder.
class ControllerImageTest : public ::testing::Test {
protected:
    // Points XDG_DATA_HOME into the temporary folder so the demo copy lands at
    // user/morvane/demo-controller, and ships a small image under share. Both stored folders end
    // in '/', as the compared paths do.
    void SetUp() override {
        if (const char* p = std::getenv("XDG_DATA_HOME")) {
            m_savedDataHome = p;
        }
        ::setenv("XDG_DATA_HOME", (dir.Path() / "user").c_str(), 1);
        dir.Write("share/demo-controller/R1/$MACHINE.DAT", "&ACCESS RV\r\nENDDAT\r\n");
        dir.Write("share/demo-controller/R1/Mada/MG_20.servo", "servo");
        dir.Write("share/demo-controller/controller.ini", "[Variables]\r\n");
        m_sDataFolder = FromPath(dir.Path() / "share") + "/";
        m_sCopy = FromPath(dir.Path() / "user/morvane/demo-controller") + "/";
    }
    // Puts back the original variable, or removes it if there was none, so later tests see the
    // real environment.
    void TearDown() override {
        if (m_savedDataHome) {
            ::setenv("XDG_DATA_HOME", m_savedDataHome->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }
    // Every call rewrites the same INI with a [FILES] section holding the given lines.
    ControllerImageChoice ChooseWithIni(const std::string& sFiles) {
        const fs::path ini = dir.Write("etc/Morvan.ini", "[FILES]\r\n" + sFiles);
        return ChooseControllerImage(FromPath(ini), m_sDataFolder);
    }
    TempDir dir;
    std::string m_sDataFolder;
    std::string m_sCopy;

private:
    std::optional<std::string> m_savedDataHome;
};

} // namespace

// An INI beside the program's folder makes that folder the data folder. Otherwise the path is
// share/morvane beside the bin folder, and it is named even when nothing is there, whether or not
// the input ends in '/'.
TEST(DataFolderTest, BesideTheProgramInTheBuildTreeElseInShareWhenInstalled) {
    TempDir dir;
    dir.Write("build/Morvan.ini", "");
    dir.Write("usr/share/morvane/Morvan.ini", "");
    fs::create_directories(dir.Path() / "usr/bin");
    const std::string sRoot = FromPath(dir.Path());
    EXPECT_EQ(FindDataFolder(sRoot + "/build"), sRoot + "/build/");
    EXPECT_EQ(FindDataFolder(sRoot + "/usr/bin/"), sRoot + "/usr/share/morvane/");
    EXPECT_EQ(FindDataFolder(sRoot + "/opt/bin"), sRoot + "/opt/share/morvane/")
        << "without data anywhere the installed place is named, so a missing INI names it";
}

// Without ControllerImage the whole shipped image is copied byte for byte, and the machine-data
// folder is taken from inside the copy.
TEST_F(ControllerImageTest, WithoutAnImageInTheIniTheUserWorksOnACopyOfTheDemo) {
    const ControllerImageChoice choice = ChooseWithIni("LogFile=\r\n");
    EXPECT_TRUE(choice.bDemoCopy);
    EXPECT_EQ(choice.sImageDir, m_sCopy);
    EXPECT_EQ(choice.sMadaDir, m_sCopy + "R1/Mada/");
    EXPECT_TRUE(choice.sError.empty());
    EXPECT_EQ(ReadBytes(ToPath(m_sCopy + "R1/$MACHINE.DAT")), "&ACCESS RV\r\nENDDAT\r\n");
    EXPECT_EQ(ReadBytes(ToPath(m_sCopy + "R1/Mada/MG_20.servo")), "servo");
    EXPECT_TRUE(fs::exists(ToPath(m_sCopy + "controller.ini")));

    // When the INI names BNXMadaPath the choice leaves sMadaDir empty, and a missing INI leads to
    // the demo copy as well.
    EXPECT_TRUE(ChooseWithIni("BNXMadaPath=/srv/mada\r\n").sMadaDir.empty())
        << "a machine-data folder the INI names stays in force";
    EXPECT_TRUE(
        ChooseControllerImage(FromPath(dir.Path() / "missing.ini"), m_sDataFolder).bDemoCopy);
}

// The second call finds the copy already made and leaves it alone: the user's changes and added
// files survive, and a newer shipped image is not taken over.
TEST_F(ControllerImageTest, TheCopyIsMadeOnceAndThenKeptAsTheUserLeftIt) {
    ASSERT_TRUE(ChooseWithIni("").bDemoCopy);
    dir.Write("user/morvane/demo-controller/R1/$MACHINE.DAT", "changed by a save");
    dir.Write("user/morvane/demo-controller/journal.log", "history");
    dir.Write("share/demo-controller/R1/$MACHINE.DAT", "a newer shipped image");
    ASSERT_TRUE(ChooseWithIni("").bDemoCopy);
    EXPECT_EQ(ReadBytes(ToPath(m_sCopy + "R1/$MACHINE.DAT")), "changed by a save");
    EXPECT_EQ(ReadBytes(ToPath(m_sCopy + "journal.log")), "history");
}

// A staging folder left by an interrupted copy is discarded, a fresh copy is made from the source,
// and no staging folder remains.
TEST_F(ControllerImageTest, ACopyBrokenOffMidwayIsNeverTakenForTheCopy) {
    dir.Write("user/morvane/demo-controller.copying/R1/$MACHINE.DAT", "half");
    std::string sError;
    ASSERT_TRUE(CopyImageOnce(m_sDataFolder + "demo-controller", m_sCopy, sError)) << sError;
    EXPECT_EQ(ReadBytes(ToPath(m_sCopy + "R1/$MACHINE.DAT")), "&ACCESS RV\r\nENDDAT\r\n");
    EXPECT_FALSE(fs::exists(dir.Path() / "user/morvane/demo-controller.copying"));
}

// Each failure, whether a missing source, a source that cannot be read to its end, or a target
// under a file, returns false with its reason in sError. Neither the target nor its ".copying"
// staging folder is left behind.
TEST_F(ControllerImageTest, AFailedCopySaysWhyAndLeavesNoImage) {
    struct Case {
        std::string sSource, sCopy, sReason;
    };
    dir.Write("blocked", "a file where the folder should go");
    // An image that cannot be read to its end: the copy breaks off midway.
    dir.Write("share/broken-image/R1/$MACHINE.DAT", "&ACCESS RV\r\n");
    // The link points at a path that does not exist, so reading it fails partway through the copy.
    fs::create_symlink(dir.Path() / "gone", dir.Path() / "share/broken-image/R1/link");
    const Case cases[] = {
        {m_sDataFolder + "no-such-image", m_sCopy, "no controller image in"},
        {m_sDataFolder + "broken-image", m_sCopy, "cannot copy"},
        {m_sDataFolder + "demo-controller", FromPath(dir.Path() / "blocked/demo-controller"),
         "cannot copy"},
    };
    for (const Case& c : cases) {
        std::string sError;
        EXPECT_FALSE(CopyImageOnce(c.sSource, c.sCopy, sError)) << c.sCopy;
        EXPECT_NE(sError.find(c.sReason), std::string::npos) << sError;
        EXPECT_FALSE(fs::exists(ToPath(c.sCopy)));
        EXPECT_FALSE(fs::exists(ToPath(c.sCopy + ".copying")));
    }
    ::setenv("XDG_DATA_HOME", (dir.Path() / "blocked").c_str(), 1);
    // With the data home pointing at a plain file the copy cannot be made, so the choice carries
    // no image and no demo flag, only the error.
    const ControllerImageChoice choice = ChooseWithIni("");
    EXPECT_TRUE(choice.sImageDir.empty());
    EXPECT_FALSE(choice.bDemoCopy);
    EXPECT_NE(choice.sError.find("cannot copy"), std::string::npos) << choice.sError;
}

// An absolute value is kept and given a trailing '/'. A relative one is resolved against the INI's
// folder after trailing spaces and the ";" comment are dropped.
TEST_F(ControllerImageTest, AnImageTheIniNamesIsTakenAsItIsAndNothingIsCopied) {
    const std::pair<std::string, std::string> cases[] = {
        {"/srv/robot7", "/srv/robot7/"},
        {"images/robot7/ ;line 3", FromPath(dir.Path() / "etc/images/robot7") + "/"},
    };
    for (const auto& [sValue, sExpected] : cases) {
        const ControllerImageChoice choice = ChooseWithIni("ControllerImage=" + sValue + "\r\n");
        EXPECT_EQ(choice.sImageDir, sExpected) << sValue;
        EXPECT_FALSE(choice.bDemoCopy);
        EXPECT_TRUE(choice.sMadaDir.empty());
    }
    // Across both cases the demo copy was never created.
    EXPECT_FALSE(fs::exists(ToPath(m_sCopy)));
}
