/*
 * Tests the INI reader. ReadIniValue looks up one key in a section of a given file, or of the file
 * named by g_sIniFile when the file argument is empty. ReadIniSection collects a numbered list
 * from a section. The fixture saves and restores the global g_sIniFile around each test and writes
 * sample files into a temporary folder. The value cases run against the same sample with CR LF and
 * with LF line ends. The list tests drive the test UI to see the error box and the exit call that
 * follow when a list has no entry 1.
 */
#include <gtest/gtest.h>

#include "common/CodePage.h"
#include "config/IniFile.h"
#include "config/LanguageText.h"
#include "tests/support/TestSupport.h"

using namespace morvane;
using namespace morvane::test;

namespace {

// Joins lines with the given line end.
std::string Lines(std::initializer_list<std::string> lines, const std::string& sEnd) {
    // Every line, the last one included, gets the line end, so the sample never ends without one.
    std::string s;
    for (const std::string& line : lines) {
        s += line + sEnd;
    }
    return s;
}

std::string SampleIni(const std::string& sEnd) {
    // Each line feeds one case in kValueCases: a key before any section, comments after ';',
    // padding, a duplicate key, mixed case, a second section whose name differs only in case, two
    // over-long values and a NUL inside a value.
    return Lines({"Orphan=before any section",
                  "; a comment line",
                  "[Values]",
                  "Plain=abc",
                  "Padded=  abc ; note",
                  "Leading=;only a comment",
                  "Empty=",
                  "Blanks=   ",
                  "Tabbed=\tvalue\t",
                  "  Spaced  =  v w  ",
                  "Quoted=\"x\"",
                  "MiXeD=case",
                  "Dup=first",
                  "Dup=second",
                  "Degree=90\xB0",
                  "Long=" + std::string(70, 'a') + "bcdefghijKLMN",
                  "LateSemicolon=" + std::string(79, 'z') + ";x",
                  "Ratio={N 1,D 2} ;gear",
                  std::string("BlankBeforeNul=ab \0cd", 21),
                  "[values]",
                  "Plain=other",
                  "OnlyInSecond=x",
                  "[ Other ]",
                  "Key=v",
                  "NoEqualsSign"},
                 sEnd);
}

// One lookup: the section and key passed to ReadIniValue and the expected result. An empty
// expectation covers both an empty value and a key or section that is absent, since the reader
// returns "" for both.
struct ValueCase {
    const char* sSection;
    const char* sKey;
    std::string sExpected;
};

// In "Long", the value holds 83 characters (70 'a' plus 13) and reads back as its first 79. In
// "LateSemicolon", the ';' is the 80th character, so the 79 kept characters hold no comment.
// "BlankBeforeNul" is 21 bytes; its value ends at the NUL and loses the blank before it, leaving
// "ab".
const ValueCase kValueCases[] = {
    {"Values", "Plain", "abc"},
    {"Values", "Padded", "abc"},
    {"Values", "Leading", ""},
    {"Values", "Empty", ""},
    {"Values", "Blanks", ""},
    {"Values", "Tabbed", "value"},
    {"Values", "Spaced", "v w"},
    {"Values", "Quoted", "\"x\""},
    {"VALUES", "mixed", "case"},
    {"values", "PLAIN", "abc"},
    {"Values", "Dup", "first"},
    {"Values", "Degree", "90\xB0"},
    {"Values", "Long", std::string(70, 'a') + "bcdefghij"},
    {"Values", "LateSemicolon", std::string(79, 'z')},
    {"Values", "Ratio", "{N 1,D 2}"},
    {"Values", "BlankBeforeNul", "ab"},
    {"Values", "OnlyInSecond", ""}, // only the first matching section counts
    {"Other", "Key", "v"},
    {"Other", "NoEqualsSign", ""},
    {"Values", "Orphan", ""},
    {"Values", "Missing", ""},
    {"Missing", "Plain", ""},
};

// SetUp saves g_sIniFile and TearDown restores it before the base teardown runs, so a test that
// points the global at a temporary file leaves later tests unaffected.
class IniFileTest : public UiTest {
protected:
    void SetUp() override { m_sSavedIni = g_sIniFile; }
    void TearDown() override {
        g_sIniFile = m_sSavedIni;
        UiTest::TearDown();
    }
    std::string Write(const std::string& sName, const std::string& sBytes) {
        // Returns the written file's path in the string form the reader takes.
        return FromPath(dir.Write(sName, sBytes));
    }
    TempDir dir;

private:
    std::string m_sSavedIni;
};

} // namespace

