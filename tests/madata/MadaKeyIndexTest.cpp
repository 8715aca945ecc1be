#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/RunTimeError.h"
#include "madata/MadaKeyIndex.h"
#include "madata/MadaRewrite.h"
#include "madata/MadaStore.h"
#include "tests/madata/MadaFixtures.h"

namespace morvane::test {
namespace {

bool IsName(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The key rules written out as plainly as possible: every place tried, the line start looked
// up afresh each time.
std::size_t PlainFind(std::string_view sText, std::string_view sKey) {
    for (std::size_t nPos = 0; !sKey.empty() && nPos + sKey.size() <= sText.size(); ++nPos) {
        if (sText.substr(nPos, sKey.size()) != sKey) {
            continue;
        }
        std::size_t nBefore = nPos;
        while (nBefore > 0 && sText[nBefore - 1] == '$') {
            --nBefore;
        }
        const std::size_t nAfter = nPos + sKey.size();
        const std::size_t nLf = nPos == 0 ? std::string_view::npos : sText.rfind('\n', nPos - 1);
        const std::size_t nLine = nLf == std::string_view::npos ? 0 : nLf + 1;
        if ((nBefore == 0 || !IsName(sText[nBefore - 1])) &&
            (!IsName(sKey.back()) || nAfter >= sText.size() || !IsName(sText[nAfter])) &&
            sText.substr(nLine, nPos - nLine).find(';') == std::string_view::npos) {
            return nPos;
        }
    }
    return std::string_view::npos;
}

// The line from the key on replaced, its line end kept.
bool PlainReplace(std::string& sText, std::string_view sKey, std::string_view sNewLine) {
    const std::size_t nPos = PlainFind(sText, sKey);
    if (nPos == std::string::npos) {
        return false;
    }
    std::size_t nEnd = sText.find('\n', nPos);
    if (nEnd == std::string::npos) {
        nEnd = sText.size();
    } else if (nEnd > nPos && sText[nEnd - 1] == '\r') {
        --nEnd;
    }
    sText.replace(nPos, nEnd - nPos, sNewLine);
    return true;
}

// A line as read, or nullopt for the error of a line cut off.
template <typename Read> std::optional<std::string> LineOrError(Read read) {
    try {
        return read();
    } catch (const RunTimeError&) {
        return std::nullopt;
    }
}

// Names that are parts of each other, with indexes, fields and "#", some not starting with a
// name character.
const std::vector<std::string> kNames = {"A",    "AB",   "A_B", "B",      "AX",     "E1",    "A1",
                                         "A[1]", "A[2]", "A[]", "A[1].B", "A.B",    "AX.E1", "B#C",
                                         "#C",   "[1]",  "X.A", "1]",     "ET1_AX", "$A"};

class MachineDatGenerator {
public:
    explicit MachineDatGenerator(unsigned nSeed) : m_random(nSeed) {}

    // A text of up to 30 lines. kOneVariableALine: none holds a second assignment, in a value
    // or after the first one.
    enum class Shape { kOneVariableALine, kAny, kMutated };
    std::string Text(Shape shape) {
        std::string s;
        const int nLines = Pick(1, 30);
        for (int i = 0; i < nLines; ++i) {
            s += Line(shape == Shape::kOneVariableALine);
            if (i + 1 < nLines || Pick(0, 3) > 0) {
                s += Pick(0, 1) == 0 ? "\r\n" : "\n";
            }
        }
        for (int n = shape == Shape::kMutated ? Pick(1, 8) : 0; n > 0 && !s.empty(); --n) {
            Mutate(s);
        }
        return s;
    }

    // Keys of the value map's form and others: without "=", with text after it, with a blank,
    // and pieces of the text itself.
    std::vector<std::string> Keys(std::string_view sText) {
        std::vector<std::string> keys;
        for (const std::string& sName : kNames) {
            for (const char* sDollars : {"", "$", "$$"}) {
                keys.push_back(sDollars + sName + "=");
            }
            keys.push_back(sName);
            keys.push_back(sName + "=1");
            keys.push_back("INT $" + sName + "=");
        }
        for (int i = 0; i < 20 && !sText.empty(); ++i) {
            const auto nFrom =
                static_cast<std::size_t>(Pick(0, static_cast<int>(sText.size()) - 1));
            keys.emplace_back(sText.substr(nFrom, static_cast<std::size_t>(Pick(1, 8))));
        }
        return keys;
    }

    int Pick(int nMin, int nMax) {
        return std::uniform_int_distribution<int>(nMin, nMax)(m_random);
    }
    template <typename T> const T& Any(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Pick(0, static_cast<int>(items.size()) - 1))];
    }

private:
    std::string Line(bool bOneVariable) {
        static const std::vector<std::string> prefixes = {
            "", "", "  ", "\t", "INT ", "DECL T ", "X", "$", "$$", "_", "1", "DECL\tFRAME "};
        static const std::vector<std::string> longer = {"", "", "", "_X", "1", "[3]", ".B", "X"};
        static const std::vector<std::string> values = {"1",       "{X 1,Y 2}", "\"A;B\"", "",
                                                        "'B0101'", "1.5E2",     "A=B",     "E1=2"};
        const std::string sValue = values[static_cast<std::size_t>(
            Pick(0, static_cast<int>(values.size()) - (bOneVariable ? 3 : 1)))];
        const std::string sAssignment = Any(prefixes) + Any(kNames) + Any(longer) + "=" + sValue;
        switch (Pick(bOneVariable ? 3 : 0, 6)) {
        case 0:
            return sAssignment + " " + Any(prefixes) + Any(kNames) + "=2";
        case 1:
            return "";
        case 2:
            return ";" + Any(kNames) + "=1";
        case 3:
            return sAssignment + " ;was " + Any(kNames) + "=" + Any(values);
        default:
            return sAssignment;
        }
    }

