/*
 * Builds the text of a servo file and writes it to disk. BuildServoFileText walks the view list in
 * order. Comment entries go into an asterisk-framed banner sized to the longest comment, and
 * parameter entries become fixed-width PI lines that end in a comment read from the SF_COMMENTS
 * section. The lines are joined with CR LF. WriteTextToFileBinary replaces the target file and
 * shows any error text in a message box.
 */
#include "servo/ServoFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/CodePage.h"
#include "common/FileIo.h"
#include "common/RunTimeError.h"
#include "common/TextFunctions.h"
#include "common/UiPort.h"
#include "config/IniFile.h"
#include "grids/ChangeLists.h"
#include "madata/CharacterOps.h"
#include "servo/ServoFileModel.h"

namespace morvane {

namespace {

constexpr std::size_t kFieldWidth = 8;

// Longer strings are returned whole, not truncated; "1092" padded to 8 gives "    1092".
std::string PadLeft(std::string_view s, std::size_t nWidth) {
    std::string sOut(nWidth > s.size() ? nWidth - s.size() : 0, ' ');
    sOut += s;
    return sOut;
}

std::string PadRight(std::string_view s, std::size_t nWidth) {
    std::string sOut(s);
    if (sOut.size() < nWidth) {
        sOut.append(nWidth - sOut.size(), ' ');
    }
    return sOut;
}

std::string CurrentValue(std::string_view sKey) {
    bool bChanged = false;
    return GetSFValue(sKey, bChanged);
}

// Drops the first two characters of the name, which must be at least two long. For "PI1092" with
// value 25 the line starts "PI    1092,  0 =      25    ;", followed by the comment stored under
// PI1092.
std::string ParameterLine(const std::string& sName) {
    const std::string sNumber = sName.substr(2);
    return "PI" + PadLeft(sNumber, kFieldWidth) +
           ",  0 =" + PadLeft(CurrentValue(sName), kFieldWidth) + "    ;" +
           ReadIniValue("SF_COMMENTS", "PI" + sNumber);
}

} // namespace

bool BuildServoFileText(std::string& sText) {
    sText.clear();
    try {
        std::vector<std::string> comments;
        std::vector<std::string> parameters;
        for (const auto& entry : g_colSFViewList) {
            const std::string sName = RemoveBlanks(entry.sItem);
            if (IsCommentKey(sName)) {
                comments.push_back(RemoveQuotes(CurrentValue(sName)));
            } else if (IsParameterKey(sName)) {
                parameters.push_back(ParameterLine(UCase(sName)));
            }
        }
        // The widest comment sets the banner width. With comments "AB" and "ABCD" the width is 4,
        // so "AB" becomes ";*** AB    ***".
        std::size_t nWidth = 0;
        for (const std::string& sComment : comments) {
            nWidth = std::max(nWidth, sComment.size());
        }
        const std::string sFrame = ";***" + std::string(nWidth + 2, '*') + "***";
        std::vector<std::string> lines{sFrame};
        for (const std::string& sComment : comments) {
            lines.push_back(";*** " + PadRight(sComment, nWidth + 2) + "***");
        }
        // With no parameters, the second frame and the ";" before the PI lines are left out.
        if (!parameters.empty()) {
            lines.push_back(sFrame);
            lines.push_back(";");
            lines.insert(lines.end(), parameters.begin(), parameters.end());
        }
        lines.push_back(";");
        std::string sJoined;
        // Line ends go only between lines, so the text has no trailing CR LF.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                sJoined += kCrLf;
            }
            sJoined += lines[i];
        }
        sText = std::move(sJoined);
        return true;
    } catch (const RunTimeError&) {
        return false;
    }
}

bool WriteTextToFileBinary(std::string_view sPath, std::string_view sText) {
    std::string sError;
    if (ReplaceFileAtomically(sPath, sText, &sError)) {
        return true;
    }
    MsgBox(sError, MsgButtons::OK, MsgIcon::Error, MsgAnswer::OK);
    return false;
}

} // namespace morvane
