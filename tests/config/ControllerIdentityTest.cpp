// A controller is told apart by its image folder's canonical path: the same folder reached by
// another way is the same controller, another folder of the same name is another.
#include <filesystem>

#include <gtest/gtest.h>

#include "config/ControllerIdentity.h"
#include "tests/support/TestSupport.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

class IdentityTest : public ::testing::Test {
protected:
    // The identity is global state, so clearing it keeps one test from leaking into the next.
    void TearDown() override { SetControllerIdentity(""); }
    // Sets the identity and reads it back, so the test sees the stored form rather than the input.
    std::string IdentityOf(const fs::path& path) {
        SetControllerIdentity(path.string());
        return ControllerIdentity();
    }
    test::TempDir dir;
};

TEST_F(IdentityTest, OneFolderReachedAnyWayIsOneController) {
    fs::create_directories(dir.Path() / "plant" / "cell4");
    fs::create_directories(dir.Path() / "other");
    fs::create_directory_symlink(dir.Path() / "plant" / "cell4", dir.Path() / "link");
    const std::string sCanonical = fs::canonical(dir.Path() / "plant" / "cell4").string();
    // A trailing separator, a detour through "..", a symlink and a trailing "." each resolve to
    // the same canonical path and thus to the same folder name.
    const fs::path ways[] = {
        dir.Path() / "plant" / "cell4",
        dir.Path() / "plant" / "cell4" / "",
        dir.Path() / "other" / ".." / "plant" / "cell4",
        dir.Path() / "link",
        dir.Path() / "link" / ".",
    };
    for (const fs::path& way : ways) {
        EXPECT_EQ(IdentityOf(way), sCanonical) << way;
        EXPECT_EQ(ControllerFolderName(ControllerIdentity()), ControllerFolderName(sCanonical));
    }
}

TEST_F(IdentityTest, FoldersOfTheSameNameAreTwoControllers) {
    const std::string sA = ControllerFolderName("/plant/a/cell4");
    const std::string sB = ControllerFolderName("/plant/b/cell4");
    EXPECT_NE(sA, sB);
    EXPECT_TRUE(sA.starts_with("cell4-")) << sA;
    // The name is the last path part and a dash, then 16 characters that differ between folders in
    // different places.
    EXPECT_EQ(sA.size(), std::string("cell4-").size() + 16);
}

TEST_F(IdentityTest, FolderNamesAreSafeForAnyPath) {
    struct Case {
        const char* pszIdentity;
        const char* pszStart;
    };
    // Spaces, brackets and a byte above 0x7F become underscores. A leading dot gets "controller"
    // put in front, and the root, which has no last part, gives "controller-".
    const Case cases[] = {
        {"/plant/cell 4 (old)", "cell_4__old_-"},
        {"/plant/.hidden", "controller.hidden-"},
        {"/", "controller-"},
        {"/plant/Zelle\xE4", "Zelle_-"},
    };
    for (const Case& c : cases) {
        const std::string sName = ControllerFolderName(c.pszIdentity);
        EXPECT_TRUE(sName.starts_with(c.pszStart)) << c.pszIdentity << " -> " << sName;
        EXPECT_EQ(sName.find('/'), std::string::npos);
    }
}

// An empty identity means no controller, and then there is no data folder either.
TEST_F(IdentityTest, NoControllerHasNoFolder) {
    SetControllerIdentity("");
    EXPECT_EQ(ControllerIdentity(), "");
    EXPECT_EQ(ControllerDataFolder(), "");
}

} // namespace
} // namespace morvane
