#include "config/IniFile.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "common/CodePage.h"
#include "common/FileIo.h"
#include "common/TextFunctions.h"
#include "common/UiPort.h"
#include "config/LanguageText.h"

namespace morvane {

std::string g_sIniFile;

namespace {

// The read buffer of the profile reader holds 80 characters with the terminating zero.
constexpr std::size_t kMaxValueLength = 79;

// The first occurrence wins for sections and for keys within a section; both are found by
// their upper-cased names, so a long list section is read in time linear in its length.
struct IniSection {
    std::unordered_map<std::string, std::string> values; // upper-cased key -> raw value
};

struct ParsedIni {
    std::uintmax_t nSize = 0;
    std::filesystem::file_time_type modified;
    std::string sBytes;
    std::unordered_map<std::string, IniSection> sections; // upper-cased name -> section
};

std::unordered_map<std::string, IniSection> ParseIni(std::string_view sText) {
    std::unordered_map<std::string, IniSection> sections;
    // A repeated section's keys go nowhere: only its first occurrence is ever looked up.
    IniSection* pCurrent = nullptr;
    std::size_t from = 0;
    while (from < sText.size()) {
        std::size_t end = sText.find('\n', from);
        if (end == std::string_view::npos) {
            end = sText.size();
        }
        std::string_view line = sText.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = TrimBlanksAndTabs(line);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close != std::string_view::npos) {
                const auto [it, bNew] =
                    sections.try_emplace(UCase(TrimBlanksAndTabs(line.substr(1, close - 1))));
                pCurrent = bNew ? &it->second : nullptr;
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || !pCurrent) {
            continue;
        }
        pCurrent->values.try_emplace(UCase(TrimBlanksAndTabs(line.substr(0, eq))),
                                     TrimBlanksAndTabs(line.substr(eq + 1)));
    }
    return sections;
}

// A file changed within this span may have kept its time stamp (coarse file-system clocks),
// so its bytes are compared before the cached parse is trusted.
constexpr auto kRacyWindow = std::chrono::seconds(2);

// The parsed file, read again when it changed; nullptr when it cannot be read.
const ParsedIni* GetParsedIni(const std::string& sFile) {
    static std::map<std::string, ParsedIni> cache;
    const std::filesystem::path path = ToPath(sFile);
    std::error_code ec;
    const std::uintmax_t nSize = std::filesystem::file_size(path, ec);
    const std::filesystem::file_time_type modified =
        ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, ec);
    if (ec) {
        cache.erase(sFile);
        return nullptr;
    }
    auto it = cache.find(sFile);
    if (it != cache.end() && it->second.nSize == nSize && it->second.modified == modified &&
        std::filesystem::file_time_type::clock::now() - modified > kRacyWindow) {
        return &it->second;
    }
    std::string sBytes;
    if (!ReadWholeFile(sFile, sBytes)) {
        cache.erase(sFile);
        return nullptr;
    }
    if (it != cache.end() && it->second.sBytes == sBytes) {
        it->second.nSize = nSize;
        it->second.modified = modified;
        return &it->second;
    }
    ParsedIni& parsed = cache[sFile];
    parsed.nSize = nSize;
    parsed.modified = modified;
    parsed.sections = ParseIni(sBytes);
    parsed.sBytes = std::move(sBytes);
    return &parsed;
}

const IniSection* FindSection(const ParsedIni* pIni, std::string_view sSection) {
    if (!pIni) {
        return nullptr;
    }
    const auto it = pIni->sections.find(UCase(sSection));
    return it == pIni->sections.end() ? nullptr : &it->second;
}

// The value of a key with the reader's rules (cut, trimmed, before any ";"), or "".
std::string SectionValue(const IniSection* pSection, std::string_view sKey) {
    if (!pSection) {
        return {};
    }
    const auto it = pSection->values.find(UCase(sKey));
    if (it == pSection->values.end() || it->second.empty()) {
        return {};
    }
    std::string sValue = it->second;
    if (sValue.size() > kMaxValueLength) {
        sValue.resize(kMaxValueLength);
    }
    // Cut at a NUL before trimming, so that no blank before the NUL stays.
    sValue = Trim(CutAtNul(sValue));
    const std::size_t semicolon = sValue.find(';');
    if (semicolon != std::string::npos) {
        sValue = Trim(std::string_view(sValue).substr(0, semicolon));
    }
    return sValue;
}

std::string IniPath(std::string_view sFile) {
    return std::string(sFile.empty() ? std::string_view(g_sIniFile) : sFile);
}

} // namespace

std::string ReadIniValue(std::string_view sSection, std::string_view sKey, std::string_view sFile) {
    return SectionValue(FindSection(GetParsedIni(IniPath(sFile)), sSection), sKey);
}

KeyedCollection ReadIniSection(std::string_view sSection, std::string_view sFile) {
    KeyedCollection list;
    // The file is looked at once for the whole list, not once per entry.
    const IniSection* pSection = FindSection(GetParsedIni(IniPath(sFile)), sSection);
    for (int i = 1;; ++i) {
        std::string sValue = SectionValue(pSection, std::to_string(i));
        if (sValue.empty()) {
            if (i == 1) {
                MsgBox(T("NoParameterInSection") + "  [" + std::string(sSection) + "]",
                       MsgButtons::OK, MsgIcon::Error);
                ExitProgram(false);
            }
            return list;
        }
        list.Add(std::move(sValue));
    }
}

std::string CutAtNul(std::string_view s) {
    return std::string(s.substr(0, s.find('\0')));
}

} // namespace morvane
