/*
 * SimController loads the image folder into its settings and connects the variable store, faults,
 * files, interpreters and journal into one controller. BeginCall counts calls per object and
 * method and runs the operator actions scripted for that call number. Subscriptions are kept in a
 * list, and every write to the variable store is forwarded to the matching callbacks.
 */
#include "controller/sim/SimController.h"

#include <chrono>
#include <thread>

#include "common/CodePage.h"
#include "common/FileIo.h"
#include "common/TextFunctions.h"

namespace morvane::sim {

namespace {
ControllerSettings LoadSettings(const ImageFolder& image) {
    std::string sText;
    // If the folder is unreachable or controller.ini cannot be read, the settings are defaults
    // with bReachable false.
    if (!image.IsReachable() || !ReadWholeFile(FromPath(image.ControllerIni()), sText)) {
        ControllerSettings none;
        none.bReachable = false;
        return none;
    }
    ControllerSettings settings = ReadControllerIni(sText);
    // Without a state file, the interpreter states from controller.ini stay in effect.
    if (std::string sState; ReadWholeFile(FromPath(image.StateFile()), sState)) {
        ApplyInterpreterState(sState, settings);
    }
    return settings;
}
} // namespace

SimController::SimController(std::filesystem::path root)
    : image{std::move(root)}, settings(LoadSettings(image)), journal(image.JournalFile()),
      vars(settings.variables), faults(settings.faults), files(image.R1()),
      interpreters(vars, journal, image.StateFile(), settings.bControlLevelRunning,
                   settings.bRobotLevelRunning),
      m_bReachable(settings.bReachable) {
    // The listener is set after construction, so every later write through vars reaches Notify,
    // including writes from actions and from SyncVar.
    vars.SetListener(
        [this](const std::string& sName, const std::string& sValue) { Notify(sName, sValue); });
}

void SimController::Subscribe(const void* pOwner, ITQCallbackVar* pCallback, int nID,
                              std::string sName) {
    m_subscriptions.push_back({pOwner, pCallback, nID, std::move(sName)});
}

bool SimController::Unsubscribe(const void* pOwner, int nID) {
    for (auto it = m_subscriptions.begin(); it != m_subscriptions.end(); ++it) {
        if (it->pOwner == pOwner && it->nID == nID) {
            m_subscriptions.erase(it);
            return true;
        }
    }
    return false;
}

void SimController::UnsubscribeAll(const void* pOwner) {
    std::erase_if(m_subscriptions, [pOwner](const Subscription& s) { return s.pOwner == pOwner; });
}

int SimController::BeginCall(const std::string& sObject, int nMethod) {
    // The object name is uppercased so "syncvar" and "SyncVar" share one count; the first call is
    // number 1.
    const int nCall = ++m_calls[{UCase(sObject), nMethod}];
    for (const ActionSpec& action : settings.actions) {
        if (action.nMethod == nMethod && action.nOnCall == nCall &&
            EqualsNoCase(action.sObject, sObject)) {
            for (const auto& [sName, sValue] : action.variables) {
                vars.Write(sName, sValue);
            }
            const std::string sCall =
                action.sObject + "." + std::to_string(nMethod) + " call " + std::to_string(nCall);
            // An action without variables writes nothing but may still wait.
            if (!action.variables.empty()) {
                journal.Append("OPERATOR", sCall);
            }
            if (action.nDelayMs > 0) {
                journal.Append("WAIT", sCall + " " + std::to_string(action.nDelayMs) + " ms");
                // The sleep blocks the calling thread, which delays the reply to this call.
                std::this_thread::sleep_for(std::chrono::milliseconds(action.nDelayMs));
            }
        }
    }
    return nCall;
}

void SimController::Notify(const std::string& sName, const std::string& sValue) {
    // A client may unsubscribe from inside its callback.
    const std::vector<Subscription> subscriptions = m_subscriptions;
    for (const Subscription& s : subscriptions) {
        // Names are compared without regard to case, and callbacks run in subscription order.
        if (EqualsNoCase(s.sName, sName)) {
            s.pCallback->OnSetInfo(s.nID, sValue);
        }
    }
}

} // namespace morvane::sim
