/*
 * Writes command results on standard output, either as aligned text or as JSON. Texts arrive in
 * Windows-1252 and are converted to UTF-8 on the way out; JsonString does the quoting and escaping
 * for both records and objects.
 */
#include "cli/Output.h"

#include <algorithm>
#include <cstdio>

#include "common/CodePage.h"

namespace morvane {

namespace {

// Flushed at once, so that output and the messages on standard error keep their order.
void Print(const std::string& sText) {
    std::fputs(sText.c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

std::string JsonString(std::string_view sText) {
    std::string sJson = "\"";
    for (const char c : Cp1252ToUtf8(sText)) {
        switch (c) {
        case '"':
            sJson += "\\\"";
            break;
        case '\\':
            sJson += "\\\\";
            break;
        case '\n':
            sJson += "\\n";
            break;
        case '\r':
            sJson += "\\r";
            break;
        case '\t':
            sJson += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char asEscape[8];
                std::snprintf(asEscape, sizeof asEscape, "\\u%04x", static_cast<unsigned>(c));
                sJson += asEscape;
            } else {
                sJson += c;
            }
        }
    }
    return sJson + "\"";
}

void PrintRecords(const Records& records, bool bJson) {
    if (bJson) {
        std::string sOut = "[";
        for (std::size_t r = 0; r < records.rows.size(); ++r) {
            sOut += r == 0 ? "\n  {" : ",\n  {";
            for (std::size_t f = 0; f < records.fields.size(); ++f) {
                sOut += (f == 0 ? "" : ", ") + JsonString(records.fields[f]) + ": " +
                        JsonString(records.rows[r][f]);
            }
            sOut += "}";
        }
        // An empty row list prints "[]"; otherwise each object stands on its own line.
        Print(sOut + (records.rows.empty() ? "]\n" : "\n]\n"));
        return;
    }
    // Widths are counted in bytes of the Windows-1252 text before conversion, where one byte is
    // one character, so the columns stay aligned after UTF-8 widens some characters.
    std::vector<std::size_t> widths;
    for (const std::string& sField : records.fields) {
        widths.push_back(sField.size());
    }
    for (const auto& row : records.rows) {
        for (std::size_t f = 0; f < row.size(); ++f) {
            widths[f] = std::max(widths[f], row[f].size());
        }
    }
    auto printRow = [&widths](const std::vector<std::string>& row) {
        std::string sLine;
        for (std::size_t f = 0; f < row.size(); ++f) {
            sLine += row[f];
            if (f + 1 < row.size()) {
                // Each column is padded to two spaces past its widest entry: with a width of 3,
                // "$A" is followed by three spaces. The last column is not padded.
                sLine += std::string(widths[f] - row[f].size() + 2, ' ');
            }
        }
        Print(Cp1252ToUtf8(sLine) + "\n");
    };
    printRow(records.fields);
    for (const auto& row : records.rows) {
        printRow(row);
    }
}

void PrintObject(const std::vector<Field>& fields, bool bJson) {
    if (bJson) {
        std::string sOut = "{";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            sOut += (i == 0 ? "\n  " : ",\n  ") + JsonString(fields[i].sName) + ": " +
                    (fields[i].bLiteral ? fields[i].sValue : JsonString(fields[i].sValue));
        }
        Print(sOut + "\n}\n");
        return;
    }
    std::size_t nWidth = 0;
    for (const Field& field : fields) {
        nWidth = std::max(nWidth, field.sName.size());
    }
    for (const Field& field : fields) {
        // Names are padded to the longest one: with "state" and "version", "state:" is followed by
        // four spaces.
        Print(Cp1252ToUtf8(field.sName + ":" + std::string(nWidth - field.sName.size() + 2, ' ') +
                           field.sValue) +
              "\n");
    }
}

} // namespace morvane
