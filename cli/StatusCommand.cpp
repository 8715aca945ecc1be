#include "cli/StatusCommand.h"

#include "cli/ChangeReport.h"
#include "cli/Output.h"
#include "config/ControllerIdentity.h"
#include "config/LanguageText.h"
#include "controller/ControllerConnection.h"
#include "controller/ControllerLock.h"
#include "controller/TrellComm.h"
#include "madata/ControlType.h"

namespace morvane {

namespace {

// The value the controller answers, without the "NAME=" it may start with.
std::string ControllerVariable(std::string_view sName) {
    std::string sValue;
    if (!g_oTrell || !g_oTrell->ShowVar(sName, sValue)) {
        return "(unreadable)";
    }
    const std::size_t nEquals = sValue.find('=');
    return nEquals == std::string::npos ? sValue : sValue.substr(nEquals + 1);
}

Field Flag(std::string sName, bool bValue) {
    return {std::move(sName), bValue ? "true" : "false", true};
}

} // namespace

int RunStatus(CommandContext& context) {
    std::string sReasons;
    const bool bPreconditions = CheckPreconditions(sReasons);
    // The interlocks are judged by the same check as a save; its reasons name what failed.
    auto holds = [&sReasons](const char* pszReasonKey) {
        return sReasons.find(T(pszReasonKey)) == std::string::npos;
    };
    // Another program holding the controller's lock makes a save wait or refuse.
    const std::string sHolder = ControllerLockHolder();
    const std::string sCutOff = CutOffWrite();
    const bool bExpert = holds("UserGroupExpertNotSelected");
    // A variable the controller does not answer proves nothing: that interlock is not met.
    const bool bMode = holds("ModeSelectorSwitchNotT1T2") && holds("ModeSelectorNotRead");
    const bool bProgram = holds("ProgramNotCanceled") && holds("ProgramStateNotRead");
    // An unreadable user group passes the check, as the operator interface may not keep one;
    // status says that it was not read.
    const bool bGroupRead = ReadUserGroup().has_value();
    const bool bJson = context.options.bJson;
    std::vector<Field> fields = {
        {"controller", ControllerIdentity()},
        {"connection", "connected"},
        {"control_type", g_sControlType},
        {"robot_type", ReadValue("$TRAFONAME[]")},
        {"mada_version", ReadValue("$V_R1MADA[]")},
        {"user_group", !bGroupRead ? "not read"
                       : bExpert   ? "expert"
                                   : "below expert"},
        Flag("user_group_ok", bExpert),
        {"mode", ControllerVariable("$MODE_OP")},
        Flag("mode_ok", bMode),
        {"program_state", ControllerVariable("$PRO_STATE")},
        Flag("program_state_ok", bProgram),
        {"submit_interpreter", ControllerVariable("$SUBMIT_STATE")},
        {"robot_interpreter", ControllerVariable("$ROBOT_LEVEL_STATE")},
        {"lock", sHolder.empty() ? "free" : sHolder},
        {"last_write_cut_off", sCutOff.empty() ? "no" : sCutOff},
        Flag("save_allowed", bPreconditions && sHolder.empty()),
    };
    if (!bJson) {
        for (Field& field : fields) {
            if (field.bLiteral) {
                field.sValue = field.sValue == "true" ? "yes" : "no";
            }
        }
    }
    PrintObject(fields, bJson);
    return kExitDone;
}

} // namespace morvane
