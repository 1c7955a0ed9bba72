#include "render/ComputeProgramManager.h"

#include "core/HashId.h"

#include <atomic>
#include <mutex>

ComputeProgramManager::ComputeProgramManager()
{
    lock_.Create();
}

ComputeProgramManager::~ComputeProgramManager()
{
    DestroyAll();
    lock_.Destroy();
}

void ComputeProgramManager::SetDevice(DAL_Device* device)
{
    CriticalSectionGuard guard(lock_);
    device_ = device;
}

RefHolder<ComputeProgram> ComputeProgramManager::GetComputeProgram(const char* name, bool fromSource,
                                                                   bool keepAlive)
{
    const std::uint64_t key = HashIdPath(name);
    CriticalSectionGuard guard(lock_);
    const auto found = entries_.find(key);
    // A program whose count already fell to 0 is being destroyed on another
    // thread and cannot be taken back: a new one replaces its entry, and its
    // destructor then leaves the new entry alone.
    if (found != entries_.end() && found->second->TryAddRef())
        return RefHolder<ComputeProgram>::Adopt(found->second);
    auto* program = new ComputeProgram(*this, device_, name, key, fromSource);
    if (!program->HasShader())
    {
        program->Destroy();
        return {};
    }
    if (keepAlive)
        program->AddRef();
    entries_[key] = program;
    return RefHolder<ComputeProgram>::Adopt(program);
}

void ComputeProgramManager::Remove(ComputeProgram* program)
{
    CriticalSectionGuard guard(lock_);
    const auto found = entries_.find(program->GetKey());
    if (found != entries_.end() && found->second == program)
        entries_.erase(found);
}

void ComputeProgramManager::DestroyAll()
{
    CriticalSectionGuard guard(lock_);
    // Each program takes its own entry out as it goes.
    while (!entries_.empty())
        entries_.begin()->second->Destroy();
}

std::size_t ComputeProgramManager::GetCount() const
{
    CriticalSectionGuard guard(lock_);
    return entries_.size();
}

namespace
{
    std::mutex g_computeProgramManagerLock;
    std::atomic<ComputeProgramManager*> g_computeProgramManager{nullptr};

    // Deletes a manager the application's teardown did not.
    struct ComputeProgramManagerAtExit
    {
        ~ComputeProgramManagerAtExit() { DestroyComputeProgramManager(); }
    } g_computeProgramManagerAtExit;
}

ComputeProgramManager* GetComputeProgramManager()
{
    if (ComputeProgramManager* existing = g_computeProgramManager.load(std::memory_order_acquire))
        return existing;
    std::lock_guard<std::mutex> guard(g_computeProgramManagerLock);
    if (g_computeProgramManager.load(std::memory_order_relaxed) == nullptr)
        g_computeProgramManager.store(new ComputeProgramManager, std::memory_order_release);
    return g_computeProgramManager.load(std::memory_order_relaxed);
}

ComputeProgramManager* ExistingComputeProgramManager()
{
    return g_computeProgramManager.load(std::memory_order_acquire);
}

void DestroyComputeProgramManager()
{
    std::lock_guard<std::mutex> guard(g_computeProgramManagerLock);
    delete g_computeProgramManager.exchange(nullptr, std::memory_order_acq_rel);
}
