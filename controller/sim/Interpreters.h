// The two interpreters of the simulated controller: the control level (submit interpreter,
// running the program $PRO_I_O[] names) and the robot level with its selected program, whose
// state is $PRO_STATE.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "controller/sim/Journal.h"
#include "controller/sim/Variables.h"

namespace morvane::sim {

class Interpreters {
public:
    Interpreters(VariableStore& vars, const Journal& journal, std::filesystem::path stateFile,
                 bool bControlRunning, bool bRobotRunning)
        : m_vars(vars), m_journal(journal), m_stateFile(std::move(stateFile)),
          m_bControlRunning(bControlRunning), m_bRobotRunning(bRobotRunning) {}

    // nLevel 0 = control level, 1 = robot level. False with sError for anything else.
    bool Stop(int nLevel, std::string& sError);
    // Cancels the selected program; a program the running robot level executes cannot be.
    bool Cancel(int nMode, std::string& sError);
    // The submit program starts the control level; any other existing program is selected at
    // robot level, which needs no program selected unless bImplicitCancel.
    bool Run(std::string_view sProgram, bool bImplicitCancel, bool bProgramExists,
             std::string& sError);
    // The submit program's path as $PRO_I_O[] names it: "/R1/SPS" for "\"/R1/SPS()\"".
    std::string SubmitProgram() const;
    // The read-only variables that tell the interpreters' states: $SUBMIT_STATE (the control
    // level) and $ROBOT_LEVEL_STATE, each "#RUNNING" or "#STOPPED"; nullopt for other names.
    std::optional<std::string> StateVariable(std::string_view sName) const;
    // A controller locks its machine data while the submit interpreter runs.
    bool ControlLevelRunning() const { return m_bControlRunning; }

private:
    std::string ProgramState() const;
    // Kept in the image, so that an interpreter left stopped is still stopped at the next run.
    void SaveState() const;

    VariableStore& m_vars;
    const Journal& m_journal;
    std::filesystem::path m_stateFile;
    bool m_bControlRunning;
    bool m_bRobotRunning;
};

} // namespace morvane::sim
