// Where each variable's key stands in one machine-data text, found in one pass over the text,
// so that looking up every key of a file costs about as much as reading it once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class MadaKeyIndex {
public:
    // Keeps its own copy of the text: the index stays valid whatever happens to the original.
    explicit MadaKeyIndex(std::string sText);

    const std::string& Text() const { return m_sText; }
    // Exactly FindMadaKey(Text(), sKey). Keys of the form NAME=... (the search keys of the
    // value map) are looked up in the index; any other key is searched in the text.
    std::size_t Find(std::string_view sKey) const;
    // The line holding nPos: its first character and its "\n" (the text's size for a last
    // line without one).
    struct Line {
        std::size_t nStart;
        std::size_t nLf;
    };
    Line LineAround(std::size_t nPos) const;
    // For reading many keys one after another: asks the memory ahead of time for what a later
    // Find(sKey) waits for first, the key's slot (Ahead::Slot) or, once that is at hand, the
    // place in the text it points to (Ahead::Place). Changes no result.
    enum class Ahead { Slot, Place };
    void Prefetch(std::string_view sKey, Ahead ahead) const;

private:
    // Positions fit 32 bits: a text of 4 GiB or more is not indexed, only searched.
    struct Name {
        std::uint32_t nPos;  // first character of the name, after any "$"
        std::uint32_t nSize; // up to the "=" that follows it
        std::uint32_t nNext; // the next place of the same name, kNone at the last
    };
    struct Slot {
        std::uint32_t nHash;
        std::uint32_t nFirst; // kNone: empty
        std::uint32_t nPos;   // the first place's position, looked up without the list
    };
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    void AddNamesBefore(std::size_t nEq, std::size_t nLine);
    void BuildTable();
    std::size_t HomeSlot(std::uint32_t nHash) const;
    std::size_t NextSlot(std::size_t nSlot) const;
    std::string_view IndexedName(std::string_view sKey) const;
    bool IsNameAt(std::size_t nPos, std::string_view sName) const;
    const Slot* SlotOf(std::string_view sName) const;

    std::string m_sText;
    bool m_bIndexed;
    std::vector<Name> m_names; // every indexed name, in text order
    std::vector<Slot> m_slots; // open-addressed table of the names
};

// The index of g_sMachineDat, built again whenever the text differs from the one it was made
// from (checked by content, once per call).
const MadaKeyIndex& MachineDatIndex();
// Takes over an index already built for the text g_sMachineDat now holds (after a save), so
// the next reading needs no new pass.
void KeepMachineDatIndex(MadaKeyIndex index);

} // namespace morvane
