/*
 * Keeps a stream's own copy of its path and enters a completion listener in the read and write
 * lists as a pair.
 */
#include "core/EventStream.h"

#include "core/CompletionListener.h"

#include <cstring>

void EventStream::SetPath(const char* path)
{
    if (path == nullptr)
        return;
    const std::size_t length = std::strlen(path);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), path, length + 1);
    // The old path goes only after the copy is made, so text taken from it may be passed in.
    path_ = std::move(copy);
}

bool EventStream::AddCompletionListener(CompletionListener* listener)
{
    if (listener == nullptr)
        return false;
    Listeners(StreamEvent::ReadCompleted).AddListener(listener->ReadSide());
    Listeners(StreamEvent::WriteCompleted).AddListener(listener->WriteSide());
    return true;
}

bool EventStream::RemoveCompletionListener(CompletionListener* listener)
{
    if (listener == nullptr)
        return false;
    // Kept as separate statements because a single || would skip the second removal once the first
    // succeeded.
    const bool read = Listeners(StreamEvent::ReadCompleted).RemoveListener(listener->ReadSide());
    const bool written = Listeners(StreamEvent::WriteCompleted).RemoveListener(listener->WriteSide());
    return read || written;
}
