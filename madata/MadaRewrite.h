// Rewriting the lines of many variables in one machine-data text: each line found through the
// text's index, the replacements kept, and the new text built once at the end.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class MadaKeyIndex;

class MadaRewrite {
public:
    // index must outlive the rewrite.
    explicit MadaRewrite(const MadaKeyIndex& index) : m_index(index) {}

    // The line of sKey as the text stands with the replacements so far, as GetLineFromKey
    // reads it: "" when the key has no line, RunTimeError for a last line without line end.
    std::string Line(std::string_view sKey) const;
    // Replaces the line of sKey from the key on by sNewLine: every byte before the key and the
    // line end stay. A line replaced before is replaced again where the key now stands in it.
    // False when the key has no line (or no longer stands in its replaced line).
    bool Replace(std::string_view sKey, std::string_view sNewLine);
    // The text with every replacement, in one pass.
    std::string Text() const;
    // The lines replaced so far, in text order: where each starts in the old text, and its old
    // and its new text up to the "\n" (a "\r" before it included).
    struct Replaced {
        std::size_t nStart;
        std::string_view sOld;
        std::string sNew;
    };
    std::vector<Replaced> ReplacedLines() const;

private:
    struct Pending {
        std::size_t nEnd; // end of the line's text in the old text (before "\r\n" or "\n")
        std::string sLine;
    };
    struct Place {
        std::size_t nStart;     // line start in the old text
        std::size_t nEnd;       // as Pending::nEnd
        std::size_t nKey;       // the key's offset in the line as it stands now
        bool bLineEnd;          // the line has a "\n"
        std::string_view sLine; // the line as it stands now
    };
    std::optional<Place> Locate(std::string_view sKey) const;

    const MadaKeyIndex& m_index;
    std::map<std::size_t, Pending> m_lines; // by line start in the old text
};

} // namespace morvane
