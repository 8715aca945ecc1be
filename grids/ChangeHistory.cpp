/*
 * Keeps undo and redo histories of the pending machine-data changes in g_colMadaChanges and, apart
 * from them, of the servo-file changes in g_colSFChanges. Each reported change stores a key's
 * value before and after. A ChangeStep object, which may be nested, gathers all changes reported
 * while it lives into one step; the step closes when the outermost ChangeStep ends. Undo and redo
 * move whole steps between the stacks and write the stored values back. For machine data the
 * history also keeps each pending key's origin and, for values an edit brought along, the edit
 * keys that led to them, so withdrawing an edit withdraws those values too.
 */
#include "grids/ChangeHistory.h"

#include <algorithm>
#include <map>
#include <vector>

#include "common/TextFunctions.h"
#include "config/LanguageText.h"
#include "grids/ChangeLists.h"

namespace morvane {

namespace {

// A nullopt value means the key had, or gets, no pending entry. The two origins let undo and redo
// restore the key's origin as well.
struct KeyChange {
    std::string sKey;
    std::optional<std::string> before;
    std::optional<std::string> after;
    ChangeOrigin originBefore;
    ChangeOrigin originAfter;
};

using Step = std::vector<KeyChange>;

// While nOpenSteps is above zero, open gathers the changes of the running steps. origin is the
// origin of the innermost running step, and Edit outside any step.
struct History {
    std::vector<Step> undo;
    std::vector<Step> redo;
    Step open;
    // The servo-file edits, apart: undo on the servo-file tab takes back those, and only those.
    std::vector<Step> servoUndo;
    std::vector<Step> servoRedo;
    Step servoOpen;
    int nOpenSteps = 0;
    ChangeOrigin origin = ChangeOrigin::Edit;
    std::map<std::string, ChangeOrigin> origins; // by key in upper case
    // The values an edit brought along (motor data, defaults of inactive axes), by key in upper
    // case: the keys, in upper case, of the edits of their step.
    std::map<std::string, std::vector<std::string>> leads;
};

History& TheHistory() {
    static History history;
    return history;
}

// Any pending entry is removed before the value is added, so the key ends with exactly the stored
// value, or with no entry for nullopt. Its origin follows the value; leads stay untouched.
void Apply(const std::string& sKey, const std::optional<std::string>& value, ChangeOrigin origin) {
    History& h = TheHistory();
    g_colMadaChanges.RemoveIfPresent(sKey);
    if (value) {
        g_colMadaChanges.Add(*value, sKey);
        h.origins[UCase(sKey)] = origin;
    } else {
        h.origins.erase(UCase(sKey));
    }
}

bool IsFollowUp(ChangeOrigin origin) {
    return origin == ChangeOrigin::MotorSelection || origin == ChangeOrigin::InactiveAxisDefault;
}

// A value an edit brought along belongs to the edits of its step.
void NoteLeads(const Step& step) {
    // Only a step holding an edit with a value records leads. Each follow-up in it then points to
    // all those edit keys, replacing its earlier list.
    std::vector<std::string> leads;
    for (const KeyChange& change : step) {
        if (change.after && change.originAfter == ChangeOrigin::Edit) {
            leads.push_back(UCase(change.sKey));
        }
    }
    if (leads.empty()) {
        return;
    }
    for (const KeyChange& change : step) {
        if (change.after && IsFollowUp(change.originAfter)) {
            TheHistory().leads[UCase(change.sKey)] = leads;
        }
    }
}

void CloseStep(Step step) {
    // An empty step, such as a ChangeStep during which nothing was recorded, is never stacked, so
    // an undo always takes something back.
    if (!step.empty()) {
        NoteLeads(step);
        TheHistory().undo.push_back(std::move(step));
    }
}

// The pending values sKey's edit brought along and nobody has changed since.
std::vector<std::pair<std::string, std::string>> FollowUpsOf(std::string_view sKey) {
    const History& h = TheHistory();
    const std::string sLead = UCase(sKey);
    std::vector<std::pair<std::string, std::string>> followUps;
    for (const auto& entry : g_colMadaChanges) {
        const auto found = h.leads.find(UCase(entry.sKey));
        // Both checks are needed because Apply and RecordChange leave leads as they are; the key's
        // current origin shows whether it is still a follow-up.
        if (found != h.leads.end() && IsFollowUp(OriginOf(entry.sKey)) &&
            std::find(found->second.begin(), found->second.end(), sLead) != found->second.end()) {
            followUps.emplace_back(entry.sKey, entry.sItem);
        }
    }
    return followUps;
}

} // namespace

// Saves the origin in effect so that the step can restore it when it ends; the counter lets only
// the outermost step close.
ChangeStep::ChangeStep(ChangeOrigin origin) : m_previous(TheHistory().origin) {
    History& h = TheHistory();
    ++h.nOpenSteps;
    h.origin = origin;
}

ChangeStep::~ChangeStep() {
    History& h = TheHistory();
    h.origin = m_previous;
    // Only the outermost step's end closes the open steps: two nested steps that each record one
    // key give one undo step holding both. The moved-from vectors are cleared so the next step
    // starts empty.
    if (--h.nOpenSteps == 0) {
        CloseStep(std::move(h.open));
        h.open.clear();
        if (!h.servoOpen.empty()) {
            h.servoUndo.push_back(std::move(h.servoOpen));
        }
        h.servoOpen.clear();
    }
}

void RecordChange(std::string_view sKey, const std::optional<std::string>& before,
                  const std::optional<std::string>& after) {
    History& h = TheHistory();
    // An edit that is no longer pending takes the values it brought along with it, in one step.
    const std::vector<std::pair<std::string, std::string>> followUps =
        after ? std::vector<std::pair<std::string, std::string>>() : FollowUpsOf(sKey);
    std::optional<ChangeStep> group;
    // The group makes the removal and the follow-ups' removals one step under the current origin,
    // even when no step was open.
    if (!followUps.empty()) {
        group.emplace(h.origin);
    }
    // Read before the origins map changes, so it is the key's origin before this change.
    const ChangeOrigin originBefore = OriginOf(sKey);
    KeyChange change{std::string(sKey), before, after, originBefore, h.origin};
    if (after) {
        h.origins[UCase(sKey)] = h.origin;
    } else {
        h.origins.erase(UCase(sKey));
    }
    // Any new change drops the redo history.
    h.redo.clear();
    if (h.nOpenSteps > 0) {
        h.open.push_back(std::move(change));
    } else {
        CloseStep({std::move(change)});
    }
    // Each follow-up is removed from the pending list first and then recorded as removed, and that
    // call may withdraw values it led to in turn. All of these land in the group's step, which
    // closes when group is destroyed at return.
    for (const auto& [sFollowUp, sValue] : followUps) {
        g_colMadaChanges.RemoveIfPresent(sFollowUp);
        RecordChange(sFollowUp, sValue, std::nullopt);
    }
}

ChangeOrigin OriginOf(std::string_view sKey) {
    const History& h = TheHistory();
    const auto found = h.origins.find(UCase(sKey));
    // A key with no recorded origin counts as an edit.
    return found == h.origins.end() ? ChangeOrigin::Edit : found->second;
}

std::string OriginText(ChangeOrigin origin) {
    switch (origin) {
    case ChangeOrigin::ArchiveImport:
        return T("OriginArchiveImport");
    case ChangeOrigin::MotorSelection:
        return T("OriginMotorSelection");
    case ChangeOrigin::InactiveAxisDefault:
        return T("OriginInactiveAxisDefault");
    // Edit falls through to the default text below.
    case ChangeOrigin::Edit:
        break;
    }
    return T("OriginEdit");
}

bool CanUndoChange() {
    return !TheHistory().undo.empty();
}

bool CanRedoChange() {
    return !TheHistory().redo.empty();
}

bool UndoChange() {
    History& h = TheHistory();
    if (h.undo.empty()) {
        return false;
    }
    Step step = std::move(h.undo.back());
    h.undo.pop_back();
    // Reverse order brings a key changed twice in one step back to its first value: after 1→2 and
    // then 2→3, undo writes 2 and then 1.
    for (auto it = step.rbegin(); it != step.rend(); ++it) {
        Apply(it->sKey, it->before, it->originBefore);
    }
    h.redo.push_back(std::move(step));
    return true;
}

bool RedoChange() {
    History& h = TheHistory();
    if (h.redo.empty()) {
        return false;
    }
    Step step = std::move(h.redo.back());
    h.redo.pop_back();
    // Forward order leaves a key changed twice in one step at its last value.
    for (const KeyChange& change : step) {
        Apply(change.sKey, change.after, change.originAfter);
    }
    h.undo.push_back(std::move(step));
    return true;
}

void WithdrawChange(std::string_view sKey) {
    if (!KeyExists(g_colMadaChanges, sKey)) {
        return;
    }
    const std::string sPending = g_colMadaChanges.Item(sKey);
    // The step takes the key's own origin, so the removal is recorded under it; follow-ups the key
    // brought along join the same step.
    ChangeStep step(OriginOf(sKey));
    g_colMadaChanges.RemoveIfPresent(sKey);
    RecordChange(sKey, sPending, std::nullopt);
}

void RecordServoChange(std::string_view sKey, const std::optional<std::string>& before,
                       const std::optional<std::string>& after) {
    History& h = TheHistory();
    // Servo changes carry no origins or leads; both origin fields are always Edit.
    KeyChange change{std::string(sKey), before, after, ChangeOrigin::Edit, ChangeOrigin::Edit};
    h.servoRedo.clear();
    // While a step is open the change waits in servoOpen. When the step closes it is stacked apart
    // from the machine-data part of that step.
    if (h.nOpenSteps > 0) {
        h.servoOpen.push_back(std::move(change));
    } else {
        h.servoUndo.push_back({std::move(change)});
    }
}

namespace {
void ApplyServo(const std::string& sKey, const std::optional<std::string>& value) {
    g_colSFChanges.RemoveIfPresent(sKey);
    if (value) {
        g_colSFChanges.Add(*value, sKey);
    }
}

// Shared by servo undo and redo: undo writes the before values in reverse order, redo the after
// values forwards, and the step then moves to the other stack.
bool MoveServoStep(std::vector<Step>& from, std::vector<Step>& to, bool bUndo) {
    if (from.empty()) {
        return false;
    }
    Step step = std::move(from.back());
    from.pop_back();
    if (bUndo) {
        for (auto it = step.rbegin(); it != step.rend(); ++it) {
            ApplyServo(it->sKey, it->before);
        }
    } else {
        for (const KeyChange& change : step) {
            ApplyServo(change.sKey, change.after);
        }
    }
    to.push_back(std::move(step));
    return true;
}
} // namespace

bool UndoServoChange() {
    History& h = TheHistory();
    return MoveServoStep(h.servoUndo, h.servoRedo, true);
}

bool RedoServoChange() {
    History& h = TheHistory();
    return MoveServoStep(h.servoRedo, h.servoUndo, false);
}

// Leaves the machine-data history and any open servo step as they are.
void ForgetServoChangeHistory() {
    History& h = TheHistory();
    h.servoUndo.clear();
    h.servoRedo.clear();
}

// Origins and leads survive only for keys still pending, so later withdrawals still find their
// follow-ups. The servo history is kept.
void ForgetChangeHistory() {
    History& h = TheHistory();
    h.undo.clear();
    h.redo.clear();
    std::map<std::string, ChangeOrigin> pending;
    std::map<std::string, std::vector<std::string>> leads;
    for (const auto& entry : g_colMadaChanges) {
        // OriginOf still reads the old map, which is replaced only after the loop.
        pending[UCase(entry.sKey)] = OriginOf(entry.sKey);
        if (const auto found = h.leads.find(UCase(entry.sKey)); found != h.leads.end()) {
            leads.insert(*found);
        }
    }
    h.origins = std::move(pending);
    h.leads = std::move(leads);
}

} // namespace morvane
