#pragma once

#include "app/CrashDumpTarget.h"
#include "app/CrashFacts.h"

#include <csignal>

// What happens when the program dies of a fatal signal (SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGABRT): it writes a crash report without asking, names
// the signal and the report on stderr and in the log, and then dies of the
// same signal with the default action, so that a core dump still happens.
// Nothing is shown and no process is started: a dialog opened from a
// process that crashed, whose other threads may hold any lock, can hang for
// good, and one forked from it outlives it.
//
// Whatever fails inside the handler, the process ends: a fault inside it on
// the crashing thread ends the process at once, a fault on another thread
// gives the handler half a second more, and a handler still running when
// the watchdog's time is up (a report whose file does not open) is cut
// short. Each way the process dies of the first signal's default action.

// Installs the handler on an alternate signal stack of the calling thread
// (the main thread), which lets it run after a stack overflow there. The
// report goes to "TolvEngine.dmp" in the current folder, else to the save
// folder known at the time of the call: calling it again once the special
// folders exist adds that second place. True.
bool InstallCrashHandler();
// The same with another watchdog time.
bool InstallCrashHandler(unsigned watchdogSeconds);
// Gives the signals and the alternate stack back what they had before the
// first install: after the application's teardown nothing the handler would
// use is left to ask through.
void UninstallCrashHandler();

// The installed signal handler.
void TopLevelExceptionFilter(int signal, siginfo_t* info, void* context);

// Writes the report of a program that shows on a display (a player's
// desktop); without one only when the target allows it. The signal and the
// outcome go to stderr and the log either way. 1 when the report was
// written, 0 otherwise.
int WriteMiniDump(const CrashFacts& facts, const CrashDumpTarget& target, bool display);
