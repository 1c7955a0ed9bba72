#include "app/CrashHandler.h"

#include "app/CrashReport.h"
#include "app/SystemCrashDialog.h"

#include "platform/CrashDisplay.h"
#include "platform/SignalSafeText.h"

#include "render/Renderer.h"

#include "vfs/SpecialFolders.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    constexpr const char* kCaption = "TolvEngine";
    constexpr const char* kQuestion =
        "Something bad happened in your program, would you like to save a diagnostic file?";
    constexpr const char* kCreateFailed = "Failed to create dump file '%s' (error %d)";
    constexpr const char* kSaved = "Saved dump file to '%s'";
    constexpr const char* kSaveFailed = "Failed to save dump file to '%s' (error %d)";

    constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
    // Room for the handler and SDL's message box after a stack overflow.
    constexpr std::size_t kAlternateStackSize = 256 * 1024;

    alignas(16) char s_alternateStack[kAlternateStackSize];
    CrashDumpTarget s_target;
    // Made once and never destroyed: a crash while static objects are torn
    // down at exit still asks through it.
    SystemCrashDialog* s_dialog = nullptr;
    std::atomic<bool> s_handling{false};

    int OpenReport(const char* path)
    {
        int fd;
        do
            fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        while (fd < 0 && errno == EINTR);
        return fd;
    }

    void DieOfDefaultAction(int signal)
    {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
        // Delivered once the handler returns: the signal is blocked until then.
        raise(signal);
    }
}

bool InstallCrashHandler()
{
    CrashReport::PrepareBacktrace();
    if (s_dialog == nullptr)
        s_dialog = new SystemCrashDialog;
    s_target.Prepare(kCaption, GetSpecialFolder(SF_LOCAL_APP_DATA).CStr(),
                     CrashDumpTarget::IsHeadlessOptIn(std::getenv(CrashDumpTarget::kHeadlessOptIn)));

    stack_t stack = {};
    stack.ss_sp = s_alternateStack;
    stack.ss_size = sizeof(s_alternateStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = TopLevelExceptionFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
    return true;
}

void TopLevelExceptionFilter(int signal, siginfo_t* info, void* context)
{
    // A second thread crashing meanwhile waits: the first one ends the process.
    if (s_handling.exchange(true))
    {
        for (;;)
            pause();
    }
    // The renderer's device gives up full screen first, so the crash
    // dialog can be seen.
    if (Renderer* renderer = PeekStartedRenderer())
        renderer->SetFullscreen(false);
    CrashDisplay::LeaveFullscreen();
    CrashFacts facts;
    facts.signal = signal;
    facts.code = info ? info->si_code : 0;
    facts.address = info ? info->si_addr : nullptr;
    facts.context = context;
    WriteMiniDump(facts, s_target, *s_dialog);
    DieOfDefaultAction(signal);
}

int WriteMiniDump(const CrashFacts& facts, const CrashDumpTarget& target, CrashDialog& dialog)
{
    const bool display = dialog.HasDisplay();
    if (!display && !target.WritesWithoutDisplay())
        return 0;
    if (display && !dialog.AskYesNo(target.GetCaption(), kQuestion))
        return 0;

    const char* path = target.GetPath();
    int fd = OpenReport(path);
    int error = errno;
    // The current folder may be a read-only installation.
    if (fd < 0 && *target.GetFallbackPath())
    {
        path = target.GetFallbackPath();
        fd = OpenReport(path);
        error = errno;
    }

    SignalSafeText message;
    int result = 0;
    if (fd < 0)
        message.AppendFormat(kCreateFailed, path, error);
    else
    {
        const bool written = CrashReport::Write(fd, facts);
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

    if (display)
        dialog.Tell(target.GetCaption(), message.CStr());
    else
    {
        message.Append("\n");
        message.WriteTo(STDERR_FILENO);
    }
    return result;
}
