/*
 * Collects line replacements for one indexed machine-data text and builds the new text only when
 * Text is called. m_lines maps each replaced line's start in the unchanged index text to its new
 * content. Locate returns a line as it stands now: for a pending line it searches the key again in
 * the new string, otherwise it uses the index's position. Text and ReplacedLines walk m_lines in
 * ascending start order and copy the unchanged stretches between replacements. Because every
 * offset refers to the old text, a replacement never shifts the place of another line.
 */
#include "madata/MadaRewrite.h"

#include <algorithm>

#include "common/RunTimeError.h"
#include "common/TextFunctions.h"
#include "madata/MadaKeyIndex.h"
#include "madata/MadaStore.h"

namespace morvane {

std::optional<MadaRewrite::Place> MadaRewrite::Locate(std::string_view sKey) const {
    // The position refers to the old text, even when the line has been replaced since.
    const std::size_t nPos = m_index.Find(sKey);
    if (nPos == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view sText = m_index.Text();
    const MadaKeyIndex::Line line = m_index.LineAround(nPos);
    // A "\r" before the "\n" belongs to the line end.
    const std::size_t nEnd =
        line.nLf > nPos && line.nLf < sText.size() && sText[line.nLf - 1] == '\r' ? line.nLf - 1
                                                                                  : line.nLf;
    // False only for a last line without "\n".
    const bool bLineEnd = line.nLf < sText.size();
    // The key's offset may have moved in a replaced line, so it is found again. If the replacement
    // dropped the key, the result is nullopt.
    if (const auto pending = m_lines.find(line.nStart); pending != m_lines.end()) {
        const std::string_view sLine = pending->second.sLine;
        const std::size_t nKey = FindMadaKey(sLine, sKey);
        if (nKey == std::string_view::npos) {
            return std::nullopt;
        }
        return Place{line.nStart, nEnd, nKey, bLineEnd, sLine};
    }
    // An unreplaced line: the key's offset comes straight from the index, and sLine excludes the
    // line end.
    return Place{line.nStart, nEnd, nPos - line.nStart, bLineEnd,
                 sText.substr(line.nStart, nEnd - line.nStart)};
}

std::string MadaRewrite::Line(std::string_view sKey) const {
    const std::optional<Place> place = Locate(sKey);
    if (!place) {
        return {};
    }
    if (!place->bLineEnd) {
        // Same rule as GetLineFromKey on plain text, so both readings agree.
        throw RunTimeError("line without line end: " + std::string(sKey));
    }
    return Trim(place->sLine.substr(place->nKey));
}

bool MadaRewrite::Replace(std::string_view sKey, std::string_view sNewLine) {
    const std::optional<Place> place = Locate(sKey);
    if (!place) {
        return false;
    }
    // For example, with the line "  DECL INT $X=1" and key "$X=", nKey is 11. The new line "$X=2"
    // gives "  DECL INT $X=2".
    std::string sLine = std::string(place->sLine.substr(0, place->nKey)) + std::string(sNewLine);
    // A second replacement of the same line overwrites the first. nEnd stays the old text's end,
    // so the line end after it is kept.
    m_lines.insert_or_assign(place->nStart, Pending{place->nEnd, std::move(sLine)});
    return true;
}

std::string MadaRewrite::Text() const {
    const std::string_view sText = m_index.Text();
    std::size_t nSize = sText.size();
    for (const auto& [nStart, pending] : m_lines) {
        // Each pending line swaps nEnd - nStart old bytes for its new content.
        nSize = nSize - (pending.nEnd - nStart) + pending.sLine.size();
    }
    std::string sNew;
    sNew.reserve(nSize);
    std::size_t nFrom = 0;
    for (const auto& [nStart, pending] : m_lines) {
        sNew.append(sText.substr(nFrom, nStart - nFrom));
        sNew.append(pending.sLine);
        // The old line end from nEnd on is copied with the next stretch.
        nFrom = pending.nEnd;
    }
    sNew.append(sText.substr(nFrom));
    return sNew;
}

std::vector<MadaRewrite::Replaced> MadaRewrite::ReplacedLines() const {
    const std::string_view sText = m_index.Text();
    std::vector<Replaced> replaced;
    replaced.reserve(m_lines.size());
    for (const auto& [nStart, pending] : m_lines) {
        // std::min turns npos into the text's size for a last line. A "\r" between nEnd and the
        // "\n" goes into both sOld and sNew.
        const std::size_t nLf = std::min(sText.find('\n', pending.nEnd), sText.size());
        const std::string_view sLineEnd = sText.substr(pending.nEnd, nLf - pending.nEnd);
        replaced.push_back(
            {nStart, sText.substr(nStart, nLf - nStart), pending.sLine + std::string(sLineEnd)});
    }
    return replaced;
}

} // namespace morvane
