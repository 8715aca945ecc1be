// The Qt side of the Ui port with real dialogs: Qt's own texts in the tool's language, and the
// save dialog's extension and overwrite behaviour.
#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

#include "app/QtTranslations.h"
#include "app/QtUi.h"
#include "tests/app/WindowFixture.h"

namespace morvane::test {
namespace {

// InstallQtTranslations returns true only when it installs one: "de" makes the standard Yes read
// "&Ja", while "en" and the unknown "xx" return false and leave "&Yes".
TEST(QtTranslationsTest, QtsOwnButtonsSpeakTheToolsLanguage) {
    EnsureQtApplication();
    // A fresh box each time, so the button text follows whichever translation is installed at that
    // moment.
    const auto yesText = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text();
    };
    EXPECT_TRUE(InstallQtTranslations("de"));
    EXPECT_EQ(yesText(), "&Ja");
    EXPECT_FALSE(InstallQtTranslations("en"));
    EXPECT_EQ(yesText(), "&Yes");
    EXPECT_FALSE(InstallQtTranslations("xx"));
    EXPECT_EQ(yesText(), "&Yes");
}

// Filters come as description|pattern pairs; the first pattern that is not "*.*" gives the suffix,
// as "dat" from the second pair, and a filter with no such pattern, or an empty one, gives an
// empty QString.
TEST(DefaultSuffixTest, FirstPatternOtherThanAll) {
    EXPECT_EQ(DefaultSuffix("Servo-File (*.servo)|*.servo"), "servo");
    EXPECT_EQ(DefaultSuffix("All|*.*|DAT-File|*.dat"), "dat");
    EXPECT_EQ(DefaultSuffix("All|*.*"), QString());
    EXPECT_EQ(DefaultSuffix(""), QString());
}

class SaveDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApplication();
        // Listen starts recording the boxes and dialogs that appear and answers them with whatever
        // was queued.
        boxes.Listen();
    }
    void TearDown() override {
        // The streamed message is evaluated only when the expectation fails, so front() is read
        // only from a non-empty list.
        EXPECT_TRUE(boxes.unexpected.empty()) << boxes.unexpected.front();
        // Every answer that was queued must have been used.
        EXPECT_EQ(boxes.nPending(), 0);
    }
    // The save dialog of the port, the name typed into it and accepted.
    std::string SaveAs(const std::string& sTyped) {
        FileDialogRequest request;
        request.bSave = true;
        request.sFilter = "Servo-File (*.servo)|*.servo";
        request.sFolder = temp.Path().string() + "/";
        request.sFileName = "PROPOSED";
        // Queues the name to be typed into the next file dialog before FileDialog opens it.
        boxes.ChooseFile(sTyped);
        return ui.FileDialog(request);
    }
    TempDir temp;
    QtUi ui;
    BoxAnswers boxes;
};

TEST_F(SaveDialogTest, NameWithoutExtensionGetsTheFiltersExtension) {
    // A bare name gains the filter's .servo, while "notes.txt" keeps its own extension.
    EXPECT_EQ(SaveAs("MOTOR1"), temp.Path().string() + "/MOTOR1.servo");
    EXPECT_EQ(SaveAs("MG_30"), temp.Path().string() + "/MG_30.servo");
    EXPECT_EQ(SaveAs("notes.txt"), temp.Path().string() + "/notes.txt");
}

TEST_F(SaveDialogTest, ExistingFileIsTakenWithoutQtsOwnQuestion) {
    temp.Write("MG_20.servo", "old");
    // An existing file is returned without Qt's overwrite question, so no box is recorded.
    EXPECT_EQ(SaveAs("MG_20"), temp.Path().string() + "/MG_20.servo");
    EXPECT_TRUE(boxes.texts.empty());
}

} // namespace
} // namespace morvane::test
