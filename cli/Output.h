// What the commands print on standard output: records as an aligned table or as a JSON array
// of objects, and one object as "name: value" lines or as a JSON object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Rows of Windows-1252 texts under named fields; a row has one text per field.
struct Records {
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> rows;
};

struct Field {
    std::string sName;
    std::string sValue;
    bool bLiteral = false; // written into JSON as it stands: true, false, a number
};

void PrintRecords(const Records& records, bool bJson);
void PrintObject(const std::vector<Field>& fields, bool bJson);
// A JSON string, quotes included, of a Windows-1252 text.
std::string JsonString(std::string_view sText);

} // namespace morvane
