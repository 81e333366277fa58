// Signals the programs care about, turned into flags and a wake-up of a poll(): the terminal
// backend waits on it for keys, the process runner for a child.
#pragma once

namespace dos {

struct SignalFlags {
  bool gone = false;     // SIGHUP, SIGTERM, SIGINT or SIGQUIT
  bool resized = false;  // SIGWINCH
  bool resumed = false;  // SIGCONT: someone stopped and continued us
  bool stop = false;     // SIGTSTP: give the terminal back, then stop
};

// Installs the handlers (once) and returns the descriptor that becomes readable when one
// of them ran; -1 when the pipe could not be made.
int InstallTerminalSignals();
// The flags raised since the last call, cleared (gone stays raised for good).
SignalFlags TakeSignalFlags();
// Empties the wake-up pipe.
void DrainSignalPipe();
// Whether SIGTSTP came since the last look (cleared).
bool TakeStopRequest();
// The descriptor InstallTerminalSignals returned, -1 before it ran.
int SignalWakeFd();
// The signal that asked the program to end, 0 while none did.
int EndingSignal();
// Stops the program as SIGTSTP does by default; returns once it is continued.
void StopHere();

}  // namespace dos
