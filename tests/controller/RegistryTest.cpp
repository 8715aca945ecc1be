/*
 * Tests ReadRegistryValue against exported hive files written into a temporary folder that is set
 * as the registry folder. The tests cover which value types fill the variant, which are found but
 * leave it unchanged, how continued lines end, that UTF-16 and BOM-prefixed exports are read, and
 * which files or entries count as not found. Each check writes the whole file anew through Read
 * and looks up ActUserMode under one fixed key.
 */
#include <gtest/gtest.h>

#include "controller/Registry.h"
#include "tests/support/TestSupport.h"

namespace morvane::test {
namespace {

constexpr const char* kKey = "SOFTWARE\\TOVO Zirodir GmbH\\TOVO VSK\\OCX Control's\\UserMode";

class Registry : public ::testing::Test {
protected:
    // Each test points the registry folder at its own temporary folder, and TearDown clears it for
    // the tests that follow.
    void SetUp() override { SetRegistryFolder(dir.Path().string()); }
    void TearDown() override { SetRegistryFolder(""); }
    // Reads ActUserMode from a hive file with these bytes.
    bool Read(const std::string& sFile, RegistryValue& v) {
        dir.Write("HKEY_CURRENT_USER.reg", sFile);
        // The file name matches the hive argument, HKEY_CURRENT_USER.reg.
        return ReadRegistryValue(RegistryHive::HKEY_CURRENT_USER, kKey, "ActUserMode", v);
    }
    TempDir dir;
};

const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
const std::string kSection =
    "[HKEY_CURRENT_USER\\SOFTWARE\\TOVO Zirodir GmbH\\TOVO VSK\\OCX Control's\\UserMode]\r\n";

TEST_F(Registry, ReadsTextAndDwordValues) {
    struct Case {
        const char* sLine;
        RegistryValue expected;
    };
    const Case cases[] = {
        {"\"ActUserMode\"=dword:00000014", std::uint32_t{20}},
        {"\"actusermode\"=dword:FFFFFFFF", std::uint32_t{0xFFFFFFFF}},
        {"\"ActUserMode\"=\"20\"", std::string("20")},
        {"\"ActUserMode\"=\"a\\\\b \\\"q\\\"\"", std::string("a\\b \"q\"")},
        {"\"ActUserMode\" = \"x\" ", std::string("x")},
    };
    for (const Case& c : cases) {
        RegistryValue v;
        EXPECT_TRUE(Read(kHeader + kSection + c.sLine + "\r\n", v)) << c.sLine;
        EXPECT_EQ(v, c.expected) << c.sLine;
    }
}

TEST_F(Registry, OtherTypesAreFoundButLeaveTheValueUnchanged) {
    // The first value continues onto a second line after a backslash. Both lines are found, so the
    // result is true, but v keeps its earlier content.
    for (const char* sLine :
         {"\"ActUserMode\"=hex:14,00,\\\r\n  00,00", "\"ActUserMode\"=hex(2):32,00,30,00,00,00"}) {
        RegistryValue v = std::string("before");
        EXPECT_TRUE(Read(kHeader + kSection + sLine + "\r\n", v)) << sLine;
        EXPECT_EQ(v, RegistryValue(std::string("before")));
    }
}

TEST_F(Registry, ContinuedValuesEndWhereTheirLastLineEnds) {
    std::string sBlob = "\"Blob\"=hex:";
    // 20000 continuation lines check that a large continued value ends where its last line ends,
    // so the ActUserMode line after it is still found.
    for (int i = 0; i < 20000; ++i) {
        sBlob += "00,01, \\\r\n\t  ";
    }
    RegistryValue v;
    EXPECT_TRUE(Read(kHeader + kSection + sBlob + "02\r\n\"ActUserMode\"=dword:00000014\r\n", v));
    EXPECT_EQ(v, RegistryValue(std::uint32_t{20}));
    // The line after a trailing backslash belongs to the value, whatever it holds.
    EXPECT_FALSE(
        Read(kHeader + kSection + "\"Blob\"=hex:00,\\\r\n\"ActUserMode\"=dword:14\r\n", v));
}

TEST_F(Registry, MissingOrUnusableEntriesAreNotRead) {
    // Another name, another key, another hive, values that do not parse, a later "-" that deletes
    // the value, a "[-" that deletes the key, a file without the header, and an empty file.
    const std::string cases[] = {
        kHeader + kSection + "\"Other\"=dword:00000014\r\n",
        kHeader + "[HKEY_CURRENT_USER\\SOFTWARE\\Elsewhere]\r\n\"ActUserMode\"=dword:14\r\n",
        kHeader + "[HKEY_LOCAL_MACHINE\\" + kKey + "]\r\n\"ActUserMode\"=dword:14\r\n",
        kHeader + kSection + "\"ActUserMode\"=dword:nothex\r\n\"ActUserMode\"=garbage\r\n",
        kHeader + kSection + "\"ActUserMode\"=dword:14\r\n\"ActUserMode\"=-\r\n",
        kHeader + kSection + "\"ActUserMode\"=dword:14\r\n[-" + kSection.substr(1),
        "not a registry file\r\n" + kSection + "\"ActUserMode\"=dword:14\r\n",
        "",
    };
    for (const std::string& s : cases) {
        RegistryValue v;
        EXPECT_FALSE(Read(s, v)) << s;
    }
    // A missing file is also reported as not read.
    std::filesystem::remove(dir.Path() / "HKEY_CURRENT_USER.reg");
    RegistryValue v;
    EXPECT_FALSE(ReadRegistryValue(RegistryHive::HKEY_CURRENT_USER, kKey, "ActUserMode", v));
}

TEST_F(Registry, ReadsTheUtf16ExportsOfTheEditor) {
    const std::string sUtf8 =
        kHeader + "; comment\r\n" + kSection + "\"ActUserMode\"=\"gr\xC3\xBC\xC3\x9F\"\r\n";
    // FF FE starts a little-endian UTF-16 file.
    std::string sUtf16 = "\xFF\xFE";
    // Every character of this text is below U+0100, so UTF-16 is the Latin-1 byte and a zero.
    for (std::size_t i = 0; i < sUtf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(sUtf8[i]);
        unsigned char u = c;
        if (c == 0xC3) {
            // A two-byte UTF-8 sequence C3 xx becomes the code point 0xC0 + (xx - 0x80); for
            // example, C3 BC gives FC.
            u = static_cast<unsigned char>(0xC0 + (static_cast<unsigned char>(sUtf8[++i]) - 0x80));
        }
        sUtf16 += static_cast<char>(u);
        sUtf16 += '\0';
    }
    RegistryValue v;
    ASSERT_TRUE(Read(sUtf16, v));
    // The value comes back with one byte per character, not as UTF-8.
    EXPECT_EQ(v, RegistryValue(std::string("gr\xFC\xDF")));
    // EF BB BF starts a UTF-8 file. The value from this export is converted to the same one-byte
    // form.
    ASSERT_TRUE(Read("\xEF\xBB\xBF" + sUtf8, v));
    EXPECT_EQ(v, RegistryValue(std::string("gr\xFC\xDF")));
}

} // namespace
} // namespace morvane::test
