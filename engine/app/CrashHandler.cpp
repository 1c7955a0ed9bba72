/*
 * Turns a fatal signal into a report file and then into the process's death. Installing settles
 * the target, the alternate stack and the signal actions; the filter claims the crash for one
 * thread through s_handlingThread, records the signal, arms the watchdog and lets WriteMiniDump
 * write the report. The filter, a second fault and the watchdog all end in DieOfDefaultAction, the
 * latter two by way of s_firstSignal. Uninstalling puts back what the first install saved.
 */
#include "app/CrashHandler.h"

#include "app/CrashReport.h"

#include "platform/CrashDisplay.h"
#include "platform/DebugOutput.h"
#include "platform/SignalSafeText.h"

#include "vfs/SpecialFolders.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TOLV_CRASH_HANDLER_UNDER_SANITIZER 1
#include <sanitizer/common_interface_defs.h>
#endif
#endif

namespace
{
    constexpr const char* kCaption = "TolvEngine";
    constexpr const char* kNoDisplayReport = "no crash report is written without a display (%s=1 asks for one)";
    constexpr const char* kCreateFailed = "Failed to create dump file '%s' (error %d)";
    constexpr const char* kSaved = "Saved dump file to '%s'";
    constexpr const char* kSaveFailed = "Failed to save dump file to '%s' (error %d)";

    constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
    constexpr std::size_t kFatalSignalCount = std::size(kFatalSignals);
    // Room for the handler and its texts after a stack overflow.
    constexpr std::size_t kAlternateStackSize = 256 * 1024;
    // Nobody is asked anything: writing the report takes a moment.
    constexpr unsigned kWatchdogSeconds = 10;
    // A fault on another thread gives the report this long to be finished.
    constexpr long kOtherThreadGraceNanoseconds = 500'000'000;

    // Static storage, since the thread's own stack may be used up when the handler runs.
    // UninstallCrashHandler also recognises the stack by this address.
    alignas(16) char s_alternateStack[kAlternateStackSize];
    CrashDumpTarget s_target;
    std::atomic<unsigned> s_watchdogSeconds{kWatchdogSeconds};

    // Who handles the first fault: no thread while nobody does.
    std::atomic<pid_t> s_handlingThread{0};
    // 0 until the filter has stored its signal; DieOfFirstSignal then uses its fallback.
    std::atomic<int> s_firstSignal{0};

    // What the signals and the stack had before the first install. A
    // sanitizer's end may uninstall from any thread.
    std::atomic<bool> s_installed{false};
    struct sigaction s_previousActions[kFatalSignalCount];
    stack_t s_previousStack;

    int OpenReport(const char* path)
    {
        // O_TRUNC replaces an earlier report of the same name. An open interrupted by a signal is
        // tried again.
        int fd;
        do
            fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        while (fd < 0 && errno == EINTR);
        return fd;
    }

    [[noreturn]] void DieOfDefaultAction(int signal)
    {
        // Set explicitly because the signal to die of need not be the one being handled: the
        // watchdog runs on SIGALRM but may have to die of SIGSEGV.
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
        // Inside a handler the signal may be blocked: it must act now.
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        raise(signal);
        // Reached only if the signal could not end the process.
        _exit(128 + signal);
    }

    [[noreturn]] void DieOfFirstSignal(int fallback)
    {
        const int first = s_firstSignal.load();
        DieOfDefaultAction(first != 0 ? first : fallback);
    }

    void OnWatchdog(int signal)
    {
        DieOfFirstSignal(signal);
    }

    void StartWatchdog()
    {
        struct sigaction action = {};
        action.sa_handler = OnWatchdog;
        action.sa_flags = SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, nullptr);
        // alarm(0) arms nothing, so a watchdog time of 0 leaves the handler without a limit.
        alarm(s_watchdogSeconds.load());
    }

    void Sleep(long nanoseconds)
    {
        // nanosleep writes the rest back into left, so an interrupted sleep goes on instead of
        // starting over. The time must stay below 1'000'000'000, the limit of the nanosecond
        // field.
        timespec left = {0, nanoseconds};
        while (nanosleep(&left, &left) != 0 && errno == EINTR)
        {
        }
    }

    // A fault while the first one is handled: on the handling thread the
    // handler itself failed.
    [[noreturn]] void EndAfterSecondFault(pid_t handlingThread, int signal)
    {
        // Normally the handling thread finishes its report and ends the process during this wait.
        // If it has not, this thread ends it and the report is cut short.
        if (handlingThread != gettid())
            Sleep(kOtherThreadGraceNanoseconds);
        DieOfFirstSignal(signal);
    }
}

bool InstallCrashHandler()
{
    return InstallCrashHandler(kWatchdogSeconds);
}

