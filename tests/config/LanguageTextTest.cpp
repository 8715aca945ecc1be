/*
 * Tests the language tables. LoadLanguageTexts reads files named module.language.txt from a
 * folder. T looks up a key in the ConfExtAxis table, and GetLanguageText looks it up in a named
 * module's table. ChooseLanguage picks a language from an option, then from environment variables,
 * then falls back to English. The tables and the environment are process-wide, so each fixture
 * restores them after every test.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

#include "config/LanguageText.h"
#include "tests/support/TestSupport.h"

using namespace morvane;
using namespace morvane::test;

namespace {

// Loads tables from a temporary folder and puts the shipped English texts back afterwards.
class LanguageTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table starts with a UTF-8 byte-order mark, mixes CR LF and LF, and holds a '#' line
        // and a line without '='; the loader must define no key for either. The expected values
        // show that an escaped n becomes CR LF, a doubled backslash becomes one backslash, and an
        // escaped t stays as written.
        dir.Write("ConfExtAxis.xx.txt", "\xEF\xBB\xBF# comment=not a text\r\n"
                                        "Hello=Hello world\r\n"
                                        "Break=Line one\\nLine two\n"
                                        "Path=C:\\\\Mada\\\\ and \\t stays\n"
                                        "Umlaut=Gr\xC3\xBC\xC3\x9F"
                                        "e \xE2\x82\xAC 90\xC2\xB0 \xE4\xB8\xAD\n"
                                        "  Padded  =  text  \n"
                                        "Equation=a=b\n"
                                        "no equals sign\n");
        dir.Write("Other.xx.txt", "Hello=from the other module\n");
        // The folder is given with a trailing slash here; the fallback test shows it also works
        // without one.
        LoadLanguageTexts(dir.Path().string() + "/", "xx");
    }
    void TearDown() override {
        // Puts back the shipped English texts, because other tests expect T to return English.
        LoadLanguageTexts((SourceDir() / "data" / "texts").string() + "/", "en");
    }
    TempDir dir;
};

} // namespace

TEST_F(LanguageTextTest, TextsAreLookedUpByKeyAndConverted) {
    const std::pair<const char*, std::string> cases[] = {
        {"Hello", "Hello world"},
        {"hello", "Hello world"},
        {"Break", "Line one\r\nLine two"},
        {"Path", "C:\\Mada\\ and \\t stays"},
        {"Umlaut", "Gr\xFC\xDF"
                   "e \x80 90\xB0 ?"},
        {"Padded", "text"},
        {"Equation", "a=b"},
        {"# comment", ""},
        {"no equals sign", ""},
        {"Unknown", ""},
        {"", ""},
    };
    // T and GetLanguageText(…, "ConfExtAxis") must agree on every case. Keys match without regard
    // to case, key and text are trimmed, and only the first '=' splits, so "Equation" keeps "a=b".
    for (const auto& [sKey, sExpected] : cases) {
        EXPECT_EQ(T(sKey), sExpected) << sKey;
        EXPECT_EQ(GetLanguageText(sKey, "ConfExtAxis"), sExpected) << sKey;
    }
}

TEST_F(LanguageTextTest, OtherModulesReadTheirOwnTable) {
    // Each module has its own table, so "Hello" differs from the ConfExtAxis text, and a module
    // without a file gives "".
    EXPECT_EQ(GetLanguageText("Hello", "Other"), "from the other module");
    EXPECT_EQ(GetLanguageText("Hello", "Missing"), "");
}

TEST_F(LanguageTextTest, ALanguageWithoutTableFallsBackToEnglish) {
    // No "zz" table exists, so the loader reports falling back to "en". The temporary folder has
    // no English table yet, so T then gives "".
    EXPECT_EQ(LoadLanguageTexts(dir.Path().string(), "zz"), "en");
    EXPECT_EQ(T("Hello"), "") << "no English table either";
    // "XX" is lower-cased to "xx" and loads the table written in SetUp.
    EXPECT_EQ(LoadLanguageTexts(dir.Path().string(), "XX"), "xx");
    EXPECT_EQ(T("Hello"), "Hello world") << "folder without trailing slash, language in capitals";
    dir.Write("ConfExtAxis.en.txt", "Hello=Hello in English\n");
    // Once an English table exists in the folder, the fallback loads it.
    EXPECT_EQ(LoadLanguageTexts(dir.Path().string(), "zz"), "en");
    EXPECT_EQ(T("Hello"), "Hello in English");
}

namespace {

// Sets the language variables for one test and restores them afterwards.
class LanguageChoiceTest : public ::testing::Test {
protected:
    // The index of each name matches its slot in m_saved. The precedence test sets them from last
    // to first.
    static constexpr const char* kNames[] = {"MORVANE_LANG", "LC_ALL", "LC_MESSAGES", "LANG"};
    void SetUp() override {
        for (const char* sName : kNames) {
            const char* p = std::getenv(sName);
            // nullopt records that a variable was unset, so TearDown unsets it again instead of
            // setting it to an empty value.
            m_saved.push_back(p ? std::optional<std::string>(p) : std::nullopt);
            ::unsetenv(sName);
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (m_saved[i]) {
                ::setenv(kNames[i], m_saved[i]->c_str(), 1);
            } else {
                ::unsetenv(kNames[i]);
            }
        }
    }

private:
    std::vector<std::optional<std::string>> m_saved;
};

} // namespace

TEST_F(LanguageChoiceTest, OptionThenVariableThenLocaleThenEnglish) {
    // With all four variables cleared in SetUp, the result is the English fallback.
    EXPECT_EQ(ChooseLanguage(""), "en");
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    // LANG=fr_FR.UTF-8 yields "fr", the part before '_'.
    EXPECT_EQ(ChooseLanguage(""), "fr");
    const std::string sShipped = (SourceDir() / "data" / "texts").string();
    // There is no French table in the shipped folder, so loading falls back to "en" and T returns
    // English text.
    EXPECT_EQ(LoadLanguageTexts(sShipped, ChooseLanguage("")), "en") << "no French table";
    EXPECT_EQ(T("Continue"), "Continue");
    ::setenv("LC_MESSAGES", "C", 1);
    // LC_MESSAGES=C outranks LANG and gives "en".
    EXPECT_EQ(ChooseLanguage(""), "en") << "the first locale variable set decides";
    ::setenv("LC_ALL", "de_AT.UTF-8@euro", 1);
    // LC_ALL outranks LC_MESSAGES; "de_AT.UTF-8@euro" yields "de".
    EXPECT_EQ(ChooseLanguage(""), "de");
    ::setenv("MORVANE_LANG", "EN", 1);
    // MORVANE_LANG outranks the locale variables, and "EN" is lower-cased. A non-empty option
    // outranks everything.
    EXPECT_EQ(ChooseLanguage(""), "en");
    EXPECT_EQ(ChooseLanguage("de"), "de");
}
