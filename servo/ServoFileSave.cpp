/*
 * Saves the pending servo-file edits to a file the user picks, with the main controls disabled for
 * the whole save. SaveWithControlsLocked runs the steps in a fixed order, and each one can end the
 * save with false: there must be pending changes, the user confirms, the values pass their check,
 * a target is chosen, the text is built and written. Only after the write succeeds does it record
 * the saved file name, log the text and move the pending changes into the stored values.
 */
#include "servo/ServoFileSave.h"

#include <string>

#include "common/FileIo.h"
#include "common/TextFunctions.h"
#include "common/UiPort.h"
#include "config/LanguageText.h"
#include "config/Paths.h"
#include "grids/ChangeHistory.h"
#include "grids/ChangeLists.h"
#include "log/CLSLog.h"
#include "madata/CharacterOps.h"
#include "servo/FileChooser.h"
#include "servo/ServoFileCheck.h"
#include "servo/ServoFileModel.h"
#include "servo/ServoFileWriter.h"

namespace morvane {

namespace {

// The target path, or "" when the user gave up.
std::string ChooseTarget() {
    // Each pass shows the dialog again, so a rejected name or a declined overwrite sends the user
    // back to choose another path.
    for (;;) {
        const std::string sPath = ShowFileDialog(false, "servo", g_sMadaPath, "Servo-File",
                                                 T("SaveServoFile"), g_sServoFileName);
        if (sPath.empty()) {
            return {};
        }
        // An empty result from the name check means the name was not accepted.
        if (CheckServoFileName(sPath).empty()) {
            continue;
        }
        if (!FileExists(sPath)) {
            return sPath;
        }
        // No, which is also the default answer, falls through and loops back to the dialog; only
        // Cancel gives up.
        const MsgAnswer answer = MsgBox(Paragraphs(sPath, T("DoYouWantToOverwrite")),
                                        MsgButtons::YesNoCancel, MsgIcon::Question, MsgAnswer::No);
        if (answer == MsgAnswer::Cancel) {
            return {};
        }
        // Overwriting needs two Yes answers, and a No at the second question also loops back.
        if (answer == MsgAnswer::Yes &&
            MsgBox(Paragraphs(sPath, T("DoYouRealyWantToOverwrite")), MsgButtons::YesNo,
                   MsgIcon::Question, MsgAnswer::No) == MsgAnswer::Yes) {
            return sPath;
        }
    }
}

// Moves each pending change whose name is in the view list into the stored values. Pending changes
// with names outside that list stay pending.
void CommitSavedValues() {
    for (const auto& entry : g_colSFViewList) {
        const std::string sName = RemoveBlanks(entry.sItem);
        if (!KeyExists(g_colSFChanges, sName)) {
            continue;
        }
        std::string sValue = g_colSFChanges.Item(sName);
        // Removing first and then adding replaces any value already stored under that name.
        g_colSFValues.RemoveIfPresent(sName);
        g_colSFValues.Add(std::move(sValue), sName);
        g_colSFChanges.Remove(sName);
    }
    ForgetServoChangeHistory();
}

bool SaveWithControlsLocked(bool bNoQuestion) {
    if (g_colSFChanges.Empty()) {
        MsgBox(T("NothingChanged"), MsgButtons::OK, MsgIcon::Information);
        return false;
    }
    if (!bNoQuestion && MsgBox(T("DoYouWantToSaveSFChanges"), MsgButtons::YesNo, MsgIcon::Question,
                               MsgAnswer::Yes) == MsgAnswer::No) {
        return false;
    }
    if (!CheckServoValues()) {
        return false;
    }
    const std::string sPath = ChooseTarget();
    if (sPath.empty()) {
        return false;
    }
    std::string sText;
    if (!BuildServoFileText(sText)) {
        return false;
    }
    // Committing comes after this check, so a failed write keeps every change pending for a retry.
    if (!WriteTextToFileBinary(sPath, sText)) {
        MsgBox(T("ErrorOccuredTryItAgain"), MsgButtons::OK, MsgIcon::Error);
        return false;
    }
    g_oLog().Log("ServoFile changed", true);
    g_oLog().Log("Servo-File: " + sPath, false);
    g_oLog().Log(sText, false);

    g_sServoFileName = UCase(BaseNameOfPath(sPath));
    // Remove then Add replaces the recorded SERVOFILE_NAME with the name of the file just written.
    g_colSFNeededVals.RemoveIfPresent("SERVOFILE_NAME");
    g_colSFNeededVals.Add(g_sServoFileName, "SERVOFILE_NAME");
    CommitSavedValues();
    return true;
}

} // namespace

bool SaveServoFile(bool bNoQuestion) {
    Ui().EnableMainControls(false);
    // The file dialog starts in the machine-data folder, so it must be there.
    CreateDefaultMadaFolder();
    const bool bSaved = SaveWithControlsLocked(bNoQuestion);
    Ui().EnableMainControls(true);
    return bSaved;
}

} // namespace morvane
