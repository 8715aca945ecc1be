/*
 * Implements the command-line Ui port. Every box becomes lines on standard error, and each
 * question is answered from the --yes and --beyond-limits choices; a refused answer is remembered.
 * On a terminal a progress bar is redrawn in place, and MsgBox and EndProgram erase a drawn bar
 * first so that messages start on a clean line.
 */
#include "cli/CliUi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>

#include "cli/CliOptions.h"
#include "common/CodePage.h"
#include "common/TextFunctions.h"
#include "config/LanguageText.h"
#include "controller/ControllerConnection.h"

namespace morvane {

namespace {

constexpr int kBarWidth = 40;

const char* IconPrefix(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Error:
        return "error: ";
    case MsgIcon::Question:
        return "question: ";
    case MsgIcon::Information:
    case MsgIcon::None:
        break;
    }
    return "";
}

} // namespace

// Progress is drawn only when standard error is a terminal, so a redirected log gets no
// carriage-return bar.
CliUi::CliUi(bool bYes, bool bBeyondLimits)
    : m_bYes(bYes), m_bBeyondLimits(bBeyondLimits), m_bTerminal(::isatty(STDERR_FILENO) == 1) {}

void CliUi::ResetCounters() {
    m_bQuestionRefused = false;
    m_bErrorShown = false;
}

MsgAnswer CliUi::MsgBox(const std::string& sText, MsgButtons buttons, MsgIcon icon,
                        MsgAnswer /*defaultButton*/) {
    HideProgress();
    if (icon == MsgIcon::Error) {
        m_bErrorShown = true;
    }
    // A box with only OK needs no answer and never counts as refused; an Error icon has already
    // set m_bErrorShown.
    if (buttons == MsgButtons::OK) {
        PrintMessage(IconPrefix(icon) + sText);
        return MsgAnswer::OK;
    }
    // Keeping a value beyond its limit is a decision of its own, never taken by a --yes meant for
    // the other questions; the editor's limit questions are known by their texts.
    const auto asksLimit = [&sText](std::string_view sKey) {
        const std::string sQuestion = T(sKey);
        // The limit question may stand alone or as the last line after other text joined with CR
        // LF.
        return sText == sQuestion || sText.ends_with(std::string(kCrLf) + sQuestion);
    };
    if (asksLimit("DoYouWantTheBigVal") || asksLimit("DoYouWantTheSmallVal")) {
        if (m_bBeyondLimits) {
            PrintMessage(IconPrefix(MsgIcon::Question) + sText + "\n-> yes (--beyond-limits)");
            return MsgAnswer::Yes;
        }
        m_bQuestionRefused = true;
        m_sRefusedOption = "--beyond-limits";
        PrintMessage(IconPrefix(MsgIcon::Question) + sText +
                     "\n-> no: --beyond-limits keeps a value beyond its limit");
        return MsgAnswer::No;
    }
    if (m_bYes) {
        PrintMessage(IconPrefix(MsgIcon::Question) + sText + "\n-> yes (--yes)");
        return MsgAnswer::Yes;
    }
    m_bQuestionRefused = true;
    m_sRefusedOption = "--yes";
    PrintMessage(IconPrefix(MsgIcon::Question) + sText + "\n-> no: --yes answers yes");
    return MsgAnswer::No;
}

std::string CliUi::FileDialog(const FileDialogRequest& /*request*/) {
    // Hands out the prepared path once and leaves "" behind, so a second dialog in the same run
    // reads as cancelled.
    return std::exchange(m_sNextFile, std::string());
}

void CliUi::ShowProgress(double dMin, double dMax, double dValue) {
    if (!m_bTerminal || dMax <= dMin) {
        return;
    }
    // Example: min 0, max 200 and value 50 give a share of 0.25, so 10 of the 40 marks are filled
    // and "25%" is shown; a value outside the range is clamped to an empty or a full bar.
    const double dShare = std::clamp((dValue - dMin) / (dMax - dMin), 0.0, 1.0);
    const int nFilled = static_cast<int>(std::lround(dShare * kBarWidth));
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(nFilled, '#').c_str(),
                 std::string(kBarWidth - nFilled, ' ').c_str(),
                 static_cast<int>(std::lround(dShare * 100)));
    std::fflush(stderr);
    m_bProgressDrawn = true;
}

void CliUi::HideProgress() {
    if (m_bProgressDrawn) {
        // A carriage return and the erase-to-end-of-line sequence clear the bar, so the next text
        // starts at column one.
        std::fputs("\r\033[K", stderr);
        m_bProgressDrawn = false;
    }
}

void CliUi::EndProgram() {
    HideProgress();
    DisconnectController();
    std::fflush(stdout);
    std::exit(kExitRefused);
}

void PrintMessage(const std::string& sText) {
    std::string sLine;
    // Runs to one past the end so that the last line is printed too. '\r' is dropped and empty
    // lines are skipped, so "a\r\n\r\nb" prints the two lines "a" and "b".
    for (std::size_t i = 0; i <= sText.size(); ++i) {
        if (i == sText.size() || sText[i] == '\n') {
            if (sLine.empty()) {
                continue;
            }
            std::fprintf(stderr, "morvane-cli: %s\n", Cp1252ToUtf8(sLine).c_str());
            sLine.clear();
        } else if (sText[i] != '\r') {
            sLine += sText[i];
        }
    }
}

} // namespace morvane
