/*
 * Defers SIGINT, SIGTERM and SIGHUP across nested scopes. The outermost HeldSignals saves the
 * previous actions and installs KeepSignal for all three; inner objects only count depth.
 * KeepSignal keeps only the first signal. The last destructor restores the saved actions and, when
 * a signal was kept and a handler is set, calls the handler with it.
 */
#include "common/HeldSignals.h"

#include <csignal>

namespace morvane {

namespace {

constexpr int kHeld[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t g_nSignal = 0;
int g_nDepth = 0;
// Entry i holds the action that kHeld[i] had before the outermost object; it is restored from the
// same index.
struct sigaction g_previous[3];

extern "C" void KeepSignal(int nSignal) {
    if (g_nSignal == 0) {
        g_nSignal = nSignal;
    }
}

std::function<void(int)>& Handler() {
    static std::function<void(int)> handler;
    return handler;
}

} // namespace

HeldSignals::HeldSignals() {
    if (g_nDepth++ > 0) {
        return;
    }
    struct sigaction keep {};
    keep.sa_handler = KeepSignal;
    sigemptyset(&keep.sa_mask);
    // SA_RESTART lets many interrupted system calls resume, so a held write is less often ended
    // with EINTR.
    keep.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) {
        sigaction(kHeld[i], &keep, &g_previous[i]);
    }
}

HeldSignals::~HeldSignals() {
    if (--g_nDepth > 0) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        sigaction(kHeld[i], &g_previous[i], nullptr);
    }
    if (g_nSignal != 0 && Handler()) {
        // The kept signal is not cleared here, so TakeHeldSignal still returns it after the
        // handler has run.
        Handler()(g_nSignal);
    }
}

int TakeHeldSignal() {
    const int nSignal = g_nSignal;
    g_nSignal = 0;
    return nSignal;
}

std::string SignalName(int nSignal) {
    switch (nSignal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal " + std::to_string(nSignal);
    }
}

void SetHeldSignalHandler(std::function<void(int)> handler) {
    Handler() = std::move(handler);
}

} // namespace morvane
