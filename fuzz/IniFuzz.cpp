// The INI reader on any file: values and numbered lists. A value is trimmed, at most 79
// characters, without ";" or NUL; a list holds exactly the values of its keys 1, 2, ... up to
// the first empty one, and a list without key 1 ends the program after its box.
#include <string>
#include <vector>

#include "common/TextFunctions.h"
#include "config/IniFile.h"
#include "config/LanguageText.h"
#include "fuzz/FuzzSupport.h"

using namespace morvane;
using namespace morvane::fuzz;

namespace {

// The names in brackets at the starts of lines, as far as a few go, and names the program asks.
std::vector<std::string> SectionsToAsk(std::string_view sText) {
    std::vector<std::string> sections = {"FILES", "MainData", "ExtAxesVar", "SF_COMMENTS"};
    for (std::size_t nOpen = sText.find('[');
         nOpen != std::string_view::npos && sections.size() < 8;
         nOpen = sText.find('[', nOpen + 1)) {
        const std::size_t nClose = sText.find_first_of("]\n", nOpen);
        if (nClose != std::string_view::npos && sText[nClose] == ']') {
            sections.emplace_back(TrimBlanksAndTabs(sText.substr(nOpen + 1, nClose - nOpen - 1)));
        }
    }
    return sections;
}

void CheckValue(const std::string& sValue) {
    Require(sValue.size() <= 79, "a value has at most 79 characters", sValue);
    Require(sValue.find_first_of(std::string(";\0", 2)) == std::string::npos,
            "a value holds no \";\" and no NUL", sValue);
    Require(sValue == Trim(sValue), "a value is trimmed", sValue);
}

} // namespace

void morvane::fuzz::SetUpHarness() {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string sText(reinterpret_cast<const char*>(pData), nSize);
    const std::string sPath = WriteScratchFile("Fuzz.ini", sText);
    DefaultUi ui;
    for (const std::string& sSection : SectionsToAsk(sText)) {
        for (const char* sKey : {"1", "2", "LogFile", "PI1069", "CommentLine"}) {
            CheckValue(ReadIniValue(sSection, sKey, sPath));
        }
        KeyedCollection list;
        const std::size_t nBoxes = ui.boxes.size();
        const bool bListed = RunUntilProgramEnds([&] { list = ReadIniSection(sSection, sPath); });
        if (!bListed) {
            Require(ReadIniValue(sSection, "1", sPath).empty(),
                    "only a list without key 1 ends the program", sSection);
            Require(ui.boxes.size() == nBoxes + 1 &&
                        ui.boxes.back().sText == T("NoParameterInSection") + "  [" + sSection + "]",
                    "the end of the program is announced with the section's name", sSection);
            continue;
        }
        int i = 0;
        for (const auto& entry : list) {
            CheckValue(entry.sItem);
            ++i;
            Require(!entry.sItem.empty() &&
                        entry.sItem == ReadIniValue(sSection, std::to_string(i), sPath),
                    "a list entry is the value of its key", sSection + " " + std::to_string(i));
        }
        Require(ReadIniValue(sSection, std::to_string(i + 1), sPath).empty(),
                "a list ends at the first empty key", sSection);
    }
    return 0;
}
