/*
 * Pending changes of machine data and of the servo file are kept as keyed collections beside the
 * values read. A put compares the new value with the value read and either files it as pending or
 * drops the pending entry. It then tells the change history, with before and after, only when the
 * pending state really moved. The getters return the pending value when there is one, else the
 * value read, upper-cased.
 */
#include "grids/ChangeLists.h"

#include <optional>

#include "common/TextFunctions.h"
#include "grids/ChangeHistory.h"
#include "madata/MadaStore.h"

namespace morvane {

// Pending machine-data values by key; a key is present only while its value differs from
// g_colMadaValues, compared upper-cased.
KeyedCollection g_colMadaChanges;
KeyedCollection g_colSFChanges;
KeyedCollection g_colSFNeededVals;
KeyedCollection g_colSFValues;

namespace {

// Every change of a key is a removal and an append, so the entry moves to the end.
void Record(KeyedCollection& col, std::string_view sKey, std::string_view sValue) {
    col.RemoveIfPresent(sKey);
    col.Add(std::string(sValue), std::string(sKey));
}

// nullopt when nothing is pending, so that before and after can tell "no change" apart from any
// value.
std::optional<std::string> Pending(std::string_view sKey) {
    return KeyExists(g_colMadaChanges, sKey) ? std::optional(g_colMadaChanges.Item(sKey))
                                             : std::nullopt;
}

} // namespace

// sValue is upper-cased in place, so the caller sees the form that was filed. Setting a key back
// to its read value withdraws its change: read "1", pending "2", put "1" removes the entry and the
// history gets before "2", after nullopt.
void PutMadaChange(std::string_view sKey, std::string& sValue) {
    sValue = UCase(sValue);
    const std::string sRead = UCase(g_colMadaValues.Item(sKey));
    const std::optional<std::string> before = Pending(sKey);
    if (sValue != sRead) {
        Record(g_colMadaChanges, sKey, sValue);
    } else {
        g_colMadaChanges.RemoveIfPresent(sKey);
    }
    // Putting the same pending value again leaves before equal to after, so no step is recorded.
    if (const std::optional<std::string> after = Pending(sKey); after != before) {
        RecordChange(sKey, before, after);
    }
}

std::string GetMadaValue(std::string_view sKey) {
    if (KeyExists(g_colMadaChanges, sKey)) {
        return UCase(g_colMadaChanges.Item(sKey));
    }
    return UCase(g_colMadaValues.Item(sKey));
}

// Unlike PutMadaChange, this compares without upper-casing, and a key missing from g_colSFValues
// is always filed as pending.
void PutSFChange(std::string_view sKey, std::string_view sValue) {
    const std::optional<std::string> before =
        KeyExists(g_colSFChanges, sKey) ? std::optional(g_colSFChanges.Item(sKey)) : std::nullopt;
    if (KeyExists(g_colSFValues, sKey) && g_colSFValues.Item(sKey) == sValue) {
        g_colSFChanges.RemoveIfPresent(sKey);
    } else {
        Record(g_colSFChanges, sKey, sValue);
    }
    const std::optional<std::string> after =
        KeyExists(g_colSFChanges, sKey) ? std::optional(g_colSFChanges.Item(sKey)) : std::nullopt;
    if (after != before) {
        RecordServoChange(sKey, before, after);
    }
}

// bChanged is true only when a servo change is pending; a key known to neither collection gives
// "".
std::string GetSFValue(std::string_view sKey, bool& bChanged) {
    bChanged = false;
    if (KeyExists(g_colSFChanges, sKey)) {
        bChanged = true;
        return UCase(g_colSFChanges.Item(sKey));
    }
    if (KeyExists(g_colSFValues, sKey)) {
        return UCase(g_colSFValues.Item(sKey));
    }
    return {};
}

std::string GetSFNeededVal(std::string_view sKey) {
    return KeyExists(g_colSFNeededVals, sKey) ? UCase(g_colSFNeededVals.Item(sKey)) : std::string();
}

} // namespace morvane
