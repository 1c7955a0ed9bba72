#pragma once

#include "app/CrashDialog.h"
#include "app/CrashDumpTarget.h"
#include "app/CrashFacts.h"

#include <csignal>

// What happens when the program dies of a fatal signal (SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGABRT): it leaves full screen, asks whether to save a
// crash report, writes it, and then dies of the same signal with the default
// action, so that a core dump still happens.
//
// Whatever fails inside the handler, the process ends: a fault inside it on
// the crashing thread ends the process at once, a fault on another thread
// gives the handler half a second more, and a handler still running when
// the watchdog's time is up (a dialog stuck on a lock the crash left taken)
// is cut short. Each way the process dies of the first signal's default
// action.

// Installs the handler on an alternate signal stack of the calling thread
// (the main thread), which lets it run after a stack overflow there. The
// report goes to "TolvEngine.dmp" in the current folder, else to the save
// folder known at the time of the call: calling it again once the special
// folders exist adds that second place. The user is asked through SDL's
// message boxes, with five minutes to answer. True.
bool InstallCrashHandler();
// The same with another dialog and watchdog time. The dialog must stay
// until the handler is uninstalled.
bool InstallCrashHandler(CrashDialog& dialog, unsigned watchdogSeconds);
// Gives the signals and the alternate stack back what they had before the
// first install: after the application's teardown nothing the handler would
// use is left to ask through.
void UninstallCrashHandler();

// The installed signal handler.
void TopLevelExceptionFilter(int signal, siginfo_t* info, void* context);

// With a display the user is asked first and told the outcome; without one
// nothing is written unless the target allows it, and the outcome goes to
// standard error. 1 when the report was written, 0 otherwise.
int WriteMiniDump(const CrashFacts& facts, const CrashDumpTarget& target, CrashDialog& dialog);
