/*
 * Lists the pending changes for review: first the keys of ListedMadaKeys that have a pending
 * change, each once whatever its letter case, then every other pending change in the change list's
 * order. Each row takes its unit and limits from the key's definition, and shows the NoLineInFile
 * text in place of its file key when ChangesWithoutLine names the key.
 */
#include "save/ChangeReview.h"

#include <set>

#include "common/TextFunctions.h"
#include "config/LanguageText.h"
#include "grids/ChangeLists.h"
#include "madata/ControlType.h"
#include "madata/MadaFileKey.h"
#include "madata/MadaStore.h"
#include "save/MadaSave.h"

namespace morvane {

namespace {

ReviewRow RowOf(const std::string& sKey, const std::set<std::string>& withoutLine) {
    // A key without a definition gets six empty fields, so its unit and limits show empty.
    const std::array<std::string, 6> def =
        DefinitionFields(VariableOfKey(sKey)).value_or(std::array<std::string, 6>{});
    return {sKey,
            withoutLine.contains(UCase(sKey)) ? T("NoLineInFile") : MadaFileKey(sKey),
            KeyExists(g_colMadaValues, sKey) ? g_colMadaValues.Item(sKey) : std::string(),
            g_colMadaChanges.Item(sKey),
            def[5],
            def[1],
            def[2],
            OriginOf(sKey)};
}

} // namespace

std::vector<ReviewRow> ReviewRows() {
    std::set<std::string> withoutLine;
    for (const std::string& sKey : ChangesWithoutLine()) {
        withoutLine.insert(UCase(sKey));
    }
    std::vector<ReviewRow> rows;
    std::set<std::string> listed;
    for (const std::string& sKey : ListedMadaKeys()) {
        if (KeyExists(g_colMadaChanges, sKey) && listed.insert(UCase(sKey)).second) {
            rows.push_back(RowOf(sKey, withoutLine));
        }
    }
    for (const auto& entry : g_colMadaChanges) {
        if (!listed.contains(UCase(entry.sKey))) {
            rows.push_back(RowOf(entry.sKey, withoutLine));
        }
    }
    return rows;
}

} // namespace morvane
