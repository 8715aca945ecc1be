// The Ui port of the command-line tool: boxes become lines on standard error, a question is
// answered Yes only when the user gave --yes, the progress bar is drawn on a terminal only.
#pragma once

#include <string>

#include "common/UiPort.h"

namespace morvane {

class CliUi : public UiPort {
public:
    // bYes answers every question Yes but whether to keep a value beyond its limit, which only
    // bBeyondLimits answers Yes; a question not answered Yes is answered No and counts as
    // refused.
    CliUi(bool bYes, bool bBeyondLimits);

    // The path the next file dialog returns; the one after it returns "" (cancelled), so a
    // refused overwrite ends instead of asking again.
    void SetNextFile(std::string sPath) { m_sNextFile = std::move(sPath); }
    // A question was answered No because --yes (or --beyond-limits) was missing.
    bool QuestionRefused() const { return m_bQuestionRefused; }
    // The option that would have answered the last refused question Yes.
    const std::string& RefusedQuestionOption() const { return m_sRefusedOption; }
    // An error box was shown.
    bool ErrorShown() const { return m_bErrorShown; }
    void ResetCounters();

    MsgAnswer MsgBox(const std::string& sText, MsgButtons buttons, MsgIcon icon,
                     MsgAnswer defaultButton) override;
    std::string FileDialog(const FileDialogRequest& request) override;
    void ShowProgress(double dMin, double dMax, double dValue) override;
    void HideProgress() override;
    void SetBusyPointer(bool) override {}
    void EnableMainControls(bool) override {}
    void FocusMainWindow() override {}
    // Leaves with status 1: the core ends the program only when it cannot go on.
    [[noreturn]] void EndProgram() override;

private:
    bool m_bYes;
    bool m_bBeyondLimits;
    bool m_bQuestionRefused = false;
    std::string m_sRefusedOption;
    bool m_bErrorShown = false;
    bool m_bProgressDrawn = false;
    bool m_bTerminal;
    std::string m_sNextFile;
};

// Writes a Windows-1252 text as UTF-8 lines on standard error, each after "morvane-cli: ".
void PrintMessage(const std::string& sText);

} // namespace morvane
