/*
 * Fills the value map from the machine-data text for one INI section. ReadSourceFile checks the
 * section name, expands its list into per-axis keys, stores the list in the matching global, makes
 * sure the text is loaded, and passes the keys to ReadItems together with the text's shared index.
 * ReadItems computes every search key first, prefetches index memory a few keys ahead, and files
 * whatever ValueOf returns. ValueOf decides from the item's prefix and axis number whether to
 * leave the key out, read one bit, give a fixed value, pick a jerk field or take the line's value.
 * The four tab readers go through ReadSectionOnce, which reads again only while the section's flag
 * is still false.
 */
#include "madata/MadaReader.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/RunTimeError.h"
#include "common/TextFunctions.h"
#include "common/UiPort.h"
#include "config/IniFile.h"
#include "config/LanguageText.h"
#include "controller/ControllerConnection.h"
#include "madata/MadaFileKey.h"
#include "madata/MadaKeyIndex.h"
#include "madata/MadaStore.h"
#include "madata/ValueSyntax.h"
#include "madata/VariableKeys.h"

namespace morvane {

namespace {

// The axis number between "[" and "]" of an item; 0 when there is none or it is no whole
// number.
int ItemIndex(std::string_view sItem) {
    const std::size_t nOpen = sItem.find('[');
    // Searching from nOpen means a "]" that stands before the "[" is not taken. When there is no
    // "[", the search starts at npos and also yields npos.
    const std::size_t nClose = sItem.find(']', nOpen);
    if (nOpen == std::string_view::npos || nClose == std::string_view::npos) {
        return 0;
    }
    const std::string_view sNumber = sItem.substr(nOpen + 1, nClose - nOpen - 1);
    if (!IsNumeric(sNumber)) {
        return 0;
    }
    const double d = Val(sNumber);
    // The range check keeps the cast within int. For example "[7]" gives 7, while "[7.5]" gives 0.
    return d == std::floor(d) && std::fabs(d) < 1e6 ? static_cast<int>(d) : 0;
}

// sSearchKey: MadaSearchKey(sItem).
std::optional<std::string> ValueOf(const MadaKeyIndex& index, const std::string& sItem,
                                   std::string_view sSearchKey) {
    const int n = ItemIndex(sItem);
    // Bit-array items read bit n - 6, so axis 7 reads bit 1 and axis 12 reads bit 6.
    const bool bExternal = n >= 7 && n <= 12;
    // The lookup is deferred so that branches returning nullopt or a fixed value never search the
    // text.
    const auto lineOf = [&index, sSearchKey] { return GetLineFromKey(index, sSearchKey); };
    // These keys are filed only for axes 7..12. For those axes they fall through to the plain line
    // value at the end.
    if (sItem.starts_with("$CURR_COM_EX") || sItem.starts_with("$INC_EXTAX")) {
        if (!bExternal) {
            return std::nullopt;
        }
    } else if (IsBitArrayKey(sItem)) {
        if (!bExternal) {
            return std::nullopt;
        }
        return std::to_string(Get_Bin_Bit(GetLineValue(lineOf()), n - 6));
    } else if (sItem.starts_with("MOTORTYPE")) {
        return "NONE";
    } else if (sItem.starts_with("$JERK_MA.AX.E")) {
        // The item's last two characters name the field, for example "E3". GetJerkComponent
        // returns "" for anything outside E1..E6.
        return GetJerkComponent(lineOf(), std::string_view(sItem).substr(sItem.size() - 2));
    }
    return GetLineValue(lineOf());
}

// The items' lines are looked up one after another: the memory each lookup waits for is asked
// for a few items ahead, so that a large file's index does not make each one wait in turn.
void ReadItems(const MadaKeyIndex& index, const KeyedCollection& items, double dMin, double dMax,
               double& dValue) {
    std::vector<std::string> searchKeys;
    searchKeys.reserve(static_cast<std::size_t>(items.Count()));
    for (const auto& item : items) {
        searchKeys.push_back(MadaSearchKey(item.sItem));
    }
    // Slots are asked for further ahead than places, because a place can only be prefetched once
    // its slot is in memory. The slot for key i + 4 was asked for four items earlier.
    constexpr std::size_t kSlotAhead = 8;
    constexpr std::size_t kPlaceAhead = 4;
    std::size_t i = 0;
    for (const auto& item : items) {
        if (i + kSlotAhead < searchKeys.size()) {
            index.Prefetch(searchKeys[i + kSlotAhead], MadaKeyIndex::Ahead::Slot);
        }
        if (i + kPlaceAhead < searchKeys.size()) {
            index.Prefetch(searchKeys[i + kPlaceAhead], MadaKeyIndex::Ahead::Place);
        }
        // searchKeys was built in the same order as items, so i++ keeps the two in step. A nullopt
        // leaves the key out of the value map. An exception here ends the loop.
        if (std::optional<std::string> value = ValueOf(index, item.sItem, searchKeys[i++])) {
            g_colMadaValues.Add(std::move(*value), item.sItem);
        }
        // The progress bar counts every item, whether or not it was filed.
        dValue += 1;
        Ui().ShowProgress(dMin, dMax, dValue);
    }
}

bool ReadSectionOnce(std::string_view sSection, bool& bRead) {
    if (!bRead) {
        bRead = ReadSourceFile(sSection);
    }
    // The bar is hidden and the pointer restored even when the flag was already set and nothing
    // was read.
    Ui().HideProgress();
    Ui().SetBusyPointer(false);
    return bRead;
}

} // namespace

std::optional<std::string> ReadMadaValue(const MadaKeyIndex& index, const std::string& sItem) {
    return ValueOf(index, sItem, MadaSearchKey(sItem));
}

std::optional<std::string> ReadMadaValue(std::string_view sText, const std::string& sItem) {
    // Builds a whole index of a copy of sText for this single lookup.
    return ReadMadaValue(MadaKeyIndex(std::string(sText)), sItem);
}

bool ReadSourceFile(std::string_view sSection) {
    const bool bMainData = EqualsNoCase(sSection, "MainData");
    const bool bMainAxes = EqualsNoCase(sSection, "MainAxesVar");
    const bool bExtAxes = EqualsNoCase(sSection, "ExtAxesVar");
    const bool bExtKin = EqualsNoCase(sSection, "ExtKinVar");
    if (!bMainData && !bMainAxes && !bExtAxes && !bExtKin) {
        return false;
    }
    KeyedCollection list = ReadIniSection(sSection);
    KeyedCollection items;
    if (bMainData) {
        // MainData has no axis number, hence the range 1..1. ExtKinVar keeps its expanded items,
        // while the other sections keep the raw list, which ListedMadaKeys expands again later.
        items = ExpandIndexedNames(list, 1, 1);
        g_colMainDataList = std::move(list);
    } else if (bExtAxes) {
        items = ExpandIndexedNames(list, 7, 12);
        g_colExtAxesList = std::move(list);
    } else if (bMainAxes) {
        items = ExpandIndexedNames(list, 1, 6);
        g_colMainAxesList = std::move(list);
    } else {
        items = ExpandKinematicNames(list, 1, 6);
        g_colExtKinList = items;
    }

    if (g_sMachineDat.empty()) {
        LoadControllerFile("$MACHINE.DAT", g_sMachineDat);
    }
    // An empty text even after loading ends the program.
    if (g_sMachineDat.empty()) {
        MsgBox(T("CanNotReadMachineDat"), MsgButtons::OK, MsgIcon::None);
        ExitProgram(true);
    }

    // dValue starts at dMin + 1 and grows by 1 per item. With 10 items it ends at 11.0001, just
    // below dMax = 11.005.
    const double dMin = 0.0001;
    const double dMax = items.Count() + 1.005;
    double dValue = dMin + 1;
    Ui().ShowProgress(dMin, dMax, dValue);
    // Taken after loading, so the index matches the current text.
    const MadaKeyIndex& index = MachineDatIndex();
    try {
        ReadItems(index, items, dMin, dMax, dValue);
    } catch (const RunTimeError&) {
        MsgBox(T("CanNotReadMachineDat"), MsgButtons::OK, MsgIcon::Error);
    }
    Ui().HideProgress();
    return true;
}

bool ReadMainData() {
    return ReadSectionOnce("MainData", g_bMainDataRead);
}
bool ReadMainAxesVar() {
    return ReadSectionOnce("MainAxesVar", g_bMainAxesRead);
}
bool ReadExtAxesVar() {
    return ReadSectionOnce("ExtAxesVar", g_bExtAxesRead);
}
bool ReadExtKinVar() {
    return ReadSectionOnce("ExtKinVar", g_bExtKinRead);
}

} // namespace morvane