    void Mutate(std::string& s) {
        static const std::string kChars = " \t;$=[].#\r\nAB1_";
        const auto nAt = static_cast<std::size_t>(Pick(0, static_cast<int>(s.size()) - 1));
        switch (Pick(0, 2)) {
        case 0:
            s.insert(nAt, 1, kChars[static_cast<std::size_t>(Pick(0, kChars.size() - 1))]);
            break;
        case 1:
            s.erase(nAt, 1);
            break;
        default:
            s.insert(nAt, s.substr(nAt, static_cast<std::size_t>(Pick(1, 12))));
            break;
        }
    }

    std::mt19937 m_random;
};

// Every key, of the value map's form or not, in texts with names inside comments, names inside
// longer names, tabs, LF-only and CR LF lines, last lines without line end, and those mutated.
TEST(MadaKeyIndexTest, FindsReadsAndRewritesTheLineThePlainSearchDoesForEveryKey) {
    MachineDatGenerator generator(15);
    for (int nText = 0; nText < 600; ++nText) {
        const std::string sText =
            generator.Text(nText % 2 == 1 ? MachineDatGenerator::Shape::kMutated
                                          : MachineDatGenerator::Shape::kAny);
        const MadaKeyIndex index(sText);
        for (const std::string& sKey : generator.Keys(sText)) {
            const std::size_t nPlain = PlainFind(sText, sKey);
            ASSERT_EQ(FindMadaKey(sText, sKey), nPlain) << sKey << " in\n" << sText;
            ASSERT_EQ(index.Find(sKey), nPlain) << sKey << " in\n" << sText;
            ASSERT_EQ(LineOrError([&] { return GetLineFromKey(index, sKey); }),
                      LineOrError([&] { return GetLineFromKey(sText, sKey); }))
                << sKey << " in\n"
                << sText;
            MadaRewrite rewrite(index);
            std::string sExpected = sText;
            ASSERT_EQ(rewrite.Replace(sKey, sKey + "9"), PlainReplace(sExpected, sKey, sKey + "9"))
                << sKey << " in\n"
                << sText;
            ASSERT_EQ(rewrite.Text(), sExpected) << sKey << " in\n" << sText;
        }
    }
}

// Many lines in one rewrite, the same line more than once among them (a name and the names
// inside it), as when each was replaced in the text rewritten so far. (Where a line held a
// second variable that an earlier replacement took away, see the next test.)
TEST(MadaKeyIndexTest, OneRewriteOfManyLinesEqualsReplacingThemOneAfterAnother) {
    MachineDatGenerator generator(17);
    for (int nText = 0; nText < 300; ++nText) {
        const std::string sText = generator.Text(MachineDatGenerator::Shape::kOneVariableALine);
        const MadaKeyIndex index(sText);
        MadaRewrite rewrite(index);
        std::string sExpected = sText;
        for (int n = generator.Pick(1, 10); n > 0; --n) {
            const std::string sKey =
                std::string(generator.Pick(0, 1) == 0 ? "$" : "") + generator.Any(kNames) + "=";
            const std::string sNewLine = sKey + std::to_string(n);
            ASSERT_EQ(rewrite.Replace(sKey, sNewLine), PlainReplace(sExpected, sKey, sNewLine))
                << sKey << " in\n"
                << sText;
            ASSERT_EQ(LineOrError([&] { return rewrite.Line(sKey); }),
                      LineOrError([&] { return GetLineFromKey(sExpected, sKey); }))
                << sKey;
        }
        ASSERT_EQ(rewrite.Text(), sExpected) << sText;
        // The replaced lines, put in place of their old text, give the same new text.
        std::string sRebuilt;
        std::size_t nFrom = 0;
        for (const MadaRewrite::Replaced& line : rewrite.ReplacedLines()) {
            ASSERT_EQ(sText.substr(line.nStart, line.sOld.size()), line.sOld);
            sRebuilt += sText.substr(nFrom, line.nStart - nFrom) + line.sNew;
            nFrom = line.nStart + line.sOld.size();
        }
        ASSERT_EQ(sRebuilt + sText.substr(nFrom), sExpected) << sText;
    }
}

// A key whose line as read was taken away by an earlier replacement of the same line is not
// written into some other line that reading never found for it.
TEST(MadaKeyIndexTest, KeyTakenAwayByAnEarlierReplacementIsNotRewrittenElsewhere) {
    const std::string sText = JoinLines({"$A=1 $B=2", "$B=3"});
    const MadaKeyIndex index(sText);
    MadaRewrite rewrite(index);
    ASSERT_TRUE(rewrite.Replace("$A=", "$A=5"));
    EXPECT_EQ(rewrite.Line("$B="), "");
    EXPECT_FALSE(rewrite.Replace("$B=", "$B=6"));
    EXPECT_EQ(rewrite.Text(), JoinLines({"$A=5", "$B=3"}));
}

TEST(MadaKeyIndexTest, LongLinesOfFalseMatchesStillFindTheLine) {
    std::string sText = "INT $A=0 ;";
    for (int i = 0; i < 2000; ++i) {
        sText += " $KEY=1 X$KEY=2";
    }
    sText += "\r\n";
    for (int i = 0; i < 2000; ++i) {
        sText += "X$KEY=3 ";
    }
    sText += "\r\n  $KEY=4 ;value\r\n";
    const MadaKeyIndex index(sText);
    EXPECT_EQ(GetLineFromKey(sText, "$KEY="), "$KEY=4 ;value");
    EXPECT_EQ(GetLineFromKey(index, "$KEY="), "$KEY=4 ;value");
    EXPECT_EQ(GetLineFromKey(index, "KEY="), "KEY=4 ;value");
}

// The index of the program's text follows every change of the text, also one that keeps its
// length and its place in memory.
TEST(MadaKeyIndexTest, IndexOfTheMachineDataFollowsTheText) {
    ResetMadaGlobals();
    g_sMachineDat = JoinLines({"$A=1", "$B=2"});
    EXPECT_EQ(GetLineFromKey(MachineDatIndex(), "$B="), "$B=2");
    std::copy_n("$B=3\r\n$A=4", 10, g_sMachineDat.begin());
    EXPECT_EQ(GetLineFromKey(MachineDatIndex(), "$B="), "$B=3");
    EXPECT_EQ(GetLineFromKey(MachineDatIndex(), "$A="), "$A=4");
    g_sMachineDat.clear();
    EXPECT_EQ(GetLineFromKey(MachineDatIndex(), "$A="), "");
}

} // namespace
} // namespace morvane::test
