#include "save/MadaSave.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/CodePage.h"
#include "common/FileIo.h"
#include "common/HeldSignals.h"
#include "common/RunTimeError.h"
#include "common/TextFunctions.h"
#include "common/UiPort.h"
#include "config/LanguageText.h"
#include "config/Paths.h"
#include "controller/ControllerConnection.h"
#include "controller/ControllerLock.h"
#include "grids/ChangeHistory.h"
#include "grids/ChangeLists.h"
#include "grids/ValueCheck.h"
#include "log/CLSLog.h"
#include "madata/MadaFileKey.h"
#include "madata/MadaKeyIndex.h"
#include "madata/MadaReader.h"
#include "madata/MadaRewrite.h"
#include "madata/MadaStore.h"
#include "madata/ValueSyntax.h"
#include "save/MadaBackup.h"
#include "save/SaveProgress.h"

namespace morvane {

namespace {

constexpr std::string_view kControllerFile = "$MACHINE.dat";

void ErrorBox(const std::string& sText) {
    MsgBox(sText, MsgButtons::OK, MsgIcon::Error);
}

// Every refused or failed save leaves its reason in the log, one line.
void LogOutcome(std::string_view sWhat, const std::string& sReason) {
    g_oLog().Log(std::string(sWhat) + ": " + Replace(Replace(sReason, kCrLf, " / "), "\n", " / "),
                 true);
}

bool Refuse(const std::string& sMessage) {
    ErrorBox(sMessage);
    LogOutcome("Save refused", sMessage);
    return false;
}

std::string WithCause(const std::string& sMessage) {
    const std::string sCause = ControllerErrorCause();
    return sCause.empty() ? sMessage : sMessage + std::string(kCrLf) + sCause;
}

std::string KeyList(const std::vector<std::string>& keys) {
    std::string s;
    for (const std::string& sKey : keys) {
        s += (s.empty() ? "" : std::string(kCrLf)) + sKey;
    }
    return s;
}

// The line of the search key in the text as rewritten so far; a line cut off at the end of the
// text counts as none, so that it is never rewritten.
std::string FindLine(const MadaRewrite& rewrite, std::string_view sSearchKey) {
    try {
        return rewrite.Line(sSearchKey);
    } catch (const RunTimeError&) {
        return {};
    }
}

// The lines a rewrite logs, written in one go once it is done (or dropped by a preview).
using RewriteLog = std::vector<std::string>;

void LogNotChanged(RewriteLog& log, std::string_view sKey, std::string_view sNewValue,
                   std::string_view sOld) {
    log.push_back("Not Changed: " + std::string(sKey) + "=" + std::string(sNewValue) + " | " +
                  std::string(sOld));
}

LineUpdate UpdatePlainLine(MadaRewrite& rewrite, std::string_view sKey, RewriteLog& log) {
    if (sKey.starts_with("MOTORTYPE")) {
        return LineUpdate::NoLine;
    }
    const std::string sFileKey = MadaFileKey(sKey);
    const std::string sSearchKey = MadaSearchKey(sKey);
    const std::string sOldLine = FindLine(rewrite, sSearchKey);
    if (sOldLine.empty()) {
        return LineUpdate::NotRewritten;
    }
    const std::string sOldValue = GetLineValue(sOldLine);
    std::string sNewValue;
    if (IsBitArrayKey(sKey)) {
        try {
            sNewValue = Build_Bin_Value(sFileKey);
        } catch (const RunTimeError&) {
            // An element the reader never reached: the bit string cannot be built whole.
            LogNotChanged(log, sFileKey, "", sOldValue);
            return LineUpdate::NotRewritten;
        }
    } else {
        sNewValue = g_colMadaChanges.Item(sKey);
    }
    const std::string sNewLine = sSearchKey + sNewValue + " " + GetLineComment(sOldLine);
    if (!rewrite.Replace(sSearchKey, sNewLine)) {
        return LineUpdate::NotRewritten;
    }
    log.push_back("Changed: " + sFileKey + "=" + sNewValue + " | " + sOldValue);
    return LineUpdate::Rewritten;
}

// One field E1..E6 of the jerk structure; every other byte of the line stays as it was.
LineUpdate UpdateJerkLine(MadaRewrite& rewrite, std::string_view sKey, RewriteLog& log) {
    const std::string sNewValue = g_colMadaChanges.Item(sKey);
    const std::string sSearchKey = MadaSearchKey(sKey);
    const std::string sOldLine = FindLine(rewrite, sSearchKey);
    const char cField = sKey.empty() ? '0' : sKey.back();
    std::optional<JerkField> field;
    try {
        field = FindJerkField(sOldLine, cField - '0');
    } catch (const RunTimeError&) {
        field.reset();
    }
    if (!sKey.starts_with("$JERK_MA.AX.E") || !field) {
        LogNotChanged(log, sKey, sNewValue, GetLineValue(sOldLine));
        return LineUpdate::NotRewritten;
    }
    const std::string sNewLine =
        sOldLine.substr(0, field->nValue) + sNewValue + sOldLine.substr(field->nValueEnd);
    if (!rewrite.Replace(sSearchKey, sNewLine)) {
        return LineUpdate::NotRewritten;
    }
    log.push_back("Changed: " + std::string(sKey) + "=" + sNewValue + " | " +
                  sOldLine.substr(field->nNameEnd, field->nDelimiter - field->nNameEnd));
    return LineUpdate::Rewritten;
}

LineUpdate UpdateLine(MadaRewrite& rewrite, std::string_view sKey, RewriteLog& log) {
    if (InStr(sKey, "$JERK_MA") > 0) {
        return UpdateJerkLine(rewrite, sKey, log);
    }
    return UpdatePlainLine(rewrite, sKey, log);
}

// The pending keys in the order of the INI lists; a key in no list is not saved.
KeyedCollection BuildSaveList() {
    KeyedCollection saveList;
    for (const std::string& sKey : ListedMadaKeys()) {
        if (KeyExists(g_colMadaChanges, sKey) && !KeyExists(saveList, sKey)) {
            saveList.Add(sKey, sKey);
        }
    }
    return saveList;
}

struct Rewrite {
    std::vector<std::string> rewritten;    // their line now holds their pending value
    std::vector<std::string> withoutLine;  // no line belongs to them (motor types)
    std::vector<std::string> notRewritten; // their line was not found or could not be rebuilt
    int nLines = 0;                        // lines replaced
    RewriteLog log;
};

Rewrite RewriteLines(const KeyedCollection& saveList, MadaRewrite& lines, SaveProgress* pProgress) {
    Rewrite rewrite;
    // A bit-string array is one line for all its elements.
    std::map<std::string, LineUpdate> arrays;
    for (const auto& entry : saveList) {
        const std::string& sKey = entry.sItem;
        LineUpdate result;
        if (IsBitArrayKey(sKey)) {
            const std::string sArray = ArrayNameOf(sKey);
            auto found = arrays.find(sArray);
            if (found == arrays.end()) {
                found = arrays.emplace(sArray, UpdateLine(lines, sArray, rewrite.log)).first;
                rewrite.nLines += found->second == LineUpdate::Rewritten ? 1 : 0;
            }
            result = found->second;
        } else {
            result = UpdateLine(lines, sKey, rewrite.log);
            rewrite.nLines += result == LineUpdate::Rewritten ? 1 : 0;
        }
        (result == LineUpdate::Rewritten ? rewrite.rewritten
         : result == LineUpdate::NoLine  ? rewrite.withoutLine
                                         : rewrite.notRewritten)
            .push_back(sKey);
        if (pProgress) {
            pProgress->Step();
        }
    }
    return rewrite;
}

// The keys whose value the program's own reader does not find in the new text as meant: each
// rewritten key its pending value, every other listed key the value read before. A rewrite that
// joined, split or touched more lines than it replaced is named as well.
std::vector<std::string> KeysNotReadBack(const MadaKeyIndex& oldText, const MadaKeyIndex& newText,
                                         const Rewrite& rewrite) {
    const std::set<std::string> rewritten(rewrite.rewritten.begin(), rewrite.rewritten.end());
    std::vector<std::string> failed;
    for (const std::string& sKey : ListedMadaKeys()) {
        // Motor types have no line; keys the reader never reached have no value to compare.
        if (sKey.starts_with("MOTORTYPE") || !KeyExists(g_colMadaValues, sKey)) {
            continue;
        }
        const bool bRewritten = rewritten.contains(sKey);
        const std::string& sMeant =
            bRewritten ? g_colMadaChanges.Item(sKey) : g_colMadaValues.Item(sKey);
        std::optional<std::string> value;
        try {
            value = ReadMadaValue(newText, sKey);
        } catch (const RunTimeError&) {
            value.reset();
        }
        if (value && *value != sMeant && !bRewritten) {
            // A value the reader files differently from the text (upper case, blanks) counts
            // as unchanged when the old text reads the same.
            try {
                value = ReadMadaValue(oldText, sKey) == value ? sMeant : *value;
            } catch (const RunTimeError&) {
                value.reset();
            }
        }
        if (!value || *value != sMeant) {
            failed.push_back(sKey + " = " + sMeant);
        }
    }
    const auto changed = DifferingLines(oldText.Text(), newText.Text());
    if (!changed || static_cast<int>(changed->size()) > rewrite.nLines) {
        failed.push_back(T("VerifyOtherLines"));
    }
    return failed;
}

// The keys whose value in the controller's file differs from the one sent.
std::vector<std::string> KeysDiffering(std::string_view sSent, std::string_view sRead,
                                       const std::vector<std::string>& keys) {
    const MadaKeyIndex sent{std::string(sSent)};
    const MadaKeyIndex read{std::string(sRead)};
    std::vector<std::string> differing;
    for (const std::string& sKey : keys) {
        try {
            if (ReadMadaValue(sent, sKey) != ReadMadaValue(read, sKey)) {
                differing.push_back(sKey);
            }
        } catch (const RunTimeError&) {
            differing.push_back(sKey);
        }
    }
    if (differing.empty()) {
        differing.push_back(T("VerifyOtherLines"));
    }
    return differing;
}

enum class WriteResult { Written, NotWritten };

std::string LocalCopyPath() {
    return g_sMadaPath + std::string(kControllerFile);
}

// The local copy as it was before this write, so that a failed write leaves it so.
class LocalCopy {
public:
    LocalCopy() : m_bExisted(ReadWholeFile(LocalCopyPath(), m_sBytes)) {}
    void PutBack() const {
        if (m_bExisted) {
            ReplaceFileAtomically(LocalCopyPath(), m_sBytes);
        } else {
            std::error_code ec;
            std::filesystem::remove(ToPath(LocalCopyPath()), ec);
        }
    }

private:
    std::string m_sBytes;
    bool m_bExisted;
};

// The submit interpreter runs again and the write's mark is gone: the write has ended.
bool RestartAfterWrite() {
    const bool bRestarted = RestartSubmitInterpreter();
    ClearWriteMark();
    return bRestarted;
}

// A write that ends without the new text: sMessage, and when the submit interpreter does not
// start again, that too, with the controller's cause and what to do.
std::string EndedWith(const std::string& sMessage) {
    return RestartAfterWrite() ? sMessage : Paragraphs(sMessage, WithCause(T("CantStartSubMit")));
}

// A write that did not land as sent, or could not be read back: the old text goes back into the
// controller and is read back too; the submit interpreter runs again either way. sOld is what the
// controller held when it was compared under the lock, so nothing older than what this write
// replaced goes back. read is the text read back after the write, nullopt when none could be
// read. The box says what the controller holds now, as far as the program can tell, and what to
// do.
void UndoWrite(const std::string& sOld, const std::string& sNew,
               const std::optional<std::string>& read, const std::vector<std::string>& keys,
               const std::string& sBackup, const LocalCopy& localCopy) {
    std::string sCheck;
    const bool bRestored = DownloadTextToController(kControllerFile, sOld) &&
                           UploadFileToText(kControllerFile, sCheck) && sCheck == sOld;
    std::string sMessage;
    if (read) {
        const std::string sConcerned = KeyList(KeysDiffering(sNew, *read, keys));
        sMessage = bRestored ? Paragraphs(T("VerifyFailedAfterWrite"), sConcerned)
                             : Paragraphs(Paragraphs(T("VerifyFailedNotRestored"), sConcerned),
                                          T("RestoreFailed") + std::string(kCrLf) + sBackup);
    } else {
        sMessage = bRestored ? T("ReadBackFailedRestored")
                             : Paragraphs(T("ReadBackFailedUnknown"),
                                          T("RestoreFailed") + std::string(kCrLf) + sBackup);
    }
    // The local copy follows what the controller is known to hold: the old text once it has been
    // read back; when nothing is known, it is not made to claim the old text either.
    if (bRestored || read) {
        localCopy.PutBack();
    }
    sMessage = EndedWith(sMessage);
    ErrorBox(sMessage);
    LogOutcome("Save failed", sMessage);
}

std::string LockRefusal(const LockAttempt& attempt) {
    return (attempt.outcome == LockOutcome::Busy ? T("ControllerBusy")
                                                 : T("ControllerLockFailed")) +
           std::string(kCrLf) + attempt.sWhy;
}

// The one way into the controller, under the controller's lock from the comparison to the
// read-back: the old text kept as a backup, the controller's file still the one the tool read,
// the interlocks checked before the interpreters are stopped, the program state again before
// the cancel and the interlocks once more right before the write, the text written, read back
// and compared byte for byte, the old text put back on a difference or a failed write that
// changed the file. keys are named when the read-back differs; sWhat names the write in its mark.
WriteResult WriteVerified(const std::string& sOld, const std::string& sNew,
                          const std::vector<std::string>& keys, std::string_view sWhat) {
    const ControllerWriteLock lock;
    if (!lock.Held()) {
        Refuse(LockRefusal(lock.Attempt()));
        return WriteResult::NotWritten;
    }
    std::string sError;
    std::string sBackup;
    CreateDefaultMadaFolder();
    if (!BackupMachineData(g_sMadaPath, sOld, sError, &sBackup)) {
        ErrorBox(sError);
        ErrorBox(T("ErrorOccuredTryItAgain"));
        LogOutcome("Save refused", Paragraphs(sError, T("ErrorOccuredTryItAgain")));
        return WriteResult::NotWritten;
    }
    std::string sOnController;
    if (!UploadFileToText(kControllerFile, sOnController)) {
        Refuse(WithCause(T("MadaNotReadFromController")));
        return WriteResult::NotWritten;
    }
    if (sOnController != sOld) {
        Refuse(T("MadaChangedOnController"));
        return WriteResult::NotWritten;
    }
    // The question before may have stood open for long: the interlocks count as they are now.
    std::string sReasons;
    if (!CheckPreconditions(sReasons)) {
        Refuse(Paragraphs(sReasons, T("CantSaveChanges")));
        return WriteResult::NotWritten;
    }
    auto fail = [](const std::string& sMessage) {
        ErrorBox(sMessage);
        LogOutcome("Save failed", sMessage);
        return WriteResult::NotWritten;
    };
    // From the stop to the restart the write ends either way before a signal ends the program;
    // the mark tells the next start when even that was cut off (a kill, a power loss).
    const HeldSignals held;
    // Without its mark the write goes on (the mark only tells of a write cut off), but the log
    // says that a cut-off write would go untold.
    if (std::string sMarkError; !SetWriteMark(sWhat, &sMarkError)) {
        LogOutcome("The mark of this write could not be written", sMarkError);
    }
    // From the stop on, a write that does not happen leaves the submit interpreter running again
    // and the local copy as it was.
    std::string sStopCause;
    switch (StopInterpretersForWrite(sStopCause)) {
    case StopResult::Stopped:
        break;
    case StopResult::ProgramSelected:
        Refuse(EndedWith(Paragraphs(T("ProgramSelectedDuringSave"), T("CantSaveChanges"))));
        return WriteResult::NotWritten;
    case StopResult::Failed:
        return fail(EndedWith(Paragraphs(T("CantCancelSubMit"), T("CantSaveChangesvb")) +
                              (sStopCause.empty() ? "" : std::string(kCrLf) + sStopCause)));
    }
    const LocalCopy localCopy;
    const auto abandon = [&localCopy](const std::string& sMessage) {
        localCopy.PutBack();
        return EndedWith(sMessage);
    };
    if (std::string sCopyError; !WriteWholeFile(LocalCopyPath(), sNew, &sCopyError)) {
        const std::string sMessage = abandon(T("ErrorOccuredTryItAgain"));
        ErrorBox(sMessage);
        LogOutcome("Save failed", Paragraphs(sCopyError, sMessage));
        return WriteResult::NotWritten;
    }
    // The stops may have taken seconds: the interlocks count as they are at the write.
    if (!CheckPreconditions(sReasons)) {
        Refuse(abandon(Paragraphs(sReasons, T("CantSaveChanges"))));
        return WriteResult::NotWritten;
    }
    std::string sRead;
    if (!DownloadTextToController(kControllerFile, sNew)) {
        const std::string sMessage = WithCause(T("ErrorWritingFile") + "  " + LocalCopyPath());
        // A write reported failed may still have landed, whole or in part: the controller's
        // file is read back, and anything but the old text is undone.
        const bool bReadBack = UploadFileToText(kControllerFile, sRead);
        if (bReadBack && sRead == sOld) {
            return fail(abandon(sMessage));
        }
        UndoWrite(sOld, sNew, bReadBack ? std::optional<std::string>(sRead) : std::nullopt, keys,
                  sBackup, localCopy);
        return WriteResult::NotWritten;
    }
    const bool bReadBack = UploadFileToText(kControllerFile, sRead);
    if (!bReadBack || sRead != sNew) {
        UndoWrite(sOld, sNew, bReadBack ? std::optional<std::string>(sRead) : std::nullopt, keys,
                  sBackup, localCopy);
        return WriteResult::NotWritten;
    }
    if (!RestartAfterWrite()) {
        const std::string sMessage = WithCause(T("CantStartSubMit"));
        MsgBox(sMessage, MsgButtons::OK, MsgIcon::Information);
        LogOutcome("Saved, but", sMessage);
    }
    return WriteResult::Written;
}

// The saved values become the values read, each moved to the end of the value map, and leave
// the change list. Keys compare without letter case, as in the collections.
void CommitSavedValues(const std::vector<std::string>& keys) {
    std::set<std::string> saved;
    for (const std::string& sKey : keys) {
        saved.insert(UCase(sKey));
    }
    // One pass over each collection: removing the keys one by one would index it afresh for
    // each.
    const auto without = [&saved](const KeyedCollection& col) {
        KeyedCollection rest;
        for (const auto& entry : col) {
            if (entry.sKey.empty() || !saved.contains(UCase(entry.sKey))) {
                rest.Add(entry.sItem, entry.sKey);
            }
        }
        return rest;
    };
    KeyedCollection values = without(g_colMadaValues);
    for (const std::string& sKey : keys) {
        values.Add(g_colMadaChanges.Item(sKey), sKey);
    }
    g_colMadaValues = std::move(values);
    g_colMadaChanges = without(g_colMadaChanges);
}

// Pending changes of keys in no INI list cannot be saved and are dropped, as before.
void DropUnlistedChanges() {
    const std::vector<std::string> listed = ListedMadaKeys();
    const std::set<std::string> keep(listed.begin(), listed.end());
    KeyedCollection changes;
    for (const auto& entry : g_colMadaChanges) {
        if (keep.contains(entry.sKey)) {
            changes.Add(entry.sItem, entry.sKey);
        }
    }
    g_colMadaChanges = std::move(changes);
}

// A save writes all of its changes or none: a change whose line cannot be rewritten refuses it.
bool RefuseChangesWithoutLine(const std::vector<std::string>& keys) {
    if (keys.empty()) {
        return false;
    }
    Refuse(Paragraphs(T("LinesNotRewritten"), KeyList(keys)));
    return true;
}

bool WriteBack(const KeyedCollection& saveList) {
    SaveProgress progress(saveList.Count(), true);
    // Until the controller holds the new text, the program's text stays the controller's.
    const std::string sOld = g_sMachineDat;
    const MadaKeyIndex& oldText = MachineDatIndex();
    MadaRewrite lines(oldText);
    const Rewrite rewrite = RewriteLines(saveList, lines, &progress);
    if (RefuseChangesWithoutLine(rewrite.notRewritten)) {
        return false;
    }
    g_oLog().Log("Starting to save!", true);
    if (rewrite.rewritten.empty()) {
        CommitSavedValues(rewrite.withoutLine);
        DropUnlistedChanges();
        MsgBox(T("NothingToRewrite"), MsgButtons::OK, MsgIcon::Information);
        return true;
    }
    MadaKeyIndex newText(lines.Text());
    const std::string& sNew = newText.Text();
    // A change is logged as made only once the controller's file has been read back holding
    // it; a save that ends otherwise logs its reason, then what it did not write.
    const auto notWritten = [&rewrite]() {
        std::vector<std::string> log;
        for (const std::string& sLine : rewrite.log) {
            log.push_back(sLine.starts_with("Changed: ") ? "Not written: " + sLine.substr(9)
                                                         : sLine);
        }
        g_oLog().LogLines(log);
        return false;
    };
    if (const std::vector<std::string> failed = KeysNotReadBack(oldText, newText, rewrite);
        !failed.empty()) {
        const std::string sMessage = Paragraphs(T("VerifyFailedBeforeSend"), KeyList(failed));
        ErrorBox(sMessage);
        LogOutcome("Save refused", sMessage);
        return notWritten();
    }
    if (WriteVerified(sOld, sNew, rewrite.rewritten, "save") != WriteResult::Written) {
        return notWritten();
    }
    std::vector<std::string> log = {"Changed: Variable = new value | old value"};
    log.insert(log.end(), rewrite.log.begin(), rewrite.log.end());
    g_oLog().LogLines(log);
    g_oLog().Log("Saved: " + std::to_string(rewrite.nLines) +
                     (rewrite.nLines == 1 ? " line" : " lines") +
                     " written into the controller and read back",
                 true);
    g_sMachineDat = sNew;
    KeepMachineDatIndex(std::move(newText));
    std::vector<std::string> saved;
    for (const auto& entry : saveList) {
        saved.push_back(entry.sItem);
    }
    CommitSavedValues(saved);
    DropUnlistedChanges();
    ForgetChangeHistory();
    progress.Complete();
    MsgBox(T("ReinitVsk"), MsgButtons::OK, MsgIcon::Information);
    return true;
}

// Every pending value of the save list through its definition's checks; "" when all pass.
std::string RefusedValues(const KeyedCollection& saveList) {
    std::vector<RefusedValue> refused;
    for (const auto& entry : saveList) {
        const std::string& sValue = g_colMadaChanges.Item(entry.sItem);
        if (std::string sReason = CheckMadaValue(entry.sItem, sValue, false); !sReason.empty()) {
            refused.push_back({entry.sItem, sValue, std::move(sReason)});
        }
    }
    return refused.empty() ? std::string() : RefusedValuesText(refused);
}

// The question names how many lines change and offers the review first; after a review, in
// which changes may have been withdrawn, it is asked again about what is pending then.
bool Confirmed() {
    for (;;) {
        const std::string sQuestion =
            Paragraphs(T("DoYouWantToSaveChanges"),
                       T("LinesToChange") + " " + std::to_string(PreviewSave().size()));
        const MsgAnswer answer =
            MsgBox(sQuestion, MsgButtons::YesNoReview, MsgIcon::Question, MsgAnswer::Yes);
        if (answer != MsgAnswer::Review) {
            return answer == MsgAnswer::Yes;
        }
        Ui().ReviewChanges();
        if (g_colMadaChanges.Empty()) {
            MsgBox(T("NothingChanged"), MsgButtons::OK, MsgIcon::Information);
            return false;
        }
    }
}

bool SaveWithControlsLocked(bool bNoQuestion) {
    if (g_colMadaChanges.Empty()) {
        MsgBox(T("NothingChanged"), MsgButtons::OK, MsgIcon::Information);
        return false;
    }
    std::string sReasons;
    if (!CheckPreconditions(sReasons)) {
        return Refuse(Paragraphs(sReasons, T("CantSaveChanges")));
    }
    if (const std::string sRefused = RefusedValues(BuildSaveList()); !sRefused.empty()) {
        return Refuse(Paragraphs(T("InvalidPendingValues"), sRefused));
    }
    if (RefuseChangesWithoutLine(ChangesWithoutLine())) {
        return false;
    }
    if (!bNoQuestion && !Confirmed()) {
        return false;
    }
    return WriteBack(BuildSaveList());
}

// After a backup went back into the controller the value map follows the file.
void RereadValues() {
    const MadaKeyIndex& text = MachineDatIndex();
    for (const std::string& sKey : ListedMadaKeys()) {
        if (!KeyExists(g_colMadaValues, sKey)) {
            continue;
        }
        try {
            if (std::optional<std::string> value = ReadMadaValue(text, sKey)) {
                g_colMadaValues.Remove(sKey);
                g_colMadaValues.Add(std::move(*value), sKey);
            }
        } catch (const RunTimeError&) {
            // A line the file cut off keeps the value read before; the reader reports it there.
        }
    }
}

// A text goes back into the controller only when the program's reader finds every value it read
// from the controller's file in it too, and each one that differs passes its definition's
// checks: a backup is held to the same rules as a save. "" when it is.
std::string RestoreRefusal(const std::string& sText) {
    const MadaKeyIndex text{std::string(sText)};
    std::vector<RefusedValue> refused;
    for (const std::string& sKey : ListedMadaKeys()) {
        if (sKey.starts_with("MOTORTYPE") || !KeyExists(g_colMadaValues, sKey)) {
            continue;
        }
        std::optional<std::string> value;
        try {
            value = ReadMadaValue(text, sKey);
        } catch (const RunTimeError&) {
            value.reset();
        }
        if (!value) {
            refused.push_back({sKey, "", T("NoLineInFile")});
        } else if (*value != g_colMadaValues.Item(sKey)) {
            if (std::string sReason = CheckMadaValue(sKey, *value, false); !sReason.empty()) {
                refused.push_back({sKey, *value, std::move(sReason)});
            }
        }
    }
    return refused.empty() ? std::string()
                           : Paragraphs(T("RestoreInvalidBackup"), RefusedValuesText(refused));
}

bool RestoreWithControlsLocked(const std::string& sText) {
    if (!g_colMadaChanges.Empty()) {
        return Refuse(T("RestorePendingChanges"));
    }
    if (sText == g_sMachineDat) {
        MsgBox(T("NothingChanged"), MsgButtons::OK, MsgIcon::Information);
        return false;
    }
    if (const std::string sRefusal = RestoreRefusal(sText); !sRefusal.empty()) {
        return Refuse(sRefusal);
    }
    g_oLog().Log("Writing a backup back into the controller", true);
    if (WriteVerified(g_sMachineDat, sText, ListedMadaKeys(), "restore") != WriteResult::Written) {
        return false;
    }
    g_oLog().Log("Restored: the backup was written into the controller and read back", true);
    // Each line the restore changed, as a save logs its lines.
    std::vector<std::string> log;
    if (const auto lines = DifferingLines(g_sMachineDat, sText)) {
        for (const LinePreview& line : *lines) {
            log.push_back("Changed line " + std::to_string(line.nLine) + ": " + line.sNew + " | " +
                          line.sOld);
        }
    } else {
        log.push_back("Changed: the whole file");
    }
    g_oLog().LogLines(log);
    g_sMachineDat = sText;
    RereadValues();
    ForgetChangeHistory();
    MsgBox(T("ReinitVsk"), MsgButtons::OK, MsgIcon::Information);
    return true;
}

// A line as the review shows it: without the CR of its line end.
std::string WithoutCr(std::string_view s) {
    return std::string(s.ends_with('\r') ? s.substr(0, s.size() - 1) : s);
}

} // namespace

std::optional<std::vector<LinePreview>> DifferingLines(std::string_view sOld,
                                                       std::string_view sNew) {
    std::vector<LinePreview> lines;
    for (int nLine = 1;; ++nLine) {
        const std::size_t nOldLf = sOld.find('\n');
        const std::size_t nNewLf = sNew.find('\n');
        if ((nOldLf == std::string_view::npos) != (nNewLf == std::string_view::npos)) {
            return std::nullopt;
        }
        if (sOld.substr(0, nOldLf) != sNew.substr(0, nNewLf)) {
            lines.push_back(
                {nLine, WithoutCr(sOld.substr(0, nOldLf)), WithoutCr(sNew.substr(0, nNewLf))});
        }
        if (nOldLf == std::string_view::npos) {
            return lines;
        }
        sOld.remove_prefix(nOldLf + 1);
        sNew.remove_prefix(nNewLf + 1);
    }
}

std::vector<std::string> ChangesWithoutLine() {
    MadaRewrite lines(MachineDatIndex());
    return RewriteLines(BuildSaveList(), lines, nullptr).notRewritten;
}

std::vector<LinePreview> PreviewSave() {
    const MadaKeyIndex& oldText = MachineDatIndex();
    MadaRewrite lines(oldText);
    RewriteLines(BuildSaveList(), lines, nullptr);
    // Only the replaced lines can differ; the text is neither built nor compared as a whole.
    const std::string_view sOld = oldText.Text();
    std::vector<LinePreview> preview;
    int nLine = 1;
    std::size_t nCounted = 0;
    for (const MadaRewrite::Replaced& line : lines.ReplacedLines()) {
        nLine += static_cast<int>(
            std::count(sOld.begin() + static_cast<std::ptrdiff_t>(nCounted),
                       sOld.begin() + static_cast<std::ptrdiff_t>(line.nStart), '\n'));
        nCounted = line.nStart;
        if (line.sOld != line.sNew) {
            preview.push_back({nLine, WithoutCr(line.sOld), WithoutCr(line.sNew)});
        }
    }
    return preview;
}

LineUpdate UpdateMadaLine(MadaRewrite& rewrite, std::string_view sKey) {
    return UpdateMadaLines(rewrite, {std::string(sKey)}).front();
}

std::vector<LineUpdate> UpdateMadaLines(MadaRewrite& rewrite,
                                        const std::vector<std::string>& keys) {
    RewriteLog log;
    std::vector<LineUpdate> results;
    results.reserve(keys.size());
    for (const std::string& sKey : keys) {
        results.push_back(UpdateLine(rewrite, sKey, log));
    }
    g_oLog().LogLines(log);
    return results;
}

bool SaveMachineData(bool bNoQuestion) {
    Ui().EnableMainControls(false);
    const bool bSaved = SaveWithControlsLocked(bNoQuestion);
    Ui().EnableMainControls(true);
    return bSaved;
}

bool RestoreMachineData(std::string_view sBackupText) {
    Ui().EnableMainControls(false);
    const bool bRestored = RestoreWithControlsLocked(std::string(sBackupText));
    Ui().EnableMainControls(true);
    return bRestored;
}

} // namespace morvane
