#pragma once

#include <cstdint>

// How a stream is opened: what to do with the object, the access wanted and
// the sharing allowed to others.
enum OpenModeFlag : std::uint32_t
{
    OM_OPEN = 0x1,
    OM_CREATE = 0x2,
    OM_CREATE_NEW = 0x4,
    OM_TRUNCATE = 0x8,
    OM_APPEND = 0x10,
    AM_READ = 0x20,
    AM_WRITE = 0x40,
    AM_ASYNC = 0x80,
    SM_NONE = 0x100,
    SM_READ = 0x200,
    SM_WRITE = 0x400,
    SM_DELETE = 0x800,
};

// The only combinations in use; streams compare against these whole values.
// Both carry OM_CREATE rather than OM_OPEN: the numbers are what callers and
// stored data rely on, so they stay as they are.
namespace OpenMode
{
    constexpr std::uint32_t kRead = 0x222;
    constexpr std::uint32_t kWrite = 0x242;
    constexpr std::uint32_t kReadAsync = 0x2A2;
    constexpr std::uint32_t kWriteAsync = 0x2C2;
}

// Debug text naming the set bits, each followed by a blank. The text lives in
// a per-thread buffer that the thread's next call overwrites.
const char* OpenModeName(std::uint32_t mode);
