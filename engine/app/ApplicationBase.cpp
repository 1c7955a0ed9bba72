/*
 * Keeps one lifecycle state and, for each accepted operation, tells the listeners of the matching
 * source. A refused operation changes nothing and tells nobody. Run and Update are two ways to
 * drive the application from initialised: one leads to running, the other to stepping, and neither
 * accepts the other's state.
 */
#include "app/ApplicationBase.h"

bool ApplicationBase::Init()
{
    Enter(kInitialised, kInitSource);
    return true;
}

bool ApplicationBase::Run()
{
    if (state_ == kInitialised)
    {
        Enter(kRunning, kRunSource);
        return true;
    }
    if (state_ == kPaused)
    {
        // Run while paused leaves the state alone and only repeats the paused notification.
        Notify(kPausedSource);
        return true;
    }
    return false;
}

bool ApplicationBase::Update(float)
{
    if (state_ == kInitialised || state_ == kStepping)
    {
        Enter(kStepping, kUpdateSource);
        return true;
    }
    if (state_ == kPaused)
    {
        Notify(kPausedSource);
        return true;
    }
    return false;
}

bool ApplicationBase::Pause()
{
    if (state_ != kRunning && state_ != kStepping)
        return false;
    Enter(kPaused, kPausedSource);
    return true;
}

bool ApplicationBase::Resume()
{
    if (state_ != kPaused)
        return false;
    // The state before the pause is not kept: from initialised, either Run or Update can take
    // over.
    Enter(kInitialised, kResumeSource);
    return true;
}

bool ApplicationBase::Stop()
{
    if (state_ != kRunning && state_ != kPaused && state_ != kStepping)
        return false;
    Enter(kStopped, kStopSource);
    return true;
}

bool ApplicationBase::Shutdown()
{
    // No state is refused, so a repeated call notifies the shutdown listeners again.
    Enter(kShutDown, kShutdownSource);
    return true;
}

bool ApplicationBase::AddListenerToAll(const ApplicationListeners& listeners)
{
    if (!AcceptsListenerChanges())
        return false;
    for (std::uint32_t source = 0; source < kSourceCount; ++source)
    {
        // A listener already in a list stays there once.
        if (EventListener* listener = ListenerFor(listeners, source))
            sources_[source].AddListener(listener);
    }
    return true;
}

bool ApplicationBase::RemoveListenerFromAll(const ApplicationListeners& listeners)
{
    if (!AcceptsListenerChanges())
        return false;
    for (std::uint32_t source = 0; source < kSourceCount; ++source)
    {
        if (EventListener* listener = ListenerFor(listeners, source))
            sources_[source].RemoveListener(listener);
    }
    return true;
}

void ApplicationBase::Enter(std::uint32_t state, Source source)
{
    // The state is set before the listeners hear of it, so that one which asks GetState sees the
    // new state.
    state_ = state;
    Notify(source);
}

void ApplicationBase::Notify(Source source)
{
    sources_[source].Notify(&records_[source]);
}

EventListener* ApplicationBase::ListenerFor(const ApplicationListeners& listeners, std::uint32_t source)
{
    switch (source)
    {
    case kInitSource:
        return listeners.init;
    case kRunSource:
        return listeners.run;
    case kPausedSource:
        return listeners.paused;
    case kResumeSource:
        return listeners.resume;
    case kUpdateSource:
        return listeners.update;
    case kStopSource:
        return listeners.stop;
    // Takes in kShutdownSource, and would also take a source added without a case of its own.
    default:
        return listeners.shutdown;
    }
}