TEST_F(IniFileTest, ValuesFollowTheMatchingRulesWithEitherLineEnd) {
    // The two runs use different file names, so the CR LF and LF files exist side by side.
    for (const std::string sEnd : {"\r\n", "\n"}) {
        const std::string sFile = Write(sEnd == "\n" ? "lf.ini" : "crlf.ini", SampleIni(sEnd));
        for (const ValueCase& c : kValueCases) {
            EXPECT_EQ(ReadIniValue(c.sSection, c.sKey, sFile), c.sExpected)
                << "[" << c.sSection << "] " << c.sKey << (sEnd == "\n" ? " (LF)" : " (CR LF)");
        }
    }
}

TEST_F(IniFileTest, AnEmptyFileArgumentReadsTheMainIni) {
    // The file says "[FILES]" and the lookup asks for "Files", so section names match without
    // regard to case. The default argument and an explicit "" both read g_sIniFile.
    g_sIniFile = Write("Morvan.ini", "[FILES]\r\nLogFile=/var/log/m.log\r\n");
    EXPECT_EQ(ReadIniValue("Files", "LogFile"), "/var/log/m.log");
    EXPECT_EQ(ReadIniValue("Files", "LogFile", ""), "/var/log/m.log");
}

TEST_F(IniFileTest, AMissingOrVanishedFileReadsEmpty) {
    const std::string sFile = Write("gone.ini", "[A]\nKey=1\n");
    // This first successful read shows that the "" after the removal comes from the file being
    // gone and not from a bad path, and that a value read earlier is not handed back.
    EXPECT_EQ(ReadIniValue("A", "Key", sFile), "1");
    std::filesystem::remove(ToPath(sFile));
    EXPECT_EQ(ReadIniValue("A", "Key", sFile), "");
    EXPECT_EQ(ReadIniValue("A", "Key", FromPath(dir.Path() / "never.ini")), "");
}

TEST_F(IniFileTest, AChangedFileIsReadAgainEvenWithItsSizeAndTimeUnchanged) {
    const std::string sFile = Write("edit.ini", "[A]\nKey=1\n");
    EXPECT_EQ(ReadIniValue("A", "Key", sFile), "1");
    // "1" and "2" have the same length and the write time is set back, so size and time both match
    // the first read. The reader must still return the new content. The third write changes the
    // size as well.
    const auto stamp = std::filesystem::last_write_time(ToPath(sFile));
    Write("edit.ini", "[A]\nKey=2\n");
    std::filesystem::last_write_time(ToPath(sFile), stamp);
    EXPECT_EQ(ReadIniValue("A", "Key", sFile), "2");
    Write("edit.ini", "[A]\nKey=three\n");
    EXPECT_EQ(ReadIniValue("A", "Key", sFile), "three");
}

