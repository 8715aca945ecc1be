// Writing the pending machine-data changes back: the changed lines rewritten, the interpreters
// stopped, the local copy and the controller's $MACHINE.DAT written, the submit restarted.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class MadaRewrite;

// True when every pending change was saved. Nothing reaches the controller unless every pending
// value passes its definition's checks, the rewritten text reads back as meant, the controller's
// file is still the one the program read and the interlocks hold at the moment of the write; the
// file written is read back and compared, and the old one put back on a difference. A save
// writes all its changes or none: a change whose line cannot be rewritten refuses it, named.
// bNoQuestion skips the question whether to save (the program exit has asked already). The main
// window's controls are locked for the whole call.
bool SaveMachineData(bool bNoQuestion);

// Writes a backup's text back into the controller under the same guards as a save; refused while
// changes are pending. True when the controller holds it and the value map was read from it.
bool RestoreMachineData(std::string_view sBackupText);

// A line of $MACHINE.DAT as a save of the pending changes would rewrite it (its number in the
// file as it stands, from 1; the text without its line end).
struct LinePreview {
    int nLine;
    std::string sOld;
    std::string sNew;
};
// The lines the save would rewrite, in file order; nothing is changed or logged.
std::vector<LinePreview> PreviewSave();
// The lines of sNew that differ from those of sOld, in file order; nullopt when the two texts
// differ in their number of lines.
std::optional<std::vector<LinePreview>> DifferingLines(std::string_view sOld,
                                                       std::string_view sNew);
// The pending changes a save would write whose line in $MACHINE.DAT cannot be found or rebuilt;
// while there is one, a save writes nothing.
std::vector<std::string> ChangesWithoutLine();

enum class LineUpdate { Rewritten, NoLine, NotRewritten };

// Rewrites the line of one changed variable in the rewrite of g_sMachineDat with its pending
// value (for a bit-string array, with the bit string of its current elements) and logs the
// change. Motor types have no line (NoLine); a key whose line is missing or cannot be rebuilt
// changes nothing.
LineUpdate UpdateMadaLine(MadaRewrite& rewrite, std::string_view sKey);
// The same for many keys, one after another, their changes logged in one write.
std::vector<LineUpdate> UpdateMadaLines(MadaRewrite& rewrite, const std::vector<std::string>& keys);

} // namespace morvane
