#pragma once

#include "core/EventListener.h"

// Hears both kinds of finished transfer of a stream through two listener
// interfaces: the object itself for finished reads, its second interface for
// finished writes. The event data carries nothing; it is only a signal.
class CompletionListener : public EventListener
{
public:
    CompletionListener() : writeSide_(*this) {}
    CompletionListener(const CompletionListener&) = delete;
    CompletionListener& operator=(const CompletionListener&) = delete;

    virtual void OnReadCompleted(void* eventData) = 0;
    virtual void OnWriteCompleted(void* eventData) = 0;

    EventListener* ReadSide() { return this; }
    EventListener* WriteSide() { return &writeSide_; }

    void OnEvent(void* eventData) final { OnReadCompleted(eventData); }

private:
    class WriteCompletion final : public EventListener
    {
    public:
        explicit WriteCompletion(CompletionListener& owner) : owner_(owner) {}
        void OnEvent(void* eventData) override { owner_.OnWriteCompleted(eventData); }

    private:
        CompletionListener& owner_;
    };

    WriteCompletion writeSide_;
};
