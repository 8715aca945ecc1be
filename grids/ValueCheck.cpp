/*
 * Decides whether a machine-data value may be filed, returning "" when it may and a translated
 * reason when not. CheckMadaValue refuses blanks and control characters, maps the key to its
 * variable, and checks $BRK_MODE only for form. CheckDefined tries the name-specific rules first
 * and then the definition's type. bLimits switches only the min and max tests; fixed values,
 * choice lists and forms are checked either way. RefusedValuesText turns a list of refusals into
 * one message text.
 */
#include "grids/ValueCheck.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "common/TextFunctions.h"
#include "config/LanguageText.h"
#include "grids/ChoiceLists.h"
#include "grids/MotorSelection.h"
#include "grids/ValueValidation.h"
#include "madata/ControlType.h"

namespace morvane {

namespace {

// Taken from DefinitionFields positions 0, 1, 2 and 4; only the type is upper-cased, and position
// 3 is not used.
struct Definition {
    std::string sType;
    std::string sMin;
    std::string sMax;
    std::string sFixed;
};

std::optional<Definition> DefinitionOf(const std::string& sName) {
    const auto fields = DefinitionFields(sName);
    if (!fields) {
        return std::nullopt;
    }
    return Definition{UCase((*fields)[0]), (*fields)[1], (*fields)[2], (*fields)[4]};
}

// A decimal number as the data list writes it: sign, digits, point, digits, exponent. None
// when the text is anything else or beyond the range of a double.
std::optional<double> DecimalNumber(std::string_view s) {
    // The character filter comes first and demands at least one digit, so "+" and "." are refused
    // before parsing.
    const std::string t = Trim(s);
    if (t.empty() || t.find_first_not_of("+-0123456789.Ee") != std::string::npos ||
        t.find_first_of("0123456789") == std::string::npos) {
        return std::nullopt;
    }
    // One sign only: "+-1" is no number the data list knows.
    const bool bPlus = t[0] == '+' && t.size() > 1 && t[1] != '-' && t[1] != '+';
    // from_chars takes no leading '+', so one is skipped. For "+-1", bPlus stays false, and
    // from_chars fails on the '+'.
    const char* pBegin = t.data() + (bPlus ? 1 : 0);
    double d = 0;
    const auto [ptr, ec] = std::from_chars(pBegin, t.data() + t.size(), d);
    // The whole text must be consumed: "1e" parses only "1" and is refused, and so is "1.5.2".
    if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(d)) {
        return std::nullopt;
    }
    return d;
}

// Max is tested before min. A comma in a definition's limit is read as a decimal point.
std::string Limits(const Definition& def, double d, bool bLimits) {
    if (!bLimits) {
        return {};
    }
    if (!def.sMax.empty() && d > Val(Replace(def.sMax, ",", "."))) {
        return T("CheckAboveMax") + " " + def.sMax;
    }
    if (!def.sMin.empty() && d < Val(Replace(def.sMin, ",", "."))) {
        return T("CheckBelowMin") + " " + def.sMin;
    }
    return {};
}

// The tests run in order: a number, no comma or point (so "2.0" is refused), within 32 bits, the
// DSE channel rule, the fixed value, then the limits.
std::string CheckInt(const std::string& sName, const Definition& def, std::string_view sValue,
                     bool bLimits) {
    if (!IsEnteredNumber(sValue)) {
        return T("NoNumber");
    }
    if (sValue.find_first_of(",.") != std::string_view::npos) {
        return T("IntegerExpected");
    }
    const std::optional<int> n = EnteredInt32(sValue);
    if (!n) {
        return T("NoNumber");
    }
    // Accepts 1 to 8 and 10 to 17; 9, 0 and 18 are refused.
    if (sName == "$DSECHANNEL" && !((*n >= 1 && *n <= 8) || (*n >= 10 && *n <= 17))) {
        return T("WrongValueForDseChannel");
    }
    // The fixed value is compared after rounding, so a fixed "3.0" accepts 3.
    if (!def.sFixed.empty() && *n != std::round(Val(def.sFixed))) {
        return T("CheckFixedValue") + " " + def.sFixed;
    }
    return Limits(def, *n, bLimits);
}

std::string CheckReal(const Definition& def, std::string_view sValue, bool bLimits) {
    const std::optional<double> d = DecimalNumber(sValue);
    if (!d) {
        return T("NoNumber");
    }
    // Compared exactly, with a comma in the fixed value read as a point.
    if (!def.sFixed.empty() && *d != Val(Replace(def.sFixed, ",", "."))) {
        return T("CheckFixedValue") + " " + def.sFixed;
    }
    return Limits(def, *d, bLimits);
}

// A text in double quotes with none inside, at most the definition's maximum long.
std::string CheckText(const Definition& def, std::string_view sValue, bool bEmptyAllowed) {
    // The second quote found must be the last character, so an inner quote is refused; a semicolon
    // is refused anywhere. The length counts the characters between the quotes: "\"\"" is 0,
    // refused unless bEmptyAllowed, which only $SERVOFILE passes.
    const std::string t = Trim(sValue);
    if (t.size() < 2 || t.front() != '"' || t.back() != '"' || t.find('"', 1) != t.size() - 1 ||
        t.find(';') != std::string::npos) {
        return T("CheckWrongForm");
    }
    const std::size_t nLength = t.size() - 2;
    if (nLength == 0 && !bEmptyAllowed) {
        return T("MissingChar");
    }
    if (!def.sMax.empty() && static_cast<double>(nLength) > Val(def.sMax)) {
        return T("CheckTooLong") + " " + def.sMax;
    }
    return {};
}

// The value is trimmed, but the comparison is exact and case-sensitive: "none" does not match
// "NONE".
std::string CheckChoice(std::string_view sValue, ChoiceList choices) {
    for (std::string_view sChoice : choices) {
        if (Trim(sValue) == sChoice) {
            return {};
        }
    }
    return T("CheckNotAChoice");
}

// Only the text before the first comma counts, trimmed and upper-cased, and each listed type is
// cut the same way: "m4, 3kW" matches an entry "M4,…". NONE always passes; an empty type never
// matches.
std::string CheckMotorType(std::string_view sValue) {
    const auto typeOf = [](std::string_view s) { return UCase(Trim(s.substr(0, s.find(',')))); };
    const std::string sType = typeOf(sValue);
    if (sType == "NONE") {
        return {};
    }
    for (const auto& entry : GetMotorTypes()) {
        if (!sType.empty() && typeOf(entry.sItem) == sType) {
            return {};
        }
    }
    return T("CheckNotAChoice");
}

// {NAME value,NAME value,...} with the names in the given order; blanks around the parts.
std::optional<std::vector<std::string>> StructFields(std::string_view sValue,
                                                     const std::vector<std::string>& names) {
    // There must be exactly one part per name, with commas between them and none after the last.
    // Each part must start with its name and a space, in the given order and case. "{N 3, D 1}"
    // gives {"3", "1"}.
    const std::string t = Trim(sValue);
    if (t.size() < 2 || t.front() != '{' || t.back() != '}') {
        return std::nullopt;
    }
    const std::string sBody = t.substr(1, t.size() - 2);
    std::vector<std::string> values;
    std::size_t nFrom = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t nComma = sBody.find(',', nFrom);
        // A name before the last needs a comma after its part, and the last must find none.
        if ((nComma == std::string::npos) != (i + 1 == names.size())) {
            return std::nullopt;
        }
        const std::string sPart = Trim(std::string_view(sBody).substr(nFrom, nComma - nFrom));
        if (!sPart.starts_with(names[i] + " ")) {
            return std::nullopt;
        }
        values.push_back(Trim(std::string_view(sPart).substr(names[i].size())));
        nFrom = nComma + 1;
    }
    return values;
}

