// The simulated controller's controller.ini of any content: read as the controller reads it,
// then connected to, asked for the interlocks, its machine data loaded and released, as at a
// start of the program. Every fault and action it keeps is one the reader can have meant.
#include <filesystem>
#include <string>

#include "common/FileIo.h"
#include "controller/ControllerConnection.h"
#include "controller/sim/ControllerIni.h"
#include "fuzz/FuzzSupport.h"

using namespace morvane;
using namespace morvane::fuzz;

namespace {

void CheckSettings(const sim::ControllerSettings& settings) {
    for (const sim::FaultSpec& fault : settings.faults) {
        Require(!fault.sObject.empty() && fault.nMethod > 0 && fault.nCalls >= -1 &&
                    fault.nOnCall >= 0,
                "a fault names an object, a method and a sensible count", fault.sObject);
    }
    for (const sim::ActionSpec& action : settings.actions) {
        Require(!action.sObject.empty() && action.nMethod > 0 && action.nOnCall >= 1 &&
                    action.nDelayMs >= 0 && action.nDelayMs <= 600000,
                "an action names an object, a method, a call and a sensible delay", action.sObject);
    }
    for (const auto& [sName, sValue] : settings.variables) {
        Require(!sName.empty(), "a variable has a name", sValue);
    }
    for (const bool bControl : {false, true}) {
        for (const bool bRobot : {false, true}) {
            sim::ControllerSettings state = settings;
            sim::ApplyInterpreterState(sim::InterpreterStateText(bControl, bRobot), state);
            Require(state.bControlLevelRunning == bControl && state.bRobotLevelRunning == bRobot,
                    "the interpreter state a run leaves is read back");
        }
    }
}

} // namespace

void morvane::fuzz::SetUpHarness() {
    WriteScratchFile("image/R1/$MACHINE.DAT", "&ACCESS RV\r\nDEFDAT  $MACHINE PUBLIC\r\n"
                                              "INT $NUM_AX=6\r\nENDDAT\r\n");
    WriteScratchFile("image/HKEY_CURRENT_USER.reg",
                     "Windows Registry Editor Version 5.00\r\n\r\n"
                     "[HKEY_CURRENT_USER\\SOFTWARE\\TOVO Zirodir GmbH\\TOVO VSK\\OCX Control's\\"
                     "UserMode]\r\n\"ActUserMode\"=dword:00000014\r\n");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string_view sText(reinterpret_cast<const char*>(pData), nSize);
    const sim::ControllerSettings settings = sim::ReadControllerIni(sText);
    CheckSettings(settings);
    // A slow controller is read as any other, but not talked to: its calls would only wait.
    for (const sim::ActionSpec& action : settings.actions) {
        if (action.nDelayMs > 0) {
            return 0;
        }
    }
    WriteScratchFile("image/controller.ini", sText);
    std::error_code ec;
    std::filesystem::remove(ScratchFolder() + "image/state.ini", ec);
    DefaultUi ui;
    SetControllerImage(ScratchFolder() + "image");
    RunUntilProgramEnds([] {
        if (ConnectController()) {
            std::string sReasons;
            CheckPreconditions(sReasons);
            std::string sMachineDat;
            LoadControllerFile("$MACHINE.DAT", sMachineDat);
        }
    });
    DisconnectController();
    return 0;
}
