#pragma once

#include "app/CrashFacts.h"

// The text crash report: the signal, the faulting address, the registers
// of the interrupted thread and the stack, as raw addresses with symbols
// where the dynamic symbol table has them. Everything it writes goes out
// through write(2) from fixed buffers, so a signal handler may call it.
namespace CrashReport
{
    // backtrace() loads its unwinder on first use, which allocates: done
    // once here, outside any signal handler.
    void PrepareBacktrace();
    bool Write(int fd, const CrashFacts& facts);
    // "SIGSEGV", "SIGABRT" ... for the fatal signals, "signal" for others.
    const char* SignalName(int signal);
}
