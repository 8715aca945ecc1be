/*
 * Turns F2 to F22 into pendant codes 113 to 133 and logs activation. The deactivation message is
 * handed to SetPendantDeactivation as a callback.
 */
#include "app/Pendant.h"

#include <Qt>

#include "controller/ControllerConnection.h"
#include "log/CLSLog.h"

namespace morvane {

int PendantKeyCode(int nQtKey) {
    if (nQtKey >= Qt::Key_F2 && nQtKey <= Qt::Key_F22) {
        return 113 + (nQtKey - Qt::Key_F2);
    }
    return 0;
}

void ActivatePendant() {
    SetPendantDeactivation([] { g_oLog().Log("Teach pendant keys deactivated", true); });
}

void LogPendantActivation() {
    g_oLog().Log("Teach pendant keys activated", true);
}

} // namespace morvane
