#pragma once

class EventListener;

// One listener per lifecycle transition, for AddListenerToAll; null
// entries are left out.
struct ApplicationListeners
{
    EventListener* init = nullptr;
    EventListener* run = nullptr;
    EventListener* paused = nullptr;
    EventListener* resume = nullptr;
    EventListener* update = nullptr;
    EventListener* stop = nullptr;
    EventListener* shutdown = nullptr;
};
