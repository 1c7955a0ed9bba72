#include "core/Thread.h"

#include "core/Platform.h"
#include "core/SpinLock.h"

#include "platform/ThreadName.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
    struct Registry
    {
        SpinLock lock;
        ThreadRegistryMap threads;
    };

    // Never destroyed: a thread owned by a static object (the resource
    // manager's workers) may leave the registry after this file's statics
    // are gone, as when a library ends the program with exit().
    Registry& GetRegistry()
    {
        static Registry* registry = new Registry;
        return *registry;
    }

    // The entry count, or the next number that no living thread uses as its
    // key: an unnamed thread must not push another one out of the registry.
    String FreeNumberKey(const ThreadRegistryMap& threads)
    {
        char text[16];
        for (std::size_t number = threads.size();; ++number)
        {
            std::snprintf(text, sizeof(text), "%zu", number);
            String key(text);
            if (threads.find(key) == threads.end())
                return key;
        }
    }
}

bool ThreadKeyLess::operator()(const String& left, const String& right) const
{
    const int order = std::memcmp(left.CStr(), right.CStr(), std::min(left.Length(), right.Length()));
    return order != 0 ? order < 0 : left.Length() < right.Length();
}

Thread::Thread(const char* name, StepFunction step, void* userData, std::int32_t value, bool startPaused,
               std::uint32_t stackSize, std::int32_t, std::int32_t)
    : name_(name),
      stackSize_(stackSize),
      startPaused_(startPaused),
      step_(step),
      userData_(userData),
      value_(value)
{
    Registry& registry = GetRegistry();
    SpinLockGuard guard(registry.lock);
    registryKey_ = name == nullptr ? FreeNumberKey(registry.threads) : name_;
    // A later thread of the same name takes over the entry.
    registry.threads[registryKey_] = this;
}

Thread::~Thread()
{
    Stop();
    Registry& registry = GetRegistry();
    SpinLockGuard guard(registry.lock);
    const auto entry = registry.threads.find(registryKey_);
    if (entry != registry.threads.end() && entry->second == this)
        registry.threads.erase(entry);
}

bool Thread::Start()
{
    return step_ != nullptr && Create();
}

bool Thread::Create()
{
    if (running_.load(std::memory_order_acquire))
        return false;
    if (!resumeEvent_.Create(nullptr, true, true))
        return false;
    stopFlag_.store(0, std::memory_order_relaxed);
    pauseState_.store(startPaused_ ? kPauseRequested : kRunning, std::memory_order_relaxed);
    threadId_.store(0, std::memory_order_relaxed);
    ended_.store(false, std::memory_order_relaxed);
    running_.store(true, std::memory_order_release);
    if (!native_.Start(&Thread::Entry, this, stackSize_))
    {
        running_.store(false, std::memory_order_release);
        resumeEvent_.Close();
        return false;
    }
    // The id is known only inside the new thread; callers expect it now.
    threadId_.wait(0, std::memory_order_acquire);
    return true;
}

void Thread::Entry(void* self)
{
    static_cast<Thread*>(self)->Run();
}

void Thread::Run()
{
    threadId_.store(Platform::GetCurrentThreadId(), std::memory_order_release);
    threadId_.notify_all();
    SetDebuggerThreadName(kCallingThread, name_.CStr());
    for (;;)
    {
        if (pauseState_.load(std::memory_order_acquire) != kRunning)
        {
            resumeEvent_.Reset();
            pauseState_.exchange(kPaused, std::memory_order_acq_rel);
            resumeEvent_.Wait();
            pauseState_.exchange(kRunning, std::memory_order_acq_rel);
        }
        const std::int64_t result = step_(userData_, value_);
        if (result < 0 || stopFlag_.load(std::memory_order_acquire) != 0)
        {
            stopFlag_.store(1, std::memory_order_release);
            ended_.store(true, std::memory_order_seq_cst);
            pauseState_.exchange(kRunning, std::memory_order_acq_rel);
            return;
        }
    }
}

bool Thread::IsCallingThread() const
{
    return GetThreadId() == Platform::GetCurrentThreadId();
}

std::int32_t Thread::RequestPause()
{
    if (!IsRunning())
        return kRunning;
    std::int32_t previous = kRunning;
    pauseState_.compare_exchange_strong(previous, kPauseRequested, std::memory_order_acq_rel);
    return previous;
}

void Thread::Resume()
{
    if (!IsRunning())
        return;
    // Every change of the pause state is a read-modify-write, so this one is
    // ordered against the pause request: either it sees the request and
    // releases the pause below, or the request reads after it and the
    // requester's next look at the work sees what was published before.
    pauseState_.fetch_add(0, std::memory_order_acq_rel);
    if (IsCallingThread())
    {
        // Waiting for our own pause would never end: withdraw it.
        std::int32_t requested = kPauseRequested;
        pauseState_.compare_exchange_strong(requested, kRunning, std::memory_order_acq_rel);
        return;
    }
    // The pause is requested but the thread is still in its step: the event
    // must be set only after the thread has reset it.
    while (pauseState_.load(std::memory_order_acquire) == kPauseRequested && !ended_.load(std::memory_order_seq_cst))
        Platform::YieldThread();
    resumeEvent_.Set();
}

void Thread::Stop()
{
    if (step_ != nullptr)
        Join();
}

void Thread::Join()
{
    stopFlag_.store(1, std::memory_order_release);
    Resume();
    if (!native_.IsStarted())
        return;
    native_.Join();
    running_.store(false, std::memory_order_release);
    resumeEvent_.Close();
    threadId_.store(0, std::memory_order_release);
}

Thread* Thread::Find(std::uint64_t threadId)
{
    if (threadId == 0)
        return nullptr;
    Registry& registry = GetRegistry();
    SpinLockGuard guard(registry.lock);
    for (const auto& entry : registry.threads)
        if (entry.second->GetThreadId() == threadId)
            return entry.second;
    return nullptr;
}

void Thread::GetRegistrySnapshot(ThreadRegistryMap& result)
{
    Registry& registry = GetRegistry();
    SpinLockGuard guard(registry.lock);
    result = registry.threads;
}

void SetDebuggerThreadName(std::uint64_t threadId, const char* name)
{
    ThreadName::Set(threadId == kCallingThread ? ThreadName::kCallingThread : threadId, name);
}