TEST(CutAtNul, EndsTheTextAtTheFirstNul) {
    // The result ends just before the first NUL: "ab\0cd" gives "ab", a leading NUL gives "", and
    // a text without any NUL is returned whole.
    EXPECT_EQ(CutAtNul(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(CutAtNul("abc"), "abc");
    EXPECT_EQ(CutAtNul(std::string("\0x", 2)), "");
}

TEST_F(IniFileTest, ListsEndAtTheFirstEmptyKey) {
    const std::string sFile = Write("lists.ini", "[Gap]\r\n1=$NUM_AX\r\n2= $ex_ax_num ;lower\r\n"
                                                 "4=after the gap\r\n"
                                                 "[Comment]\r\n1=first\r\n2=;only a comment\r\n"
                                                 "3=never read\r\n");
    // Keys 1, 2 and 4 exist but 3 does not, so the list stops after two entries. "gap" still finds
    // "[Gap]". Values are trimmed and their comments dropped, as with ReadIniValue.
    const KeyedCollection gap = ReadIniSection("gap", sFile);
    ASSERT_EQ(gap.Count(), 2);
    EXPECT_EQ(gap.Item(1), "$NUM_AX");
    EXPECT_EQ(gap.Item(2), "$ex_ax_num");
    EXPECT_EQ(gap.KeyAt(1), "") << "entries are stored without keys";
    // Entry 2 holds only a comment, so its value is empty and the list ends after entry 1; entry 3
    // is never reached.
    EXPECT_EQ(ReadIniSection("Comment", sFile).Count(), 1);
}

TEST_F(IniFileTest, ALongListIsReadWholeInKeyOrderFromItsFirstSection) {
    std::string sIni = "[List]\r\n";
    // The keys are written from 40000 down to 1. Item(n) still returns key n's value, so the list
    // is ordered by key number and not by file position.
    for (int i = 40000; i >= 1; --i) {
        sIni += std::to_string(i) + "=v" + std::to_string(i) + "\r\n";
    }
    // The repeated key 1 and the second "[LIST]" section must both be ignored: the count stays
    // 40000 and Item(1) keeps the first value.
    sIni += "1=repeated key\r\n[LIST]\r\n40001=repeated section\r\n";
    const KeyedCollection list = ReadIniSection("list", Write("long.ini", sIni));
    ASSERT_EQ(list.Count(), 40000);
    EXPECT_EQ(list.Item(1), "v1");
    EXPECT_EQ(list.Item(40000), "v40000");
}

TEST_F(IniFileTest, AListWithoutEntryOneShowsTheSectionAndEndsTheProgram) {
    // MainData has an empty entry 1, and NoSuchSection does not exist. Both must show the
    // NoParameterInSection text, two spaces and the bracketed section name, with an error icon and
    // an OK button, and then throw ProgramEnded.
    g_sIniFile = Write("Morvan.ini", "[MainData]\r\n1=\r\n2=$NUM_AX\r\n");
    for (const char* sSection : {"MainData", "NoSuchSection"}) {
        // Queues the reply for the message box that the failing read shows.
        ui.Answer(MsgAnswer::OK);
        EXPECT_THROW(ReadIniSection(sSection), ProgramEnded);
        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_FALSE(T("NoParameterInSection").empty());
        EXPECT_EQ(ui.boxes.back().sText,
                  T("NoParameterInSection") + "  [" + std::string(sSection) + "]");
        EXPECT_EQ(ui.boxes.back().icon, MsgIcon::Error);
        EXPECT_EQ(ui.boxes.back().buttons, MsgButtons::OK);
    }
    // Each failure adds one entry to exitCalls, both false, which the message ties to no exit
    // question being asked.
    EXPECT_EQ(ui.exitCalls, (std::vector<bool>{false, false})) << "no exit question";
}

TEST_F(IniFileTest, AListWithoutEntryOneIsEmptyWhenTheExitReturns) {
    // When the exit hook returns instead of ending the program, ReadIniSection gives an empty
    // collection after exactly one exit call.
    ui.SetExitReturns(true);
    ui.Answer(MsgAnswer::OK);
    EXPECT_TRUE(ReadIniSection("Missing", Write("a.ini", "[Other]\n1=x\n")).Empty());
    EXPECT_EQ(ui.exitCalls.size(), 1u);
}
