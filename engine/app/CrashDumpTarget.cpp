/*
 * Builds the names of the crash report's files ahead of time, in fixed buffers that can be read at
 * any later moment.
 */
#include "app/CrashDumpTarget.h"

#include <cstdio>
#include <cstring>

namespace
{
    constexpr const char* kExtension = ".dmp";

    bool Fits(int written, std::size_t capacity)
    {
        // snprintf returns the length the whole text needs without its terminator: 256 for the
        // 256-byte caption_ means that a character was cut off.
        return written >= 0 && static_cast<std::size_t>(written) < capacity;
    }
}

bool CrashDumpTarget::Prepare(const char* caption, const char* saveFolder, bool writeWithoutDisplay)
{
    caption_[0] = path_[0] = fallbackPath_[0] = '\0';
    writeWithoutDisplay_ = writeWithoutDisplay;
    if (!caption || !Fits(std::snprintf(caption_, sizeof(caption_), "%s", caption), sizeof(caption_)) ||
        !Fits(std::snprintf(path_, sizeof(path_), "%s%s", caption, kExtension), sizeof(path_)))
    {
        caption_[0] = path_[0] = '\0';
        return false;
    }
    // Clears the fallback alone: caption_ and path_ stay filled, so the first place remains
    // usable.
    if (saveFolder && *saveFolder &&
        !Fits(std::snprintf(fallbackPath_, sizeof(fallbackPath_), "%s%s%s", saveFolder, caption, kExtension),
              sizeof(fallbackPath_)))
    {
        fallbackPath_[0] = '\0';
        return false;
    }
    return true;
}

bool CrashDumpTarget::IsHeadlessOptIn(const char* value)
{
    return value && *value && std::strcmp(value, "0") != 0;
}
