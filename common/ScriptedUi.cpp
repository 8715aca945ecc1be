/*
 * Replays scripted answers in place of a real user interface. Construction installs the object as
 * the Ui and sets an exit hook; destruction clears the hook and puts the previous Ui back. Answers
 * and file paths are queued beforehand and used in order. A box or dialog with nothing queued is
 * noted in unexpected and throws UnscriptedUi. Progress, busy-pointer and enable calls only record
 * state for later checks.
 */
#include "common/ScriptedUi.h"

namespace morvane {

namespace {

const char* ButtonsName(MsgButtons b) {
    switch (b) {
    case MsgButtons::OK:
        return "OK";
    case MsgButtons::YesNo:
        return "YesNo";
    case MsgButtons::YesNoCancel:
        return "YesNoCancel";
    case MsgButtons::YesNoReview:
        return "YesNoReview";
    }
    return "?";
}

} // namespace

// m_pPrevious is taken before SetUi, so nested objects must be destroyed in reverse order of
// creation to restore the right Ui.
ScriptedUi::ScriptedUi() : m_pPrevious(&Ui()) {
    SetUi(this);
    SetExitProgram([this](bool bAsk) {
        exitCalls.push_back(bAsk);
        // Exit requests are always recorded; unless m_bExitReturns is set, they end in
        // EndProgram's ProgramEnded exception.
        if (!m_bExitReturns) {
            EndProgram();
        }
    });
}

ScriptedUi::~ScriptedUi() {
    SetExitProgram(nullptr);
    SetUi(m_pPrevious);
}

void ScriptedUi::Answer(MsgAnswer answer) {
    m_answers.push_back(answer);
}

void ScriptedUi::AnswerFile(std::string sPath) {
    m_files.push_back(std::move(sPath));
}

MsgAnswer ScriptedUi::MsgBox(const std::string& sText, MsgButtons buttons, MsgIcon icon,
                             MsgAnswer defaultButton) {
    if (m_answers.empty()) {
        unexpected.push_back(std::string("box (") + ButtonsName(buttons) + "): " + sText);
        throw UnscriptedUi("unscripted message box: " + sText);
    }
    const MsgAnswer answer = m_answers.front();
    m_answers.pop_front();
    boxes.push_back({sText, buttons, icon, defaultButton, answer});
    return answer;
}

std::string ScriptedUi::FileDialog(const FileDialogRequest& request) {
    // The request is recorded even when no path is queued, whereas MsgBox records only boxes that
    // got an answer.
    dialogs.push_back(request);
    if (m_files.empty()) {
        unexpected.push_back("file dialog: " + request.sTitle);
        throw UnscriptedUi("unscripted file dialog: " + request.sTitle);
    }
    std::string sPath = m_files.front();
    m_files.pop_front();
    return sPath;
}

void ScriptedUi::ShowProgress(double, double dMax, double) {
    ++nProgressSteps;
    bProgressVisible = true;
    dProgressMax = dMax;
}

void ScriptedUi::HideProgress() {
    bProgressVisible = false;
}

void ScriptedUi::SetBusyPointer(bool b) {
    bBusy = b;
}

void ScriptedUi::EnableMainControls(bool bEnable) {
    enableCalls.push_back(bEnable);
}

void ScriptedUi::FocusMainWindow() {}

void ScriptedUi::EndProgram() {
    // bEnded is set before the throw, so a check after the exception has unwound the caller still
    // sees it.
    bEnded = true;
    throw ProgramEnded{};
}

} // namespace morvane
