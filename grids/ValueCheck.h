// The checks a pending machine-data value must pass before it may reach the controller, whatever
// made it pending: editor, archive, motor selection or the defaults of inactive axes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// "" when sValue is a valid value of the value-map key sKey by its variable's definition:
// never empty, of the variable's type (32-bit whole numbers, decimal numbers, quoted texts up to
// their maximum length), one of its choices, of its structure (ratio, frame, kinematic entries,
// bit string), equal to a fixed value; the limits only when bLimits (the editor lets the user
// confirm a value beyond them). Otherwise the reason, in the user's language.
std::string CheckMadaValue(std::string_view sKey, std::string_view sValue, bool bLimits);

struct RefusedValue {
    std::string sKey;
    std::string sValue;
    std::string sReason;
};

// One line per refused value: key = value: reason.
std::string RefusedValuesText(const std::vector<RefusedValue>& refused);

} // namespace morvane
