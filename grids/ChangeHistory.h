// Where each pending machine-data change came from, and the steps of changes since the last
// save that undo and redo walk through; the follow-ups of an edit belong to the edit's step.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

enum class ChangeOrigin { Edit, ArchiveImport, MotorSelection, InactiveAxisDefault };

// While one lives, the changes filed belong to one step and carry its origin. A step opened
// inside another (the motor values an edit brings along) gives its origin to the changes filed
// inside it but joins the outer step. A step with no change leaves nothing to undo.
class ChangeStep {
public:
    explicit ChangeStep(ChangeOrigin origin);
    ~ChangeStep();
    ChangeStep(const ChangeStep&) = delete;
    ChangeStep& operator=(const ChangeStep&) = delete;

private:
    ChangeOrigin m_previous;
};

// Called by the change list for every change of a key's pending value (nullopt: none pending).
// An edit that is no longer pending (withdrawn, or set back to the value read) takes along the
// values it brought along that are still as it left them, in the same step.
void RecordChange(std::string_view sKey, const std::optional<std::string>& before,
                  const std::optional<std::string>& after);
// The origin of a pending change; Edit for a key without a recorded origin.
ChangeOrigin OriginOf(std::string_view sKey);
// The origin as the user reads it.
std::string OriginText(ChangeOrigin origin);

bool CanUndoChange();
bool CanRedoChange();
// Puts the pending changes back as they were before the last step, or after the step undone
// last. False when there is none.
bool UndoChange();
bool RedoChange();
// Withdraws the pending change of the key, with the values its edit brought along, as a step of
// its own that can be undone.
void WithdrawChange(std::string_view sKey);
// After a save: nothing before it can be undone; origins stay for the changes still pending.
void ForgetChangeHistory();

// The servo-file edits have a history of their own, so that undo on the servo-file tab takes
// back the edit made there and never a machine-data change of another tab. Called by the change
// list for every change of a servo parameter's pending value.
void RecordServoChange(std::string_view sKey, const std::optional<std::string>& before,
                       const std::optional<std::string>& after);
bool UndoServoChange();
bool RedoServoChange();
// After a servo file was saved, opened or created: nothing before it can be undone.
void ForgetServoChangeHistory();

} // namespace morvane
