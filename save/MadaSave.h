// Writing the pending machine-data changes back: the changed lines rewritten, the interpreters
// stopped, the local copy and the controller's $MACHINE.DAT written, the submit restarted.
#pragma once

#include <string_view>

namespace morvane {

// True when every pending change was saved. Nothing reaches the controller unless every pending
// value passes its definition's checks, the rewritten text reads back as meant, the controller's
// file is still the one the program read and the interlocks hold at the moment of the write; the
// file written is read back and compared, and the old one put back on a difference. A change
// whose line could not be rewritten stays pending and is named. bNoQuestion skips the question
// whether to save (the program exit has asked already). The main window's controls are locked
// for the whole call.
bool SaveMachineData(bool bNoQuestion);

// Writes a backup's text back into the controller under the same guards as a save; refused while
// changes are pending. True when the controller holds it and the value map was read from it.
bool RestoreMachineData(std::string_view sBackupText);

enum class LineUpdate { Rewritten, NoLine, NotRewritten };

// Rewrites the line of one changed variable in g_sMachineDat with its pending value (for a
// bit-string array, with the bit string of its current elements) and logs the change. Motor
// types have no line (NoLine); a key whose line is missing or cannot be rebuilt changes nothing.
LineUpdate UpdateMadaLine(std::string_view sKey);

} // namespace morvane
