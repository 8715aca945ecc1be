// A strict reader of the JSON the tool prints, so that tests read it back as a program would:
// objects, arrays, strings with their escapes, true, false, null and numbers.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::test {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    std::string sText; // a string's characters (UTF-8) or a number's digits
    bool bValue = false;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    // The member of an object; a null value when there is none.
    const JsonValue& operator[](const std::string& sName) const;
};

// False when the text is not exactly one JSON value (white space around it aside).
bool ParseJson(std::string_view sText, JsonValue& value);

} // namespace morvane::test
