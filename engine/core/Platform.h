#pragma once

#include <cstdint>

struct MemoryStatus
{
    std::uint32_t memoryLoad = 0; // percent of physical memory in use
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
    std::uint64_t totalVirtual = 0;
    std::uint64_t availableVirtual = 0;
};

// The engine's one door to the operating system's clocks, memory figures,
// thread ids and shell. Stateless: every operation is static, and
// GetPlatform() is there for callers that hold the facade as an object.
class Platform
{
public:
    // Nothing to prepare on this system; the application calls it once.
    static void Init() {}

    // Memory load, physical memory and this process's address space.
    static bool GetMemoryStatus(MemoryStatus& status);

    // Keeping the display awake belongs to the window layer's screen-saver
    // control; here the request is accepted and nothing else happens.
    static bool SetKeepAwake(bool on);
    // The system shows no critical-error boxes here, so there is nothing to
    // switch.
    static bool SetErrorMode(bool show);

    static std::uint64_t GetPerformanceCounter();
    static std::uint64_t GetPerformanceFrequency();
    static std::uint64_t GetCurrentThreadId();

    static void Sleep(std::uint32_t milliseconds);
    static void YieldThread();

    // Opens a document or address with the desktop's program for it. The text
    // is handed over as one argument, never to a shell; null, empty and
    // option-like texts are refused. True when the opener was started.
    static bool OpenWithShell(const char* text);
};

Platform& GetPlatform();
