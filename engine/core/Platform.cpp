/*
 * Forwards each request to the matching platform helper and keeps no state of its own; the two
 * switches without an effect here simply report success.
 */
#include "core/Platform.h"

#include "platform/MonotonicClock.h"
#include "platform/ShellOpen.h"
#include "platform/SystemMemory.h"
#include "platform/ThisThread.h"

bool Platform::GetMemoryStatus(MemoryStatus& status)
{
    SystemMemoryStatus system;
    const bool read = SystemMemory::Read(system);
    // The fields are copied even when the read fails, so callers must check the result before
    // using them.
    status.memoryLoad = system.loadPercent;
    status.totalPhysical = system.totalPhysical;
    status.availablePhysical = system.availablePhysical;
    status.totalVirtual = system.totalVirtual;
    status.availableVirtual = system.availableVirtual;
    return read;
}

bool Platform::SetKeepAwake(bool)
{
    return true;
}

bool Platform::SetErrorMode(bool)
{
    return true;
}

std::uint64_t Platform::GetPerformanceCounter()
{
    return MonotonicClock::Now();
}

std::uint64_t Platform::GetPerformanceFrequency()
{
    // Dividing a difference of two counter values by this gives seconds.
    return MonotonicClock::kTicksPerSecond;
}

std::uint64_t Platform::GetCurrentThreadId()
{
    return ThisThread::Id();
}

void Platform::Sleep(std::uint32_t milliseconds)
{
    ThisThread::SleepMilliseconds(milliseconds);
}

void Platform::YieldThread()
{
    ThisThread::Yield();
}

bool Platform::OpenWithShell(const char* text)
{
    return ShellOpen::Open(text);
}

Platform& GetPlatform()
{
    // Built on the first call, and the language makes that safe when several threads arrive
    // together.
    static Platform platform;
    return platform;
}
