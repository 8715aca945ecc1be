// Whole-file reading and safe replacement of files: a replacement is written to a temporary
// file in the same folder, flushed and renamed over the old one, so a failure keeps the old file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/KeyedCollection.h"

namespace morvane {

// All bytes of the file (Windows-1252 text held as it is). False when it cannot be read.
bool ReadWholeFile(std::string_view sPath, std::string& sText);
// One item per text line, without line ends (CR LF or LF); nothing when the file is missing
// or empty.
std::optional<KeyedCollection> ReadFileLines(std::string_view sPath);
// Replaces the file by sText followed by CR LF. On failure an error box with the reason
// through the Ui port, the reason in *psError, and False; the old file is then unchanged.
bool WriteWholeFile(std::string_view sPath, std::string_view sText, std::string* psError = nullptr);
// Whether a replaced file must be on the disk when the call returns, or may stay in the page
// cache for a while (a scratch copy that is made again whenever it is needed).
enum class Flush { ToDisk, Later };
// Replaces the file by exactly these bytes, atomically: a temporary in the same folder, flushed,
// renamed over the file, the folder flushed after it (neither flushed with Flush::Later). A file
// or folder without write permission for its owner is not written. Temporaries of killed runs in
// that folder are removed first. On failure False and the reason in *psError (when given); no
// box.
bool ReplaceFileAtomically(std::string_view sPath, std::string_view sBytes,
                           std::string* psError = nullptr, Flush flush = Flush::ToDisk);
// A temporary of ReplaceFileAtomically: listings of a folder leave such names out.
bool IsTemporaryFileName(std::string_view sName);
bool FileExists(std::string_view sPath);
// A file without write permission for its owner counts as read-only.
bool IsReadOnly(std::string_view sPath);

} // namespace morvane
