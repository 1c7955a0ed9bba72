#pragma once

#include "app/CrashDialog.h"
#include "app/CrashDumpTarget.h"
#include "app/CrashFacts.h"

#include <csignal>

// What happens when the program dies of a fatal signal (SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGABRT): it leaves full screen, asks whether to save a
// crash report, writes it, and then dies of the same signal with the default
// action, so that a core dump still happens.

// Installs the handler on an alternate signal stack of the calling thread
// (the main thread), which lets it run after a stack overflow there. The
// report goes to "TolvEngine.dmp" in the current folder, else to the save
// folder known at the time of the call: calling it again once the special
// folders exist adds that second place. True.
bool InstallCrashHandler();

// The installed signal handler.
void TopLevelExceptionFilter(int signal, siginfo_t* info, void* context);

// With a display the user is asked first and told the outcome; without one
// nothing is written unless the target allows it, and the outcome goes to
// standard error. 1 when the report was written, 0 otherwise.
int WriteMiniDump(const CrashFacts& facts, const CrashDumpTarget& target, CrashDialog& dialog);
