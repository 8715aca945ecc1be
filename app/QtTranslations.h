// Qt's own texts in the language of the tool: the buttons of message boxes, the file dialogs
// and the edit menus of text boxes.
#pragma once

#include <string_view>

namespace morvane {

// Installs Qt's translations of this language ("de", ...) in place of any installed before;
// English, or a language Qt has no translations of, leaves Qt's own English. True when a
// translation was installed.
bool InstallQtTranslations(std::string_view sLanguage);

} // namespace morvane