bool InstallCrashHandler(unsigned watchdogSeconds)
{
    CrashReport::PrepareBacktrace();
    s_watchdogSeconds.store(watchdogSeconds);
    s_target.Prepare(kCaption, GetSpecialFolder(SF_LOCAL_APP_DATA).CStr(),
                     CrashDumpTarget::IsHeadlessOptIn(std::getenv(CrashDumpTarget::kHeadlessOptIn)));

    // Only the first install saves the earlier state. A repeated one would save this very handler
    // as the previous action, and uninstalling would then put it back.
    const bool first = !s_installed.load();
    stack_t stack = {};
    stack.ss_sp = s_alternateStack;
    stack.ss_size = sizeof(s_alternateStack);
    sigaltstack(&stack, first ? &s_previousStack : nullptr);

    struct sigaction action = {};
    action.sa_sigaction = TopLevelExceptionFilter;
    // SA_RESETHAND restores the default action as the filter is entered, so a fault inside it with
    // the same signal ends the process without a second entry. The other fatal signals still
    // arrive and reach EndAfterSecondFault.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (std::size_t index = 0; index < kFatalSignalCount; ++index)
        sigaction(kFatalSignals[index], &action, first ? &s_previousActions[index] : nullptr);
    s_installed.store(true);
#ifdef TOLV_CRASH_HANDLER_UNDER_SANITIZER
    // A sanitizer that stops the process has written its own report: the
    // abort() it ends with needs no second one.
    __sanitizer_set_death_callback(&UninstallCrashHandler);
#endif
    return true;
}

void UninstallCrashHandler()
{
    // The exchange lets one caller through; a second call, even at the same moment from another
    // thread, changes nothing.
    if (!s_installed.exchange(false))
        return;
    for (std::size_t index = 0; index < kFatalSignalCount; ++index)
        sigaction(kFatalSignals[index], &s_previousActions[index], nullptr);
    stack_t current = {};
    // The alternate stack belongs to the calling thread. On a thread other than the installing one
    // the address differs, and that thread's stack is left as it is.
    sigaltstack(nullptr, &current);
    if (current.ss_sp == s_alternateStack)
    {
        stack_t previous = s_previousStack;
        // The saved flags also describe the state at the time; just SS_DISABLE, which says that
        // there was no stack, is handed back.
        previous.ss_flags &= SS_DISABLE;
        sigaltstack(&previous, nullptr);
    }
}

void TopLevelExceptionFilter(int signal, siginfo_t* info, void* context)
{
    pid_t idle = 0;
    // When the exchange fails it puts the holder's id into idle, which is how EndAfterSecondFault
    // learns which thread is handling the first fault.
    if (!s_handlingThread.compare_exchange_strong(idle, gettid()))
        EndAfterSecondFault(idle, signal);
    // Must come before StartWatchdog: the watchdog then dies of this signal and not of SIGALRM.
    s_firstSignal.store(signal);
    StartWatchdog();
    CrashFacts facts;
    facts.signal = signal;
    facts.code = info ? info->si_code : 0;
    facts.address = info ? info->si_addr : nullptr;
    facts.context = context;
    WriteMiniDump(facts, s_target, CrashDisplay::HasDisplay());
    DieOfDefaultAction(signal);
}

int WriteMiniDump(const CrashFacts& facts, const CrashDumpTarget& target, bool display)
{
    SignalSafeText message;
    message.Append(target.GetCaption())
        .Append(": the program stopped on ")
        .Append(CrashReport::SignalName(facts.signal));
    message.Append(" (fault address ").AppendHex(reinterpret_cast<std::uintptr_t>(facts.address)).Append(")");
    // Goes out before any file is opened, so the signal is named even if the report gets stuck.
    DebugOutput::WriteAtOnce(message.CStr());
    message.Clear();
    message.Append(target.GetCaption()).Append(": ");
    if (!display && !target.WritesWithoutDisplay())
    {
        message.AppendFormat(kNoDisplayReport, CrashDumpTarget::kHeadlessOptIn, 0);
        DebugOutput::WriteAtOnce(message.CStr());
        return 0;
    }

    const char* path = target.GetPath();
    int fd = OpenReport(path);
    int error = errno;
    // The current folder may be a read-only installation.
    if (fd < 0 && *target.GetFallbackPath())
    {
        // From here path and error describe the second place: if it fails too, the message names
        // it, and the first error is dropped.
        path = target.GetFallbackPath();
        fd = OpenReport(path);
        error = errno;
    }

    int result = 0;
    if (fd < 0)
        message.AppendFormat(kCreateFailed, path, error);
    else
    {
        const bool written = CrashReport::Write(fd, facts);
        // Taken before close(), which may change errno.
        error = errno;
        close(fd);
        if (written)
        {
            message.AppendFormat(kSaved, path, 0);
            result = 1;
        }
        else
            message.AppendFormat(kSaveFailed, path, error);
    }
    DebugOutput::WriteAtOnce(message.CStr());
    return result;
}
