// The status line at the foot of the main window: a text that stays in view for the whole
// run, such as the controller image the tool works on.
#pragma once

#include <string_view>

namespace morvane {

class ConfExtAx;

// Shows sText (Windows-1252) in the window's status line, replacing what stood there.
void ShowStatusLine(ConfExtAx& window, std::string_view sText);

} // namespace morvane
