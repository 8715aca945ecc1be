// Language tables of any content: a key the table defines first reads its text, and a key it
// defines after whatever came before reads its text too, unless the table had it earlier.
#include <string>

#include "common/TextFunctions.h"
#include "config/LanguageText.h"
#include "fuzz/FuzzSupport.h"

using namespace morvane;
using namespace morvane::fuzz;

void morvane::fuzz::SetUpHarness() {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string sInput(reinterpret_cast<const char*>(pData), nSize);
    WriteScratchFile("texts/ConfExtAxis.fz.txt",
                     "FuzzFirst = first \\n line\n" + sInput + "\nFuzzLast=last\\\\\n");
    LoadLanguageTexts(ScratchFolder() + "texts/", "fz");
    Require(T("FuzzFirst") == "first \r\n line", "a key defined first reads its text",
            T("FuzzFirst"));
    if (UCase(sInput).find("FUZZLAST") == std::string::npos) {
        Require(T("fuzzlast") == "last\\", "a key defined last reads its text", T("fuzzlast"));
    }
    return 0;
}
