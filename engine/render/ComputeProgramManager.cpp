#include "render/ComputeProgramManager.h"

#include "core/HashId.h"

#include <atomic>
#include <mutex>

ComputeProgramManager::~ComputeProgramManager()
{
    DestroyAll();
}

void ComputeProgramManager::SetDevice(DAL_Device* device)
{
    const CriticalSectionGuard guard(cache_.GetLock());
    device_ = device;
}

RefHolder<ComputeProgram> ComputeProgramManager::GetComputeProgram(const char* name, bool fromSource,
                                                                   bool keepAlive)
{
    const std::uint64_t key = HashIdPath(name);
    const CriticalSectionGuard guard(cache_.GetLock());
    // A program whose count already fell to 0 is being destroyed on another
    // thread and cannot be taken back: a new one replaces its entry, and its
    // destructor then leaves the new entry alone.
    if (RefHolder<ComputeProgram> cached = cache_.Find(key))
        return cached;
    auto* program = new ComputeProgram(*this, device_, name, key, fromSource);
    if (!program->HasShader())
    {
        program->Destroy();
        return {};
    }
    if (keepAlive)
        program->AddRef();
    cache_.Insert(key, program);
    return RefHolder<ComputeProgram>::Adopt(program);
}

void ComputeProgramManager::Remove(ComputeProgram* program)
{
    cache_.Remove(program->GetKey(), program);
}

void ComputeProgramManager::DestroyAll()
{
    // Each program takes its own entry out as it goes.
    cache_.ForEach([](std::uint64_t, ComputeProgram* program) { program->Destroy(); });
}

std::size_t ComputeProgramManager::GetCount()
{
    return cache_.Size();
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
