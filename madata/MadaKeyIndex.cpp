#include "madata/MadaKeyIndex.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "madata/MadaStore.h"

namespace morvane {

namespace {

// Characters that continue an indexed name: a variable's name with its index and fields, as in
// RAT_MOT_AX[1] or JERK_MA.AX.E1.
bool IsIndexedNameChar(char c) {
    return IsMadaNameChar(c) || c == '[' || c == ']' || c == '.' || c == '#';
}

std::size_t HashOf(std::string_view s) {
    return std::hash<std::string_view>{}(s);
}

} // namespace

MadaKeyIndex::MadaKeyIndex(std::string sText) : m_sText(std::move(sText)) {
    const char* const pText = m_sText.data();
    const std::size_t nText = m_sText.size();
    std::size_t nLine = 0;
    while (nLine < nText) {
        m_lineStarts.push_back(nLine);
        const void* pLf = std::memchr(pText + nLine, '\n', nText - nLine);
        const std::size_t nLineEnd =
            pLf ? static_cast<std::size_t>(static_cast<const char*>(pLf) - pText) : nText;
        // Nothing after a ";" counts: it is a comment.
        const void* pSemi = std::memchr(pText + nLine, ';', nLineEnd - nLine);
        const std::size_t nEnd =
            pSemi ? static_cast<std::size_t>(static_cast<const char*>(pSemi) - pText) : nLineEnd;
        for (const void* pEq = std::memchr(pText + nLine, '=', nEnd - nLine); pEq;) {
            const auto nEq = static_cast<std::size_t>(static_cast<const char*>(pEq) - pText);
            std::size_t nRun = nEq;
            while (nRun > nLine && IsIndexedNameChar(pText[nRun - 1])) {
                --nRun;
            }
            // A key may begin at any name inside the run (RAT_MOT_AX[1], AX.E1, E1), but only
            // where no letter, digit or "_" stands before it, "$" looked past.
            for (std::size_t nPos = nRun; nPos < nEq; ++nPos) {
                if (!IsMadaNameChar(pText[nPos]) ||
                    (nPos > nRun && IsMadaNameChar(pText[nPos - 1]))) {
                    continue;
                }
                std::size_t nBefore = nPos;
                while (nBefore > nLine && pText[nBefore - 1] == '$') {
                    --nBefore;
                }
                if (nBefore == nLine || !IsMadaNameChar(pText[nBefore - 1])) {
                    m_names.push_back({nPos, nEq - nPos, std::string_view::npos});
                }
            }
            pEq = nEq + 1 < nEnd ? std::memchr(pText + nEq + 1, '=', nEnd - nEq - 1) : nullptr;
        }
        nLine = nLineEnd + 1;
    }
    if (nLine == nText) {
        // After a last "\n": where the line after it would start, so that LineAround finds it.
        m_lineStarts.push_back(nText);
    }
    std::size_t nSlots = 16;
    while (nSlots < 2 * m_names.size()) {
        nSlots *= 2;
    }
    m_slots.assign(nSlots, std::string_view::npos);
    std::vector<std::size_t> lastOf(nSlots, std::string_view::npos);
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        const std::string_view sName(pText + m_names[i].nPos, m_names[i].nSize);
        for (std::size_t nSlot = HashOf(sName) & (nSlots - 1);;
             nSlot = (nSlot + 1) & (nSlots - 1)) {
            if (m_slots[nSlot] == std::string_view::npos) {
                m_slots[nSlot] = lastOf[nSlot] = i;
                break;
            }
            const Name& first = m_names[m_slots[nSlot]];
            if (std::string_view(pText + first.nPos, first.nSize) == sName) {
                m_names[lastOf[nSlot]].nNext = i;
                lastOf[nSlot] = i;
                break;
            }
        }
    }
}

std::size_t MadaKeyIndex::FirstPlaceOf(std::string_view sName) const {
    const std::size_t nMask = m_slots.size() - 1;
    for (std::size_t nSlot = HashOf(sName) & nMask;; nSlot = (nSlot + 1) & nMask) {
        const std::size_t nFirst = m_slots[nSlot];
        if (nFirst == std::string_view::npos ||
            std::string_view(m_sText).substr(m_names[nFirst].nPos, m_names[nFirst].nSize) ==
                sName) {
            return nFirst;
        }
    }
}

std::size_t MadaKeyIndex::Find(std::string_view sKey) const {
    const std::size_t nDollars = sKey.find_first_not_of('$');
    if (nDollars == std::string_view::npos || !IsMadaNameChar(sKey[nDollars])) {
        return FindMadaKey(m_sText, sKey);
    }
    std::size_t nNameEnd = nDollars;
    while (nNameEnd < sKey.size() && IsIndexedNameChar(sKey[nNameEnd])) {
        ++nNameEnd;
    }
    if (nNameEnd == sKey.size() || sKey[nNameEnd] != '=') {
        return FindMadaKey(m_sText, sKey);
    }
    const std::string_view sName = sKey.substr(nDollars, nNameEnd - nDollars);
    const std::string_view sRest = sKey.substr(nNameEnd);
    const std::string_view sText = m_sText;
    for (std::size_t i = FirstPlaceOf(sName); i != std::string_view::npos; i = m_names[i].nNext) {
        const std::size_t nPos = m_names[i].nPos;
        if (nPos < nDollars ||
            sText.substr(nPos - nDollars, nDollars) != sKey.substr(0, nDollars) ||
            sText.substr(nPos + sName.size(), sRest.size()) != sRest) {
            continue;
        }
        const std::size_t nAfter = nPos + sName.size() + sRest.size();
        if (IsMadaNameChar(sKey.back()) && nAfter < sText.size() && IsMadaNameChar(sText[nAfter])) {
            continue;
        }
        return nPos - nDollars;
    }
    return std::string_view::npos;
}

MadaKeyIndex::Line MadaKeyIndex::LineAround(std::size_t nPos) const {
    const auto next = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), nPos);
    const std::size_t nStart = next == m_lineStarts.begin() ? 0 : *(next - 1);
    return {nStart, next == m_lineStarts.end() ? m_sText.size() : *next - 1};
}

namespace {

std::optional<MadaKeyIndex> g_oMachineDatIndex;

} // namespace

const MadaKeyIndex& MachineDatIndex() {
    if (!g_oMachineDatIndex || g_oMachineDatIndex->Text() != g_sMachineDat) {
        g_oMachineDatIndex.emplace(g_sMachineDat);
    }
    return *g_oMachineDatIndex;
}

void KeepMachineDatIndex(MadaKeyIndex index) {
    g_oMachineDatIndex.emplace(std::move(index));
}

} // namespace morvane
