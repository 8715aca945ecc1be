// The value syntax readers and builders on any value: Val agrees with the C library's reading
// of a number (a number beyond a double's range is infinity, never 0); bit strings, kinematic
// entries, transformation axes and frames rebuilt with one component changed read that
// component back and keep every other.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/TextFunctions.h"
#include "fuzz/FuzzSupport.h"
#include "grids/CurrentVariable.h"
#include "madata/CharacterOps.h"
#include "madata/MadaStore.h"
#include "madata/ValueSyntax.h"

using namespace morvane;
using namespace morvane::fuzz;

namespace {

void CheckVal(std::string_view sText) {
    const std::string t = Trim(sText);
    if (!IsNumeric(t) || t.starts_with("&")) {
        return;
    }
    // The process keeps the C locale, so strtod reads a point as the program does.
    std::string sC = t;
    for (char& c : sC) {
        c = (c == 'D' || c == 'd') ? 'E' : c;
    }
    const double dExpected = std::strtod(sC.c_str(), nullptr);
    const double d = Val(t);
    const bool bSubnormal = dExpected != 0 && std::fabs(dExpected) < DBL_MIN;
    Require(d == dExpected || (bSubnormal && d == 0), "Val reads a number as strtod does", t);
}

bool IsPlain(std::string_view s, std::string_view sAllowed) {
    return s.find_first_not_of(sAllowed) == std::string_view::npos;
}

constexpr std::string_view kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
constexpr std::string_view kNumberCharacters = "0123456789.+-E";

template <typename Get, typename Build>
void CheckComponents(const char* sWhat, int nCount, std::string_view sValue,
                     std::string_view sComponent, std::string_view sAllowed, Get get, Build build) {
    // A component holding another's mark reads differently once rebuilt; such a value fails
    // its structure check before it is ever saved.
    if (!IsPlain(UCase(Trim(sComponent)), sAllowed)) {
        return;
    }
    for (int k = 1; k <= nCount; ++k) {
        if (!IsPlain(get(sValue, k), sAllowed)) {
            return;
        }
    }
    for (int n = 1; n <= nCount; ++n) {
        const std::string sNew = build(sComponent, n);
        if (sNew.empty()) {
            continue;
        }
        for (int k = 1; k <= nCount; ++k) {
            const std::string sBefore = get(sValue, k);
            const std::string sExpected = k == n ? UCase(Trim(sComponent)) : sBefore;
            Require(RemoveBlanks(get(sNew, k)) == RemoveBlanks(sExpected), sWhat,
                    std::string(sValue) + " -> " + sNew + " component " + std::to_string(k));
        }
    }
}

} // namespace

void morvane::fuzz::SetUpHarness() {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    FuzzInput input(pData, nSize);
    const std::string sComponent(input.Line());
    const std::string sValue(input.Rest());
    CheckVal(sComponent);
    CheckVal(sValue);
    for (int n = 1; n <= 8; ++n) {
        const int nBit = Get_Bin_Bit(sValue, n);
        Require(nBit >= 0 && nBit <= 9, "a bit string digit is a digit", sValue);
    }
    ResetMachineData();
    SetReadValue("$BRK_MODE", sValue);
    for (int nBit = 0; nBit <= 3; ++nBit) {
        for (const char* sDigit : {"0", "1"}) {
            const std::string sNew = Build_Brk_Mode(sDigit, nBit);
            for (int i = 1; i <= 4; ++i) {
                const int nExpected = i == nBit + 1 ? sDigit[0] - '0' : Get_Bin_Bit(sValue, i);
                Require(Get_Bin_Bit(sNew, i) == nExpected,
                        "the brake mode keeps every bit but the one changed",
                        sValue + " -> " + sNew);
            }
        }
    }
    SetReadValue("$EX_KIN", sValue);
    CheckComponents("a kinematic entry changes alone", 6, sValue, sComponent, kNameCharacters,
                    Get_Ex_Kin, Build_Ex_Kin);
    g_nCurEtNr = 1;
    SetReadValue("$ET1_AX", sValue);
    CheckComponents("a transformation axis changes alone", 3, sValue, sComponent, kNameCharacters,
                    Get_ETx_Ax,
                    [](std::string_view sNew, int n) { return Build_ETx_Ax(sNew, n + 1); });
    g_sCurVarName = "$ET1_TA1BN";
    SetReadValue(g_sCurVarName, sValue);
    CheckComponents("a frame component changes alone", 6, sValue, sComponent, kNumberCharacters,
                    Get_ETx_Frame, Build_ETx_Frame);
    return 0;
}
