#include "core/EventStream.h"

#include <cstring>

void EventStream::SetPath(const char* path)
{
    if (path == nullptr)
        return;
    const std::size_t length = std::strlen(path);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), path, length + 1);
    path_ = std::move(copy);
}
