// The machine-data reader over the shipped INI lists, on any $MACHINE.DAT. Every value lies
// within its line, and the file read with LF line ends gives the values it gives with CR LF.
#include <map>
#include <string>

#include "common/TextFunctions.h"
#include "fuzz/FuzzSupport.h"
#include "madata/MadaReader.h"
#include "madata/MadaStore.h"

using namespace morvane;
using namespace morvane::fuzz;

namespace {

std::map<std::string, std::string> ReadAllLists(const std::string& sText) {
    ResetMachineData();
    g_sMachineDat = sText;
    DefaultUi ui;
    RunUntilProgramEnds([] {
        ReadMainData();
        ReadMainAxesVar();
        ReadExtAxesVar();
        ReadExtKinVar();
    });
    std::map<std::string, std::string> values;
    for (const auto& entry : g_colMadaValues) {
        values[entry.sKey] = entry.sItem;
    }
    return values;
}

bool HasLoneCr(std::string_view s) {
    for (std::size_t i = s.find('\r'); i != std::string_view::npos; i = s.find('\r', i + 1)) {
        if (i + 1 == s.size() || s[i + 1] != '\n') {
            return true;
        }
    }
    return false;
}

} // namespace

void morvane::fuzz::SetUpHarness() {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string sText(reinterpret_cast<const char*>(pData), nSize);
    const std::map<std::string, std::string> values = ReadAllLists(sText);
    for (const auto& [sKey, sValue] : values) {
        Require(sValue.find('\n') == std::string::npos, "a value read lies within its line",
                sKey + "=" + sValue);
    }
    if (!HasLoneCr(sText)) {
        Require(ReadAllLists(Replace(sText, "\r\n", "\n")) == values,
                "LF line ends read as CR LF line ends");
    }
    return 0;
}