std::string CheckRatio(std::string_view sValue) {
    // Both N and D must be whole 32-bit numbers, and D may not be 0.
    const auto fields = StructFields(sValue, {"N", "D"});
    if (!fields) {
        return T("CheckWrongForm");
    }
    for (const std::string& sPart : *fields) {
        if (!EnteredInt32(sPart) || sPart.find_first_of(",.") != std::string::npos) {
            return T("IntegerExpected");
        }
    }
    // Dereferencing is sound here because the loop above refused any field EnteredInt32 rejects.
    if (*EnteredInt32((*fields)[1]) == 0) {
        return T("ValueNotAllowed");
    }
    return {};
}

std::string CheckEnumStruct(std::string_view sValue, const std::vector<std::string>& names,
                            ChoiceList choices) {
    const auto fields = StructFields(sValue, names);
    if (!fields) {
        return T("CheckWrongForm");
    }
    for (const std::string& sField : *fields) {
        // Each field is '#' followed by a choice, as in "{TR_A1 #E1,TR_A2 #NONE,TR_A3 #NONE}".
        if (!sField.starts_with("#") || !CheckChoice(sField.substr(1), choices).empty()) {
            return T("CheckNotAChoice");
        }
    }
    return {};
}

// Every component is a REAL under the frame's one definition, so its fixed value and limits apply
// to each of the six. The first refused component gives the reason.
std::string CheckFrame(const Definition& def, std::string_view sValue, bool bLimits) {
    const auto fields = StructFields(sValue, {"X", "Y", "Z", "A", "B", "C"});
    if (!fields) {
        return T("CheckWrongForm");
    }
    for (const std::string& sField : *fields) {
        if (std::string sReason = CheckReal(def, sField, bLimits); !sReason.empty()) {
            return sReason;
        }
    }
    return {};
}

