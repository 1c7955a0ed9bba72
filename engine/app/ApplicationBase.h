#pragma once

#include "app/ApplicationListeners.h"
#include "core/ListenerList.h"

#include <cstdint>

// The lifecycle state machine with one event source per transition. Every
// operation answers false when the current state refuses it. Main thread only.
class ApplicationBase
{
public:
    enum State : std::uint32_t
    {
        kCreated = 0,
        kInitialised = 1,
        kRunning = 2,
        kPaused = 3,
        kStepping = 4,
        kStopped = 5,
        kShutDown = 6,
    };

    enum Source : std::uint32_t
    {
        kInitSource,
        kRunSource,
        kPausedSource,
        kResumeSource,
        kUpdateSource,
        kStopSource,
        kShutdownSource,
        kSourceCount,
    };

    ApplicationBase() = default;
    virtual ~ApplicationBase() = default;
    ApplicationBase(const ApplicationBase&) = delete;
    ApplicationBase& operator=(const ApplicationBase&) = delete;

    virtual bool Init();
    virtual bool Run();
    // dt in seconds; not used by the state machine itself.
    virtual bool Update(float dt);
    virtual bool Pause();
    virtual bool Resume();
    virtual bool Stop();
    virtual bool Shutdown();
    // Only while paused or stopped, so that no transition is under way.
    virtual bool AddListenerToAll(const ApplicationListeners& listeners);
    virtual bool RemoveListenerFromAll(const ApplicationListeners& listeners);

    std::uint32_t GetState() const { return state_; }
    ListenerList& GetSource(Source source) { return sources_[source]; }

protected:
    void Enter(std::uint32_t state, Source source);
    void Notify(Source source);

private:
    static EventListener* ListenerFor(const ApplicationListeners& listeners, std::uint32_t source);
    bool AcceptsListenerChanges() const { return state_ == kPaused || state_ == kStopped; }

    ListenerList sources_[kSourceCount];
    // The records the sources notify with; they carry no data.
    std::uint32_t records_[kSourceCount] = {};
    std::uint32_t state_ = kCreated;
};
