#include "madata/MadaKeyIndex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>

#include "madata/MadaStore.h"

namespace morvane {

namespace {

// Characters that continue an indexed name: a variable's name with its index and fields, as in
// RAT_MOT_AX[1] or JERK_MA.AX.E1.
constexpr std::array<bool, 256> kIndexedNameChars = [] {
    std::array<bool, 256> chars{};
    for (int c = 0; c < 256; ++c) {
        chars[c] =
            IsMadaNameChar(static_cast<char>(c)) || c == '[' || c == ']' || c == '.' || c == '#';
    }
    return chars;
}();

bool IsIndexedNameChar(char c) {
    return kIndexedNameChars[static_cast<unsigned char>(c)];
}

std::uint32_t HashOf(std::string_view s) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(s));
}

} // namespace

MadaKeyIndex::MadaKeyIndex(std::string sText)
    : m_sText(std::move(sText)), m_bIndexed(m_sText.size() < kNone) {
    const char* const pText = m_sText.data();
    const std::size_t nText = m_sText.size();
    // About one line and one name per 40 bytes in a controller's file.
    m_lineStarts.reserve(nText / 32 + 1);
    m_lineStarts.push_back(0);
    if (m_bIndexed) {
        m_names.reserve(nText / 32);
    }
    std::size_t nLine = 0;
    for (std::size_t i = 0; i < nText; ++i) {
        const char c = pText[i];
        if (c == '\n') {
            nLine = i + 1;
            m_lineStarts.push_back(nLine);
        } else if (c == ';') {
            // Nothing after a ";" counts: it is a comment.
            const void* pLf = std::memchr(pText + i, '\n', nText - i);
            i = pLf ? static_cast<std::size_t>(static_cast<const char*>(pLf) - pText) - 1 : nText;
        } else if (c == '=' && m_bIndexed) {
            AddNamesBefore(i, nLine);
        }
    }
    BuildTable();
}

// A key may begin at any name inside the run of name characters before an "=" (RAT_MOT_AX[1],
// AX.E1, E1), but only where no letter, digit or "_" stands before it, "$" looked past.
void MadaKeyIndex::AddNamesBefore(std::size_t nEq, std::size_t nLine) {
    const char* const pText = m_sText.data();
    std::size_t nRun = nEq;
    while (nRun > nLine && IsIndexedNameChar(pText[nRun - 1])) {
        --nRun;
    }
    for (std::size_t nPos = nRun; nPos < nEq; ++nPos) {
        if (!IsMadaNameChar(pText[nPos]) || (nPos > nRun && IsMadaNameChar(pText[nPos - 1]))) {
            continue;
        }
        std::size_t nBefore = nPos;
        while (nBefore > nLine && pText[nBefore - 1] == '$') {
            --nBefore;
        }
        if (nBefore == nLine || !IsMadaNameChar(pText[nBefore - 1])) {
            m_names.push_back(
                {static_cast<std::uint32_t>(nPos), static_cast<std::uint32_t>(nEq - nPos), kNone});
        }
    }
}

// Each slot keeps the first and the last place of its name; the places of one name are chained
// in text order.
void MadaKeyIndex::BuildTable() {
    std::size_t nSlots = 16;
    while (nSlots < 2 * m_names.size()) {
        nSlots *= 2;
    }
    m_slots.assign(nSlots, Slot{0, kNone, kNone});
    const char* const pText = m_sText.data();
    std::vector<std::uint32_t> hashes(m_names.size());
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        hashes[i] = HashOf(std::string_view(pText + m_names[i].nPos, m_names[i].nSize));
    }
    // The slots of a large text lie far apart in memory: ask for them ahead of their turn.
    constexpr std::size_t kAhead = 16;
    for (std::uint32_t i = 0; i < m_names.size(); ++i) {
        if (i + kAhead < m_names.size()) {
            __builtin_prefetch(&m_slots[hashes[i + kAhead] & (nSlots - 1)], 1);
        }
        const std::string_view sName(pText + m_names[i].nPos, m_names[i].nSize);
        const std::uint32_t nHash = hashes[i];
        for (std::size_t nSlot = nHash & (nSlots - 1);; nSlot = (nSlot + 1) & (nSlots - 1)) {
            Slot& slot = m_slots[nSlot];
            if (slot.nFirst == kNone) {
                slot = {nHash, i, i};
                break;
            }
            const Name& first = m_names[slot.nFirst];
            if (slot.nHash == nHash && std::string_view(pText + first.nPos, first.nSize) == sName) {
                m_names[slot.nLast].nNext = i;
                slot.nLast = i;
                break;
            }
        }
    }
}

std::uint32_t MadaKeyIndex::FirstPlaceOf(std::string_view sName) const {
    const std::uint32_t nHash = HashOf(sName);
    const std::size_t nMask = m_slots.size() - 1;
    for (std::size_t nSlot = nHash & nMask;; nSlot = (nSlot + 1) & nMask) {
        const Slot& slot = m_slots[nSlot];
        if (slot.nFirst == kNone) {
            return kNone;
        }
        const Name& first = m_names[slot.nFirst];
        if (slot.nHash == nHash &&
            std::string_view(m_sText).substr(first.nPos, first.nSize) == sName) {
            return slot.nFirst;
        }
    }
}

std::size_t MadaKeyIndex::Find(std::string_view sKey) const {
    const std::size_t nDollars = sKey.find_first_not_of('$');
    if (!m_bIndexed || nDollars == std::string_view::npos || !IsMadaNameChar(sKey[nDollars])) {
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
    for (std::uint32_t i = FirstPlaceOf(sName); i != kNone; i = m_names[i].nNext) {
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
    return {*(next - 1), next == m_lineStarts.end() ? m_sText.size() : *next - 1};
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
