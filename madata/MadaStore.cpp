#include "madata/MadaStore.h"

#include <algorithm>

#include "common/RunTimeError.h"
#include "common/TextFunctions.h"
#include "common/TextSearch.h"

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

namespace {

bool IsNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
}

std::size_t LineStart(std::string_view sText, std::size_t nPos) {
    const std::size_t nLf = nPos == 0 ? std::string_view::npos : sText.rfind('\n', nPos - 1);
    return nLf == std::string_view::npos ? 0 : nLf + 1;
}

bool IsWholeName(std::string_view sText, std::size_t nPos, std::string_view sKey) {
    std::size_t nBefore = nPos;
    while (nBefore > 0 && sText[nBefore - 1] == '$') {
        --nBefore;
    }
    if (nBefore > 0 && IsNameChar(sText[nBefore - 1])) {
        return false;
    }
    const std::size_t nAfter = nPos + sKey.size();
    if (IsNameChar(sKey.back()) && nAfter < sText.size() && IsNameChar(sText[nAfter])) {
        return false;
    }
    const std::size_t nStart = LineStart(sText, nPos);
    return sText.substr(nStart, nPos - nStart).find(';') == std::string_view::npos;
}

} // namespace

std::size_t FindMadaKey(std::string_view sText, std::string_view sKey) {
    if (sKey.empty()) {
        return std::string_view::npos;
    }
    std::size_t nFrom = 0;
    while (nFrom + sKey.size() <= sText.size()) {
        const std::size_t nPos = FindText(sText, sKey, nFrom);
        if (nPos == std::string_view::npos) {
            return nPos;
        }
        if (IsWholeName(sText, nPos, sKey)) {
            return nPos;
        }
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
    if (nEnd > nPos && sText[nEnd - 1] == '\r') {
        --nEnd;
    }
    return Trim(sText.substr(nPos, nEnd - nPos));
}

std::string GetLineValue(std::string_view sLine) {
    const std::size_t nEq = sLine.find('=');
    if (nEq == std::string_view::npos) {
        return {};
    }
    std::string_view sValue = sLine.substr(nEq + 1);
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
    const std::size_t nEnd = std::min(sLine.find(';', nEq), sLine.size());
    for (std::size_t nPos = sLine.find(sName, nEq); nPos < nEnd;
         nPos = sLine.find(sName, nPos + 1)) {
        const std::size_t nBefore = blankBefore(nPos);
        const std::size_t nNameEnd = nPos + sName.size();
        if (nBefore == 0 || (sLine[nBefore - 1] != '{' && sLine[nBefore - 1] != ',') ||
            nNameEnd >= nEnd || sLine[nNameEnd] != ' ') {
            continue;
        }
        const std::size_t nValue = skipBlanks(nNameEnd);
        const std::size_t nDelimiter = sLine.find_first_of(",}", nValue);
        // A field ends at the comma before the next field's name or at the structure's "}}".
        const std::string sNext =
            nDelimiter < nEnd && sLine[nDelimiter] == ',' ? "E" + std::to_string(nField + 1) : "}";
        if (nDelimiter >= nEnd || (sNext != "}" && nField == 6) ||
            sLine.substr(skipBlanks(nDelimiter + 1)).substr(0, sNext.size()) != sNext) {
            throw RunTimeError("no end of jerk component " + sName);
        }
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
    const std::size_t nPos = FindMadaKey(g_sMachineDat, sKey);
    if (nPos == std::string::npos) {
        return false;
    }
    std::size_t nEnd = g_sMachineDat.find('\n', nPos);
    if (nEnd == std::string::npos) {
        nEnd = g_sMachineDat.size();
    } else if (nEnd > nPos && g_sMachineDat[nEnd - 1] == '\r') {
        --nEnd;
    }
    g_sMachineDat.replace(nPos, nEnd - nPos, sNewLine);
    return true;
}

} // namespace morvane
