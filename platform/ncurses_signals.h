// Signals the terminal backend cares about, turned into flags and a wake-up of its poll().
#pragma once

namespace term {

struct SignalFlags {
  bool gone = false;     // SIGHUP or SIGTERM
  bool resized = false;  // SIGWINCH
  bool resumed = false;  // SIGCONT: someone stopped and continued us
};

// Installs the handlers (once) and returns the descriptor that becomes readable when one
// of them ran; -1 when the pipe could not be made.
int InstallTerminalSignals();
// The flags raised since the last call, cleared (gone stays raised for good).
SignalFlags TakeSignalFlags();
// Empties the wake-up pipe.
void DrainSignalPipe();

}  // namespace term
