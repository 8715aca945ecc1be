/*
 * Interpreters keeps the two running flags itself and the selected program's state as $PRO_STATE
 * in the shared variable store. Stop, Cancel and Run check a request against that state and then
 * change a flag or $PRO_STATE. Each change of a running flag is saved to the state file right
 * away, and each accepted request is added to the journal.
 */
#include "controller/sim/Interpreters.h"

#include "common/CodePage.h"
#include "common/FileIo.h"
#include "common/TextFunctions.h"
#include "controller/sim/ControllerIni.h"

namespace morvane::sim {

std::string Interpreters::ProgramState() const {
    // An unset $PRO_STATE counts as "#P_FREE", meaning no program is selected.
    return m_vars.Read("$PRO_STATE").value_or("#P_FREE");
}

std::string Interpreters::SubmitProgram() const {
    std::string s = m_vars.Read("$PRO_I_O[]").value_or("");
    if (const std::size_t paren = s.find('('); paren != std::string::npos) {
        // Everything from the first '(' is dropped, including any closing quote after it. Removing
        // quotes afterwards then strips the leading quote.
        s.erase(paren);
    }
    return Trim(Replace(s, "\"", ""));
}

std::optional<std::string> Interpreters::StateVariable(std::string_view sName) const {
    const auto state = [](bool bRunning) {
        return std::string(bRunning ? "#RUNNING" : "#STOPPED");
    };
    if (EqualsNoCase(sName, "$SUBMIT_STATE")) {
        return state(m_bControlRunning);
    }
    if (EqualsNoCase(sName, "$ROBOT_LEVEL_STATE")) {
        return state(m_bRobotRunning);
    }
    return std::nullopt;
}

// Kept across starts of the tool like a controller's memory, not across a crash of the PC.
void Interpreters::SaveState() const {
    ReplaceFileAtomically(FromPath(m_stateFile),
                          InterpreterStateText(m_bControlRunning, m_bRobotRunning), nullptr,
                          Flush::Later);
}

bool Interpreters::Stop(int nLevel, std::string& sError) {
    // Stopping the control level only clears its flag; $PRO_STATE is left as it was.
    if (nLevel == 0) {
        m_bControlRunning = false;
        SaveState();
        m_journal.Append("STOP", "control level");
        return true;
    }
    if (nLevel == 1) {
        m_bRobotRunning = false;
        SaveState();
        // Only an active program becomes "#P_STOP"; a program that is reset or free keeps its
        // state.
        if (ProgramState() == "#P_ACTIVE") {
            m_vars.Write("$PRO_STATE", "#P_STOP");
        }
        m_journal.Append("STOP", "robot level");
        return true;
    }
    sError = "no interpreter level " + std::to_string(nLevel);
    return false;
}

bool Interpreters::Cancel(int nMode, std::string& sError) {
    // The mode is only checked to be 0 or 1; both modes then behave the same.
    if (nMode != 0 && nMode != 1) {
        sError = "invalid cancel mode " + std::to_string(nMode);
        return false;
    }
    // Cancel refuses only when the robot level runs and the program is active; an active program
    // on a stopped robot level is freed.
    if (m_bRobotRunning && ProgramState() == "#P_ACTIVE") {
        sError = "the selected program is running";
        return false;
    }
    m_vars.Write("$PRO_STATE", "#P_FREE");
    m_journal.Append("CANCEL", "mode " + std::to_string(nMode));
    return true;
}

bool Interpreters::Run(std::string_view sProgram, bool bImplicitCancel, bool bProgramExists,
                       std::string& sError) {
    const std::string sSubmit = SubmitProgram();
    // The submit check comes before the existence check, so the submit program starts the control
    // level even when bProgramExists is false. An empty $PRO_I_O[] never matches.
    if (!sSubmit.empty() && EqualsNoCase(sProgram, sSubmit)) {
        m_bControlRunning = true;
        SaveState();
        m_journal.Append("RUN", "control level " + sSubmit);
        return true;
    }
    if (!bProgramExists) {
        sError = "program not found: " + std::string(sProgram);
        return false;
    }
    // With bImplicitCancel, a selected program is replaced without Cancel's check for a running
    // program.
    if (ProgramState() != "#P_FREE" && !bImplicitCancel) {
        sError = "a program is selected";
        return false;
    }
    // Selecting sets "#P_RESET" but leaves the robot level's flag unchanged, so nothing is saved.
    m_vars.Write("$PRO_STATE", "#P_RESET");
    m_journal.Append("SELECT", sProgram);
    return true;
}

} // namespace morvane::sim
