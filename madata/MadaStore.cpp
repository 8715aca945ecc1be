/*
 * Holds the machine-data text, the value map, the INI lists and the read flags, and implements the
 * line operations on that text. FindMadaKey locates a key by the whole-name and comment rules; the
 * line readers cut a key's line, its value, its comment or a jerk field out of it. GetLineFromKey
 * with an index goes through MadaRewrite::Line, so reading with the index and rewriting locate
 * lines the same way. ReplaceMadaLine rewrites g_sMachineDat through a MadaRewrite over
 * MachineDatIndex, which then no longer matches the new text and is rebuilt on its next use.
 */
#include "madata/MadaStore.h"

#include <algorithm>
#include <cstring>

#include "common/RunTimeError.h"
#include "common/TextFunctions.h"
#include "common/TextSearch.h"
#include "madata/MadaKeyIndex.h"
#include "madata/MadaRewrite.h"
#include "madata/VariableKeys.h"

namespace morvane {

std::string g_sMachineDat;
KeyedCollection g_colMadaValues;
KeyedCollection g_colMainDataList;
KeyedCollection g_colMainAxesList;
KeyedCollection g_colExtAxesList;
KeyedCollection g_colExtKinList;

bool g_bMainDataRead = false;
bool g_bMainAxesRead = false;
bool g_bExtAxesRead = false;
bool g_bExtKinRead = false;

std::vector<std::string> ListedMadaKeys() {
    std::vector<std::string> keys;
    // Uses the same axis ranges as ReadSourceFile. The ExtKinVar list is already stored expanded.
    for (const KeyedCollection& list :
         {ExpandIndexedNames(g_colMainDataList, 1, 1), ExpandIndexedNames(g_colMainAxesList, 1, 6),
          ExpandIndexedNames(g_colExtAxesList, 7, 12), g_colExtKinList}) {
        for (const auto& entry : list) {
            keys.push_back(entry.sItem);
        }
    }
    return keys;
}

namespace {

// The name rules at a place where the key stands; the comment rule is the caller's.
bool IsWholeName(std::string_view sText, std::size_t nPos, std::string_view sKey) {
    std::size_t nBefore = nPos;
    // A run of "$" before the match counts as part of the name, so key "SERVOFILE7[]=" matches
    // "$SERVOFILE7[]=".
    while (nBefore > 0 && sText[nBefore - 1] == '$') {
        --nBefore;
    }
    // For example, key "X=" fails inside "AX=" because "A" precedes it.
    if (nBefore > 0 && IsMadaNameChar(sText[nBefore - 1])) {
        return false;
    }
    const std::size_t nAfter = nPos + sKey.size();
    // A key ending in a non-name character such as "=" needs no check after it. Key "$EX_AX_NUM"
    // does not match inside "$EX_AX_NUM2".
    return !IsMadaNameChar(sKey.back()) || nAfter >= sText.size() || !IsMadaNameChar(sText[nAfter]);
}

} // namespace

std::size_t FindMadaKey(std::string_view sText, std::string_view sKey) {
    // An empty key never matches.
    if (sKey.empty()) {
        return std::string_view::npos;
    }
    const char* const pText = sText.data();
    // [nClean, candidate) is searched for line ends and ";" once only, so that a long line full
    // of false matches costs one pass, not one pass per match.
    std::size_t nClean = 0;
    std::size_t nFrom = 0;
    while (nFrom + sKey.size() <= sText.size()) {
        const std::size_t nPos = FindText(sText, sKey, nFrom);
        if (nPos == std::string_view::npos) {
            return nPos;
        }
        // memrchr finds the last "\n" before the match and moves nClean to the start of the
        // match's line. Without one, nClean is already on that line.
        if (const void* pLf = memrchr(pText + nClean, '\n', nPos - nClean)) {
            nClean = static_cast<std::size_t>(static_cast<const char*>(pLf) - pText) + 1;
        }
        // nClean only ever advances past bytes already checked on the same line, so a ";" earlier
        // on the line is never missed.
        if (std::memchr(pText + nClean, ';', nPos - nClean) != nullptr) {
            // The rest of the line is a comment.
            const std::size_t nLf = sText.find('\n', nPos);
            if (nLf == std::string_view::npos) {
                return nLf;
            }
            // Both positions jump past the commented line.
            nFrom = nClean = nLf + 1;
            continue;
        }
        // Up to the match the line is free of ";", so the next check starts here.
        nClean = nPos;
        if (IsWholeName(sText, nPos, sKey)) {
            return nPos;
        }
        // Moving on by one byte also finds matches that overlap the rejected one.
        nFrom = nPos + 1;
    }
    return std::string_view::npos;
}

std::string GetLineFromKey(std::string_view sText, std::string_view sKey) {
    const std::size_t nPos = FindMadaKey(sText, sKey);
    if (nPos == std::string_view::npos) {
        return {};
    }
    std::size_t nEnd = sText.find('\n', nPos);
    if (nEnd == std::string_view::npos) {
        throw RunTimeError("line without line end: " + std::string(sKey));
    }
    // The nEnd > nPos guard keeps a "\r" that belongs inside the key itself.
    if (nEnd > nPos && sText[nEnd - 1] == '\r') {
        --nEnd;
    }
    return Trim(sText.substr(nPos, nEnd - nPos));
}

std::string GetLineFromKey(const MadaKeyIndex& index, std::string_view sKey) {
    return MadaRewrite(index).Line(sKey);
}

std::string GetLineValue(std::string_view sLine) {
    const std::size_t nEq = sLine.find('=');
    if (nEq == std::string_view::npos) {
        return {};
    }
    std::string_view sValue = sLine.substr(nEq + 1);
    // For example, "$X=5 ;c" gives "5".
    return Trim(sValue.substr(0, sValue.find(';')));
}

std::string GetLineValueOrBlank(std::string_view sLine) {
    return sLine.find('=') == std::string_view::npos ? std::string(" ") : GetLineValue(sLine);
}

std::string GetLineComment(std::string_view sLine) {
    const std::size_t nSemi = sLine.find(';');
    return nSemi == std::string_view::npos ? std::string() : Trim(sLine.substr(nSemi));
}

std::string GetTextBetween(std::string_view sText, std::string_view sStartMark,
                           std::string_view sEndMark) {
    const std::string sUpper = UCase(sText);
    // The marks are found in the upper-cased copy, and the original text is cut at the same
    // positions.
    const std::size_t nStart = sUpper.find(sStartMark);
    if (nStart == std::string::npos) {
        return {};
    }
    const std::size_t nFrom = nStart + sStartMark.size();
    const std::size_t nEnd = sUpper.find(sEndMark, nFrom);
    if (nEnd == std::string::npos) {
        return {};
    }
    return Trim(sText.substr(nFrom, nEnd - nFrom));
}

std::optional<JerkField> FindJerkField(std::string_view sLine, int nField) {
    const std::size_t nEq = sLine.find('=');
    if (nEq == std::string_view::npos || nField < 1 || nField > 6) {
        return std::nullopt;
    }
    const std::string sName = "E" + std::to_string(nField);
    const auto skipBlanks = [&sLine](std::size_t n) {
        while (n < sLine.size() && sLine[n] == ' ') {
            ++n;
        }
        return n;
    };
    const auto blankBefore = [&sLine](std::size_t n) {
        while (n > 0 && sLine[n - 1] == ' ') {
            --n;
        }
        return n;
    };
    // Fields are searched only between the "=" and the first ";" after it.
    const std::size_t nEnd = std::min(sLine.find(';', nEq), sLine.size());
    for (std::size_t nPos = sLine.find(sName, nEq); nPos < nEnd;
         nPos = sLine.find(sName, nPos + 1)) {
        const std::size_t nBefore = blankBefore(nPos);
        const std::size_t nNameEnd = nPos + sName.size();
        // The name must follow "{" or "," (blanks allowed between) and be followed by a blank. So
        // "1.5E2" is skipped, because "5" precedes "E2".
        if (nBefore == 0 || (sLine[nBefore - 1] != '{' && sLine[nBefore - 1] != ',') ||
            nNameEnd >= nEnd || sLine[nNameEnd] != ' ') {
            continue;
        }
        const std::size_t nValue = skipBlanks(nNameEnd);
        const std::size_t nDelimiter = sLine.find_first_of(",}", nValue);
        // A field ends at the comma before the next field's name or at the structure's "}}".
        const std::string sNext =
            nDelimiter < nEnd && sLine[nDelimiter] == ',' ? "E" + std::to_string(nField + 1) : "}";
        // After a comma the next name E<n+1> must follow, which field 6 cannot have. After "}"
        // another "}" must follow once blanks are skipped.
        if (nDelimiter >= nEnd || (sNext != "}" && nField == 6) ||
            sLine.substr(skipBlanks(nDelimiter + 1)).substr(0, sNext.size()) != sNext) {
            throw RunTimeError("no end of jerk component " + sName);
        }
        // std::max keeps nValueEnd at least nValue, so an empty value has size zero.
        return JerkField{nNameEnd, nValue, std::max(nValue, blankBefore(nDelimiter)), nDelimiter};
    }
    return std::nullopt;
}

std::string GetJerkComponent(std::string_view sLine, std::string_view sComp) {
    if (sComp.size() != 2 || sComp[0] != 'E' || sComp[1] < '1' || sComp[1] > '6') {
        return {};
    }
    const std::optional<JerkField> field = FindJerkField(sLine, sComp[1] - '0');
    return field ? std::string(sLine.substr(field->nValue, field->nValueEnd - field->nValue))
                 : std::string();
}

bool ReplaceMadaLine(std::string_view sNewLine, std::string_view /*sOldLine*/,
                     std::string_view sKey) {
    // The index is taken for the current text. Text() builds the new text, which then replaces
    // g_sMachineDat.
    MadaRewrite rewrite(MachineDatIndex());
    if (!rewrite.Replace(sKey, sNewLine)) {
        return false;
    }
    g_sMachineDat = rewrite.Text();
    return true;
}

} // namespace morvane
