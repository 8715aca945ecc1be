// The external-axis archive: export of the current external-axis values into a small ".dat"
// text, and import of such a text from a controller of the same type as pending changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// True when the archive file was written.
bool ExportArchive();
// True when the archive was read and its values filed as pending changes. An archive of
// another controller type, without its version line or cut off before its end line imports
// nothing.
bool ImportArchive();
// A value of an archive for a key of the machine data, in upper case, and why its check refused
// it ("" when it passed or equals the value read from the file).
struct ArchiveChange {
    std::string sKey;
    std::string sValue;
    std::string sRefusal;     // why the value fails its definition's checks, "" when it passes
    std::string sBeyondLimit; // the limit a value that passes lies beyond, "" when within
};
// The values an archive text holds for the import list, in its order. False when the text is no
// whole archive (sError stays "") or one of another controller type (sError is the box text).
bool ReadArchiveChanges(std::string_view sText, std::vector<ArchiveChange>& changes,
                        std::string& sError);
// The name under which a value-map key is archived, "" when it is not archived. A $JERK_MA key
// of an external axis also becomes the key its value is read under ($JERK_MA.AX.E1..E6).
std::string ArchiveName(std::string& sKey);

} // namespace morvane
