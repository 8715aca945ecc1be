/*
 * Tests the text helpers in common/TextFunctions: trimming, joining paragraphs, upper and lower
 * case by code page, Like patterns, reading numbers with Val and IsNumeric, writing them with
 * FormatNumber and NumberToText, and InStr and Replace. Each table test runs every case and
 * reports the failing input in its message.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "common/TextFunctions.h"

using namespace morvane;

// Trim strips spaces only, so tabs at the ends survive and a string of spaces becomes empty.
TEST(TextFunctions, TrimRemovesBlanksOnly) {
    EXPECT_EQ(Trim("  ab c  "), "ab c");
    EXPECT_EQ(Trim("\tab\t"), "\tab\t");
    EXPECT_EQ(Trim("   "), "");
}

// TrimBlanksAndTabs strips both kinds at the ends but keeps a tab between words.
TEST(TextFunctions, TrimBlanksAndTabsKeepsInnerTabs) {
    EXPECT_EQ(TrimBlanksAndTabs(" \t ab\tc \t"), "ab\tc");
    EXPECT_EQ(TrimBlanksAndTabs(" \t "), "");
}

// The parts are joined by two CR LF pairs, so two empty parts give just the separator.
TEST(TextFunctions, ParagraphsStandAnEmptyLineApart) {
    EXPECT_EQ(Paragraphs("a", "b c"), "a\r\n\r\nb c");
    EXPECT_EQ(Paragraphs("", ""), "\r\n\r\n");
}

TEST(TextFunctions, UpperCaseFollowsTheCodePage) {
    EXPECT_EQ(UCase("abc$_1"), "ABC$_1");
    EXPECT_EQ(UCase("\xE4\xF6\xFC\xF7\xFF\x9A"), "\xC4\xD6\xDC\xF7\x9F\x8A");
    EXPECT_EQ(UCase("\xDF"), "\xDF") << "sharp s has no single upper-case byte";
    EXPECT_EQ(LCase("\xC4Z"), "\xE4z");
    EXPECT_TRUE(EqualsNoCase("$Ex_Kin", "$EX_KIN"));
}

// In a pattern, * matches any run including none, ? one character and # one digit, and the whole
// text must match: "57 X" fails "* 57 *" because nothing stands before the required space.
TEST(TextFunctions, LikeMatchesStarDigitAndAnyChar) {
    struct Case {
        const char* s;
        const char* pattern;
        bool match;
    } cases[] = {
        {"\"#BN7 57 X\"", "*BN#* 57 *", true},
        {"\"#LINEAR 57 X\"", "*BN#* 57 *", false},
        {"\"#LINEAR 57 X\"", "* 57 *", true},
        {"57 X", "* 57 *", false},
        {"ABC", "A?C", true},
        {"AC", "A?C", false},
        {"A1", "A#", true},
        {"AX", "A#", false},
        {"", "*", true},
        {"X 86L Y", "*BN* 86L *", false},
        {"BN X 86L Y", "*BN* 86L *", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Like(c.s, c.pattern), c.match) << c.s << " ~ " << c.pattern;
    }
}

// Val reads as far as a number goes: inner spaces are skipped (" 1 2 3" is 123), D also marks an
// exponent ("1D2" is 100), &H starts hexadecimal, a comma ends the number ("3,5" is 3), an
// exponent without digits is dropped ("2e" is 2), and text without a number gives 0.
TEST(TextFunctions, ValReadsTheLeadingNumber) {
    struct Case {
        const char* s;
        double v;
    } cases[] = {{"12abc", 12}, {" 1 2 3", 123}, {"-4.5", -4.5}, {"1.5E3", 1500},
                 {"2e", 2},     {"abc", 0},      {"", 0},        {"&H1F", 31},
                 {".5", 0.5},   {"+7", 7},       {"3,5", 3},     {"1D2", 100}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Val(c.s), c.v) << c.s;
    }
}

// Out of range values become signed infinity and too small ones 0. The mantissa counts towards the
// range, so "0.00001E309" is 1e304 while "0.1e400" overflows, and a zero mantissa stays 0 whatever
// its exponent.
TEST(TextFunctions, ValOfANumberBeyondADoubleIsNeverZero) {
    const double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string s;
        double v;
    } cases[] = {{"1E400", kInf},
                 {"-1E400", -kInf},
                 {"+1D309", kInf},
                 {"1" + std::string(400, '0'), kInf},
                 {"-1" + std::string(400, '0') + ".5", -kInf},
                 {"0.00001E309", 1e304},
                 {"1E-400", 0},
                 {"-0." + std::string(400, '0') + "1", 0},
                 {"0.0E99999999999999999999", 0},
                 {"0.1e400", kInf},
                 {"-0.5e999", -kInf},
                 {"1e-400", 0},
                 {"2.5e3", 2500},
                 {"&HFFFFFFFFFFFFFFFFFFFF", kInf}};
    for (const Case& c : cases) {
        EXPECT_EQ(Val(c.s), c.v) << c.s;
    }
}

// One number with optional surrounding spaces, sign, exponent and a point at either end passes. A
// bare sign or point, an exponent without digits, a comma or quotes make the text fail.
TEST(TextFunctions, IsNumericAcceptsOneWholeNumber) {
    for (const char* s : {"1", " -1.5 ", "+3", "1E5", ".5", "5.", "&H10"}) {
        EXPECT_TRUE(IsNumeric(s)) << s;
    }
    for (const char* s : {"", " ", "1a", "1.2.3", "-", ".", "E5", "1,5", "\"1\""}) {
        EXPECT_FALSE(IsNumeric(s)) << s;
    }
}

// A 0 forces a digit where # only shows one if needed, so 0 with all # gives "". Halves round away
// from zero (-2.5 gives -3), 1.005 gives 1.01 although its nearest double lies just below, and
// -0.00001 shows as 0.0 without a sign.
TEST(TextFunctions, NumberFormatsUseAPointAndRoundHalvesAway) {
    struct Case {
        double d;
        const char* format;
        const char* text;
    } cases[] = {
        {1, "##########0.0###", "1.0"},
        {1.23456, "##########0.0###", "1.2346"},
        {-0.5, "##########0.0###", "-0.5"},
        {0.125, "##########0.0#", "0.13"},
        {1.005, "##########0.0#", "1.01"},
        {2.5, "###########", "3"},
        {-2.5, "###########", "-3"},
        {0, "###########", ""},
        {0, "##########0.0###", "0.0"},
        {-0.00001, "##########0.0###", "0.0"},
        {123456.7, "##########0.0#", "123456.7"},
        {9.99996, "##########0.0###", "10.0"},
        {1e12, "###########", "1000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumber(c.d, c.format), c.text) << c.d << " " << c.format;
    }
}

// Up to 15 significant digits are written (1/3 gives fifteen threes). 1e20 and 0.00001 switch to
// exponent form with a sign and two digits, while 0.0001 stays plain.
TEST(TextFunctions, NumberToTextIsShortAndExact) {
    struct Case {
        double d;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},    {100, "100"},       {-2.5, "-2.5"},     {1.0 / 3, "0.333333333333333"},
        {1e20, "1E+20"}, {0.0001, "0.0001"}, {0.00001, "1E-05"}, {0, "0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(NumberToText(c.d), c.text) << c.d;
    }
}

// Positions count from 1, 0 means not found, and the optional start is also 1-based: from 4 the
// second "c" is found at 6.
TEST(TextFunctions, InStrAndReplace) {
    EXPECT_EQ(InStr("abcabc", "c"), 3u);
    EXPECT_EQ(InStr("abcabc", "c", 4), 6u);
    EXPECT_EQ(InStr("abc", "x"), 0u);
    EXPECT_EQ(Replace("a  b  c", "  ", " "), "a b c");
    EXPECT_EQ(Replace("1,5", ",", "."), "1.5");
}
