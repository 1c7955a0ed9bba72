#pragma once

#include "core/ListenerList.h"
#include "core/Stream.h"

#include <cstddef>
#include <memory>

class CompletionListener;

// The event sources a stream offers to its users.
enum class StreamEvent
{
    // Fired by asynchronous disk transfers; the payload carries no data.
    ReadCompleted,
    WriteCompleted,
    // Fired when a byte-range stream closes, with its path as the payload.
    Closed,
    // Offered, but no stream fires it.
    Spare,
    Count
};

// A stream with event sources, an optional path and an optional memory image.
class EventStream : public Stream
{
public:
    // The stream's bytes in memory, or null when it has no memory image.
    virtual const void* GetData() = 0;
    // Null when the stream has no path.
    virtual const char* GetPath() const { return path_.get(); }
    // Lets deferred asynchronous work go on; called once per frame.
    virtual int Resume(float dt) = 0;

    // Keeps a copy of the text; a null text is ignored.
    void SetPath(const char* path);
    void ClearPath() { path_.reset(); }

    ListenerList& Listeners(StreamEvent event) { return listeners_[static_cast<std::size_t>(event)]; }

    // Registers the listener for finished reads and its second interface for
    // finished writes, each unless it is there already. False for null.
    bool AddCompletionListener(CompletionListener* listener);
    // Removes both interfaces; false when neither was registered.
    bool RemoveCompletionListener(CompletionListener* listener);

protected:
    // What GetData answered last, for states in which it has nothing better.
    const void* cachedData_ = nullptr;

private:
    ListenerList listeners_[static_cast<std::size_t>(StreamEvent::Count)];
    std::unique_ptr<char[]> path_;
};
