// The line rewrite of a save on any $MACHINE.DAT, for every kind of key (plain, file-indexed,
// $SERVOFILE, bit array, jerk field, text): the line rewritten is the line the reader reads,
// no byte outside it changes, nor any byte of it before the key, and the reader gets the
// written value back.
#include <array>
#include <optional>
#include <string>

#include "common/RunTimeError.h"
#include "common/TextFunctions.h"
#include "fuzz/FuzzSupport.h"
#include "grids/ChangeLists.h"
#include "madata/MadaFileKey.h"
#include "madata/MadaKeyIndex.h"
#include "madata/MadaReader.h"
#include "madata/MadaRewrite.h"
#include "madata/MadaStore.h"
#include "save/MadaSave.h"

using namespace morvane;
using namespace morvane::fuzz;

namespace {

constexpr std::array<const char*, 9> kKeys = {
    "$NUM_AX",        "$RAT_MOT_AX[7]", "$SERVOFILE[8]", "$CURR_COM_EX[9]", "$EX_AX_ASYNC[7]",
    "$JERK_MA.AX.E2", "$ET1_NAME[]",    "$BRK_MODE",     "$ET2_TA1BN"};

std::optional<std::string> Read(std::string_view sText, const std::string& sKey) {
    try {
        return ReadMadaValue(sText, sKey);
    } catch (const RunTimeError&) {
        return std::nullopt;
    }
}

// A value a save could write: upper case, trimmed, one line, no comment; a jerk field or a
// bit holds a number.
std::optional<std::string> SavableValue(std::string_view sEntry, const std::string& sKey) {
    const std::string sValue = UCase(Trim(sEntry));
    if (sValue.empty() || sValue.find(';') != std::string::npos) {
        return std::nullopt;
    }
    for (char c : sValue) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return std::nullopt;
        }
    }
    if (sKey.starts_with("$JERK_MA") &&
        sValue.find_first_not_of("0123456789.+-E") != std::string::npos) {
        return std::nullopt;
    }
    if (IsBitArrayKey(sKey)) {
        return sValue.front() == '1' ? "1" : "0";
    }
    return sValue;
}

} // namespace

void morvane::fuzz::SetUpHarness() {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    FuzzInput input(pData, nSize);
    const std::string sKey = kKeys[input.Byte() % kKeys.size()];
    const std::optional<std::string> value = SavableValue(input.Line(), sKey);
    if (!value) {
        return 0;
    }
    const std::string sOld(input.Rest());
    ResetMachineData();
    g_sMachineDat = sOld;
    // Only a key the reader filed has a row to change it in.
    const std::optional<std::string> read = Read(sOld, sKey);
    if (!read) {
        return 0;
    }
    SetReadValue(sKey, *read);
    if (IsBitArrayKey(sKey)) {
        // The bit string is rebuilt from every element's value.
        for (int i = 8; i <= 12; ++i) {
            const std::string sElement = ArrayNameOf(sKey) + "[" + std::to_string(i) + "]";
            SetReadValue(sElement, Read(sOld, sElement).value_or("0"));
        }
    }
    std::string sChange = *value;
    PutMadaChange(sKey, sChange);
    if (!KeyExists(g_colMadaChanges, sKey)) {
        return 0;
    }
    DefaultUi ui;
    MadaRewrite rewrite(MachineDatIndex());
    if (UpdateMadaLine(rewrite, sKey) != LineUpdate::Rewritten) {
        Require(rewrite.Text() == sOld, "a line not rewritten leaves the text as it was", sKey);
        return 0;
    }
    const std::string sNew = rewrite.Text();
    const std::size_t nKey = FindMadaKey(sOld, MadaSearchKey(sKey));
    Require(nKey != std::string::npos, "only a line the search finds is rewritten", sKey);
    const std::size_t nLf = sOld.find('\n', nKey);
    Require(nLf != std::string::npos, "a line without line end is never rewritten", sKey);
    const std::size_t nLineEnd = nLf > nKey && sOld[nLf - 1] == '\r' ? nLf - 1 : nLf;
    const std::string_view sBefore = std::string_view(sOld).substr(0, nKey);
    const std::string_view sAfter = std::string_view(sOld).substr(nLineEnd);
    Require(sNew.size() >= sBefore.size() + sAfter.size() && sNew.starts_with(sBefore) &&
                sNew.ends_with(sAfter),
            "no byte changes before the key or after its line", sKey);
    const std::string_view sLine =
        std::string_view(sNew).substr(nKey, sNew.size() - sBefore.size() - sAfter.size());
    Require(sLine.find('\n') == std::string_view::npos, "the rewritten line stays one line",
            std::string(sLine));
    Require(Read(sNew, sKey) == value, "the reader gets the written value back",
            sKey + "=" + *value + " read " + Read(sNew, sKey).value_or("(none)"));
    return 0;
}
