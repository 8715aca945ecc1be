/*
 * Decides from the configured faults what a given call of a server object's method suffers, and
 * counts down faults limited to a number of calls.
 */
#include "controller/sim/Faults.h"

#include "common/TextFunctions.h"

namespace morvane::sim {

FaultKind FaultTable::Take(std::string_view sObject, int nMethod, int nCall,
                           MessageRecord& record) {
    // Faults are tried in configuration order and the first match wins. nCalls 0 marks a used-up
    // fault, and a corrupting fault leaves record unchanged.
    for (FaultSpec& fault : m_faults) {
        if (fault.nMethod != nMethod || !EqualsNoCase(fault.sObject, sObject) ||
            fault.nCalls == 0 || (fault.nOnCall > 0 && fault.nOnCall != nCall)) {
            continue;
        }
        if (fault.nCalls > 0) {
            --fault.nCalls;
        }
        if (fault.bCorrupt) {
            return FaultKind::Corrupt;
        }
        record = fault.record;
        return FaultKind::Fail;
    }
    return FaultKind::None;
}

} // namespace morvane::sim
