// Reading controller.ini of an image: the variables the controller answers, the state of its
// interpreters and the faults it is told to show. Lines that mean nothing are skipped.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controller/ServerInterface.h"

namespace morvane::sim {

// A method of a server object that fails, always (nCalls < 0) or for the next nCalls calls, or
// only at its nOnCall-th call. A corrupting fault lets the call succeed but alters the bytes it
// writes.
struct FaultSpec {
    std::string sObject; // "Factory", "SyncVar", ..., or "<Object>Error" for its error interface
    int nMethod = 0;
    int nCalls = -1;
    int nOnCall = 0; // 0 = any call
    bool bCorrupt = false;
    MessageRecord record;
};

// What an operator does at the controller when a method is called the nOnCall-th time: the
// variables set before the call runs (the mode selector turned, a program started, ...).
struct ActionSpec {
    std::string sObject;
    int nMethod = 0;
    int nOnCall = 1;
    std::vector<std::pair<std::string, std::string>> variables;
    int nDelayMs = 0; // the controller answers that call only after so many milliseconds
};

struct ControllerSettings {
    std::vector<std::pair<std::string, std::string>> variables;
    bool bReachable = true;
    bool bControlLevelRunning = true;
    bool bRobotLevelRunning = true;
    std::vector<FaultSpec> faults;
    std::vector<ActionSpec> actions;
};

ControllerSettings ReadControllerIni(std::string_view sText);
// The interpreter state a previous run left in the image overrides the one of controller.ini.
void ApplyInterpreterState(std::string_view sStateText, ControllerSettings& settings);
std::string InterpreterStateText(bool bControlLevelRunning, bool bRobotLevelRunning);

} // namespace morvane::sim
