/*
 * Keeps one text that Write extends and Read hands out from a separate position, so text appended
 * later is still read in turn.
 */
#include "services/HttpTextBody.h"

#include <algorithm>
#include <cstring>

int HttpTextBody::Write(const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return 0;
    return text_.Append(static_cast<const char*>(data), static_cast<std::uint32_t>(size)) ? size : 0;
}

int HttpTextBody::Read(void* buffer, int size)
{
    if (buffer == nullptr || size <= 0 || readPosition_ >= text_.Length())
        return 0;
    // With 10 bytes held and 8 already read, a request for 5 copies 2.
    const std::uint32_t count = std::min(static_cast<std::uint32_t>(size), text_.Length() - readPosition_);
    std::memcpy(buffer, text_.CStr() + readPosition_, count);
    readPosition_ += count;
    return static_cast<int>(count);
}
