#pragma once

// Receives one kind of event from a source. What the data points to depends
// on the kind of event the listener registered for.
class EventListener
{
public:
    virtual ~EventListener() = default;
    virtual void OnEvent(void* eventData) = 0;
};
