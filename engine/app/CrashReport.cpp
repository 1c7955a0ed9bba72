/*
 * Writes the crash report as plain text to an open descriptor. Write gathers the signal, the
 * address and the registers in one SignalSafeText, sends that off, and then has the stack written
 * straight to the same descriptor. It counts on PrepareBacktrace having run earlier, in ordinary
 * code.
 */
#include "app/CrashReport.h"

#include "platform/SignalSafeText.h"

#include <csignal>
#include <cstdint>
#include <execinfo.h>
#include <ucontext.h>
#include <unistd.h>

namespace
{
    constexpr int kMaxFrames = 64;

    void AppendRegisters(SignalSafeText& text, const void* context)
    {
#if defined(__x86_64__)
        static constexpr struct
        {
            const char* name;
            int index;
        } kRegisters[] = {
            {"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"eflags", REG_EFL},
            {"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX},
            {"rsi", REG_RSI}, {"rdi", REG_RDI}, {"r8", REG_R8},   {"r9", REG_R9},
            {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13},
            {"r14", REG_R14}, {"r15", REG_R15}, {"err", REG_ERR}, {"trapno", REG_TRAPNO},
        };
        const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
        text.Append("Registers:\n");
        int column = 0;
        for (const auto& reg : kRegisters)
        {
            text.Append("  ").Append(reg.name).Append(" ");
            text.AppendHex(static_cast<std::uint64_t>(machine->gregs[reg.index]));
            if (++column == 4)
            {
                text.Append("\n");
                column = 0;
            }
        }
        // The table's 20 registers fill five rows of four, so column is 0 here; this ends the last
        // row should the table's length stop being a multiple of four.
        if (column != 0)
            text.Append("\n");
#else
        (void)context;
        text.Append("Registers: not recorded on this processor\n");
#endif
    }
}

const char* CrashReport::SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void CrashReport::PrepareBacktrace()
{
    // One frame is enough: the call matters, not its result.
    void* frames[1];
    backtrace(frames, 1);
}

bool CrashReport::Write(int fd, const CrashFacts& facts)
{
    SignalSafeText text;
    text.Append("TolvEngine crash report\n");
    text.Append("Process: ").AppendDecimal(getpid()).Append("\n");
    text.Append("Signal: ").AppendDecimal(facts.signal).Append(" ").Append(SignalName(facts.signal));
    text.Append(" (code ").AppendDecimal(facts.code).Append(")\n");
    text.Append("Fault address: ").AppendHex(reinterpret_cast<std::uintptr_t>(facts.address)).Append("\n");
    if (facts.context)
        AppendRegisters(text, facts.context);
    else
        text.Append("Registers: no context\n");

    void* frames[kMaxFrames];
    // A stack deeper than kMaxFrames loses its outermost frames; the innermost, with the handler's
    // own among them, are kept.
    const int count = backtrace(frames, kMaxFrames);
    text.Append("Backtrace (").AppendDecimal(count).Append(" frames):\n");
    // The text has to go out first, since the symbols bypass it and would otherwise land above
    // their heading.
    if (!text.WriteTo(fd))
        return false;
    // Writes without allocating, unlike backtrace_symbols(). It reports no error, so true vouches
    // only for the text before it.
    backtrace_symbols_fd(frames, count, fd);
    return true;
}