// 'B' and binary digits in single quotes, as the brake mode and the per-axis flags are kept.
std::string CheckBitString(std::string_view sValue) {
    // Needs at least one digit: "'B'" is refused and "'B0101'" passes. substr(2, size - 3) covers
    // exactly the characters between 'B and the closing quote.
    const std::string t = Trim(sValue);
    if (t.size() < 4 || !t.starts_with("'B") || t.back() != '\'' ||
        t.substr(2, t.size() - 3).find_first_not_of("01") != std::string::npos) {
        return T("CheckWrongForm");
    }
    return {};
}

std::string CheckDefined(const std::string& sName, std::string_view sValue, bool bLimits) {
    const std::optional<Definition> def = DefinitionOf(sName);
    if (!def) {
        return T("CheckNoDefinition");
    }
    // The axis counts must be one of "0" to "6" and then pass the INT checks, including a fixed
    // value and the limits.
    if (sName == "$NUM_AX" || sName == "$EX_AX_NUM") {
        if (std::string sReason = CheckChoice(sValue, kAxisCountChoices); !sReason.empty()) {
            return sReason;
        }
        return CheckInt(sName, *def, sValue, bLimits);
    }
    // The name-specific rules come before the type tests, so they win over what the definition's
    // type would allow.
    if (sName == "$AXIS_TYPE") {
        return CheckChoice(sValue, kAxisTypeChoices);
    }
    if (sName == "$AXIS_DIR") {
        return CheckChoice(sValue, kAxisDirChoices);
    }
    if (sName == "MOTORTYPE") {
        return CheckMotorType(sValue);
    }
    if (sName == "$SERVOFILE") {
        return CheckText(*def, sValue, true);
    }
    if (sName == "$RAT_MOT_AX" || sName == "$RAT_MOT_ENC") {
        return CheckRatio(sValue);
    }
    if (sName == "$EX_KIN") {
        return CheckEnumStruct(sValue, {"ET1", "ET2", "ET3", "ET4", "ET5", "ET6"},
                               kKinSystemChoices);
    }
    if (sName == "$ET#_AX") {
        return CheckEnumStruct(sValue, {"TR_A1", "TR_A2", "TR_A3"}, kTransformationAxisChoices);
    }
    if (sName.starts_with("$ET#_T")) {
        return CheckFrame(*def, sValue, bLimits);
    }
    if (def->sType == "BIN") {
        return CheckChoice(sValue, kBitChoices);
    }
    if (def->sType == "INT") {
        return CheckInt(sName, *def, sValue, bLimits);
    }
    if (def->sType == "REAL") {
        return CheckReal(*def, sValue, bLimits);
    }
    if (def->sType == "CHAR") {
        return CheckText(*def, sValue, false);
    }
    // A definition whose type is none of BIN, INT, REAL or CHAR is refused like a missing one.
    return T("CheckNoDefinition");
}

} // namespace

std::string CheckMadaValue(std::string_view sKey, std::string_view sValue, bool bLimits) {
    if (Trim(sValue).empty()) {
        return T("CheckEmptyValue");
    }
    // A line end or other control character would break the line it is written into.
    for (const char c : sValue) {
        // Every byte below 0x20 is refused, a tab included; the unsigned cast lets bytes from 0x80
        // up pass.
        if (static_cast<unsigned char>(c) < 0x20) {
            return T("CheckWrongForm");
        }
    }
    // $BRK_MODE is checked for form alone and needs no definition.
    const std::string sName = VariableOfKey(sKey);
    if (sName == "$BRK_MODE") {
        return CheckBitString(sValue);
    }
    return CheckDefined(sName, sValue, bLimits);
}

// One line per refusal, "key = value: reason", with CR LF between lines and none at the end. An
// empty list gives "".
std::string RefusedValuesText(const std::vector<RefusedValue>& refused) {
    std::string sText;
    for (const RefusedValue& r : refused) {
        if (!sText.empty()) {
            sText += kCrLf;
        }
        sText += r.sKey + " = " + r.sValue + ": " + r.sReason;
    }
    return sText;
}

} // namespace morvane
