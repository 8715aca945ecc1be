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
    // About one name per 40 bytes in a controller's file.
    if (m_bIndexed) {
        m_names.reserve(nText / 32);
    }
    std::size_t nLine = 0;
    for (std::size_t i = 0; i < nText; ++i) {
        const char c = pText[i];
        if (c == '\n') {
            nLine = i + 1;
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

// Each slot holds the first place of its name; the places of one name are chained in text
// order, built from the last name back so that each place goes in front of its chain.
void MadaKeyIndex::BuildTable() {
    // Two thirds full at most, and no larger: a large text's table stays as small as it can.
    const std::size_t nSlots = 16 + m_names.size() * 3 / 2;
    m_slots.assign(nSlots, Slot{0, kNone, 0});
    const char* const pText = m_sText.data();
    std::vector<std::uint32_t> hashes(m_names.size());
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        hashes[i] = HashOf(std::string_view(pText + m_names[i].nPos, m_names[i].nSize));
    }
    // The slots of a large text lie far apart in memory: ask for them ahead of their turn.
    constexpr std::uint32_t kAhead = 16;
    for (std::uint32_t i = static_cast<std::uint32_t>(m_names.size()); i-- > 0;) {
        if (i >= kAhead) {
            __builtin_prefetch(&m_slots[HomeSlot(hashes[i - kAhead])], 1);
        }
        const std::string_view sName(pText + m_names[i].nPos, m_names[i].nSize);
        const std::uint32_t nHash = hashes[i];
        for (std::size_t nSlot = HomeSlot(nHash);; nSlot = NextSlot(nSlot)) {
            Slot& slot = m_slots[nSlot];
            if (slot.nFirst == kNone) {
                slot = {nHash, i, m_names[i].nPos};
                break;
            }
            if (slot.nHash == nHash && IsNameAt(slot.nPos, sName)) {
                m_names[i].nNext = slot.nFirst;
                slot.nFirst = i;
                slot.nPos = m_names[i].nPos;
                break;
            }
        }
    }
}

// The hash scaled to the table's size, whatever that is.
std::size_t MadaKeyIndex::HomeSlot(std::uint32_t nHash) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(nHash) * m_slots.size()) >> 32);
}

std::size_t MadaKeyIndex::NextSlot(std::size_t nSlot) const {
    return nSlot + 1 == m_slots.size() ? 0 : nSlot + 1;
}

// Every indexed name runs up to the "=" after it.
bool MadaKeyIndex::IsNameAt(std::size_t nPos, std::string_view sName) const {
    const std::string_view sText = m_sText;
    return sText.substr(nPos, sName.size()) == sName && nPos + sName.size() < sText.size() &&
           sText[nPos + sName.size()] == '=';
}

const MadaKeyIndex::Slot* MadaKeyIndex::SlotOf(std::string_view sName) const {
    const std::uint32_t nHash = HashOf(sName);
    for (std::size_t nSlot = HomeSlot(nHash);; nSlot = NextSlot(nSlot)) {
        const Slot& slot = m_slots[nSlot];
        if (slot.nFirst == kNone) {
            return nullptr;
        }
        if (slot.nHash == nHash && IsNameAt(slot.nPos, sName)) {
            return &slot;
        }
    }
}

// The name a key of the form NAME=... is looked up under (the "$" before it left out); "" for
// any other key, which is searched in the text.
std::string_view MadaKeyIndex::IndexedName(std::string_view sKey) const {
    const std::size_t nDollars = sKey.find_first_not_of('$');
    if (!m_bIndexed || nDollars == std::string_view::npos || !IsMadaNameChar(sKey[nDollars])) {
        return {};
    }
    std::size_t nNameEnd = nDollars;
    while (nNameEnd < sKey.size() && IsIndexedNameChar(sKey[nNameEnd])) {
        ++nNameEnd;
    }
    if (nNameEnd == sKey.size() || sKey[nNameEnd] != '=') {
        return {};
    }
    return sKey.substr(nDollars, nNameEnd - nDollars);
}

void MadaKeyIndex::Prefetch(std::string_view sKey, Ahead ahead) const {
    const std::string_view sName = IndexedName(sKey);
    if (sName.empty()) {
        return;
    }
    const Slot& slot = m_slots[HomeSlot(HashOf(sName))];
    if (ahead == Ahead::Slot) {
        __builtin_prefetch(&slot);
    } else if (slot.nFirst != kNone) {
        __builtin_prefetch(m_sText.data() + slot.nPos);
    }
}

std::size_t MadaKeyIndex::Find(std::string_view sKey) const {
    const std::string_view sName = IndexedName(sKey);
    if (sName.empty()) {
        return FindMadaKey(m_sText, sKey);
    }
    const std::size_t nDollars = sKey.find_first_not_of('$');
    const std::string_view sRest = sKey.substr(nDollars + sName.size());
    const std::string_view sText = m_sText;
    const Slot* pSlot = SlotOf(sName);
    if (!pSlot) {
        return std::string_view::npos;
    }
    // The first place comes from the slot itself; the list of places only when it does not fit.
    for (std::uint32_t i = pSlot->nFirst; i != kNone; i = m_names[i].nNext) {
        const std::size_t nPos = i == pSlot->nFirst ? pSlot->nPos : m_names[i].nPos;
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
    const char* const pText = m_sText.data();
    const void* pBefore = memrchr(pText, '\n', nPos);
    const void* pLf = std::memchr(pText + nPos, '\n', m_sText.size() - nPos);
    return {pBefore ? static_cast<std::size_t>(static_cast<const char*>(pBefore) - pText) + 1 : 0,
            pLf ? static_cast<std::size_t>(static_cast<const char*>(pLf) - pText) : m_sText.size()};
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
