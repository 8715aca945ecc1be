// The safety screen, which only its two buttons leave, and the version screen with its
// versions, closed by a click or a key.
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <sqlite3.h>

#include "app/VersionDatabase.h"
#include "config/IniFile.h"
#include "config/LanguageText.h"
#include "tests/app/WindowFixture.h"

namespace morvane::test {
namespace {

using SplashTest = WindowTest;

TEST_F(SplashTest, SafetyScreenIgnoresClicksAndKeys) {
    bool bStillUp = false;
    // The callback runs while the safety screen is modal; every click, key, close attempt and
    // main-window command below must leave it up and raise no box.
    ASSERT_TRUE(StartAnswering([&](frmSplash& splash) {
        EXPECT_TRUE(g_bSafetyActive);
        EXPECT_EQ(splash.Txt_Safety->toPlainText(),
                  QString::fromStdString(T("SafetyText")).replace("\r\n", "\n"));
        splash.activateWindow();
        QApplication::processEvents();
        QTest::mouseClick(splash.Frm_Safety, Qt::LeftButton);
        QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(&splash, Qt::Key_A);
        QTest::keyClick(&splash, Qt::Key_Escape);
        splash.close();
        // BtnCmd[6] carries the Exit caption; any box it raised would be recorded in
        // boxAnswers.texts, which must stay empty.
        W().BtnCmd_Click(6); // the main window's keys do nothing meanwhile
        // Read before leaving the screen, because Continue closes it; this captures whether the
        // earlier inputs failed to close it.
        bStillUp = splash.isVisible();
        QTest::keyClick(&splash, Qt::Key_F21); // the pendant's next field: to Exit
        EXPECT_EQ(QApplication::focusWidget(), splash.Cmd_Exit);
        QTest::keyClick(&splash, Qt::Key_F22);
        EXPECT_EQ(QApplication::focusWidget(), splash.Cmd_Cont);
        // Space on the focused Continue button is the way out; StartAnswering then returns true.
        QTest::keyClick(splash.Cmd_Cont, Qt::Key_Space);
    }));
    EXPECT_TRUE(bStillUp);
    EXPECT_TRUE(boxAnswers.texts.empty());
    EXPECT_FALSE(g_bSafetyActive);
}

TEST_F(SplashTest, ExitProgramOnTheSafetyScreenEndsWithoutQuestions) {
    // Exit ends the program: ui records one ExitProgram call with false, and the unwinding makes
    // StartAnswering return false.
    EXPECT_FALSE(StartAnswering([](frmSplash& splash) { splash.Cmd_Exit->click(); }));
    EXPECT_EQ(ui.exitCalls, std::vector<bool>{false});
    EXPECT_TRUE(boxAnswers.texts.empty());
}

TEST_F(SplashTest, VersionScreenClosesOnAClick) {
    ASSERT_TRUE(Start());
    // A second frmSplash, parented to the main window, used only for the version screen.
    frmSplash splash(&W());
    bool bShown = false;
    // Registered before Show_Version, because Show_Version blocks while the screen is modal; the
    // timer then finds the screen, records that it is visible and closes it with a click on the
    // product name.
    WhenModalShown<frmSplash>([&](frmSplash& shown) {
        bShown = shown.isVisible();
        QTest::mouseClick(shown.lblProductName, Qt::LeftButton);
    });
    splash.Show_Version();
    EXPECT_TRUE(bShown);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.lblProductName->text().toStdString(), T("ToolDescription"));
    EXPECT_EQ(splash.lblCopyright->text().toStdString(), T("MachineDataServiceTool"));
    EXPECT_LE(splash.lblCopyright->geometry().right(), splash.Frm_Version->width());
    EXPECT_EQ(splash.size(), QSize(480, 276));
}

TEST_F(SplashTest, VersionDatabaseGivesItsHighestVersion) {
    ASSERT_TRUE(Start());
    const std::string sIni = ReadBytes(SourceDir() / "data" / "Morvan.ini");
    // g_sIniFile points at a copy in a temp folder that holds no database, so the lookup beside it
    // finds nothing.
    g_sIniFile = temp.Write("ini/Morvan.ini", sIni).string();
    EXPECT_EQ(GetMdbVersion(), ""); // no database beside this INI

    const std::string sDb = (temp.Path() / "ini" / "Versions.db").string();
    sqlite3* pDb = nullptr;
    ASSERT_EQ(sqlite3_open(sDb.c_str(), &pDb), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(pDb,
                           "CREATE TABLE VersionNumber (VersionNumber TEXT);"
                           "INSERT INTO VersionNumber VALUES ('2.3.0'), ('2.10.1'), ('2.4.0');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(pDb);
    // As text, '2.10.1' < '2.3.0' < '2.4.0' because '1' < '3' < '4', so 2.4.0 wins although 2.10.1
    // is the higher version by number.
    EXPECT_EQ(GetMdbVersion(), "2.4.0"); // sorted by the field, as text

    // A file that is not an SQLite database also gives an empty version instead of failing the
    // start.
    temp.Write("ini/Versions.db", "not a database");
    EXPECT_EQ(GetMdbVersion(), "");
}

} // namespace
} // namespace morvane::test
