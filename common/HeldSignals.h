// SIGINT, SIGTERM and SIGHUP held back while a write into the controller must end either way:
// a signal that comes meanwhile is kept and handed over once the write has ended.
#pragma once

#include <functional>
#include <string>

namespace morvane {

// While an object lives, the three signals are caught and kept instead of ending the program;
// when it goes, the program's own handling of them is back. Objects may nest.
class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
};

// The first signal that came while held and has not been taken yet, 0 when none; taking it
// forgets it.
int TakeHeldSignal();
// The signal's name as a shell prints it ("SIGINT").
std::string SignalName(int nSignal);
// Called with the signal when the last HeldSignals ends and one came meanwhile; the command
// line looks after its command instead and installs none.
void SetHeldSignalHandler(std::function<void(int)> handler);

} // namespace morvane
