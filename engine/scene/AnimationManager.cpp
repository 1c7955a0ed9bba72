/*
 * Shares animations by requested name and decides when they are created, reloaded and deleted. A
 * request hashes the name, searches the cache and, on a miss, creates the animation and starts its
 * load. The last release passes the current time to the cache, and a later purge compares against
 * the same clock to find what is old enough to delete. The manager itself is made on demand behind
 * an atomic pointer, and animations that outlive it delete themselves on their last release.
 */
#include "scene/AnimationManager.h"

#include "core/HashId.h"
#include "dal/DAL_Device.h"
#include "render/Renderer.h"
#include "vfs/ResourceManager.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>

namespace
{
std::mutex g_animationManagerLock;
std::atomic<AnimationManager*> g_animationManager{nullptr};

// Deletes a manager the application's teardown did not.
struct AnimationManagerAtExit
{
    // Declared after the lock and the pointer, this object is destroyed before them and can still
    // use both.
    ~AnimationManagerAtExit() { DestroyAnimationManager(); }
} g_animationManagerAtExit;

bool HasAnimationName(const char* name)
{
    return name != nullptr && name[0] != '\0';
}

bool IsLetterOf(char c, char lower)
{
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    return std::tolower(static_cast<unsigned char>(c)) == lower;
}
} // namespace

AnimationManager::AnimationManager() = default;

AnimationManager::~AnimationManager()
{
    PurgeUnused(0);
    cache_.Abandon();
}

String AnimationManager::FileNameOf(const char* name)
{
    const std::size_t length = std::strlen(name);
    // "walk.fbx@run" has its '.' at 4 and is cut to the 8 characters "walk.fbx"; "run.fbx@a" has
    // it at 3 and stays whole. The bound keeps name[at + 4] inside the string.
    for (std::size_t at = 4; at + 4 < length; ++at)
    {
        if (name[at] == '.' && IsLetterOf(name[at + 1], 'f') && IsLetterOf(name[at + 2], 'b') &&
            IsLetterOf(name[at + 3], 'x') && name[at + 4] == '@')
            return String(name, static_cast<std::uint32_t>(at + 4));
    }
    return String(name);
}

RefHolder<Animation> AnimationManager::GetAnimation(const char* name, bool asynchronous)
{
    if (!HasAnimationName(name))
        return {};
    const std::uint64_t id = HashIdPath(name);
    // Held from the search to the insertion, so two threads asking for the same new name cannot
    // both create it.
    const CriticalSectionGuard guard(GetLock());
    if (RefHolder<Animation> found = cache_.FindOrRevive(id))
        return found;
    const String fileName = FileNameOf(name);
    if (!GetResourceManager().FileExists(fileName, false))
        return {};
    auto* created = new Animation(fileName.CStr(), id);
    cache_.AddNamed(id, created);
    // Still under the lock: another thread that finds the animation must
    // see its load either done or queued, which is what its wait waits for.
    if (asynchronous)
        created->Schedule(0);
    else
        created->Load();
    return RefHolder<Animation>::Adopt(created);
}

// Releases and purges must read the same clock for ages to mean anything, so a clock is best set
// before anything is released.
std::uint32_t AnimationManager::Now() const
{
    if (clock_ != nullptr)
        return clock_();
    const Renderer* renderer = PeekRenderer();
    const DAL_Device* device = renderer != nullptr ? renderer->GetDevice() : nullptr;
    return device != nullptr ? device->GetLastPresentTime() : 0;
}

void AnimationManager::PurgeUnused(std::uint32_t maxAge)
{
    const CriticalSectionGuard guard(GetLock());
    for (Animation* animation : cache_.TakeReleased(Now(), maxAge))
        delete animation;
}

void AnimationManager::ReloadAll()
{
    // PurgeUnused takes this lock again on the same thread, so it has to be re-entrant. Each
    // Reload may wait for the loader thread with the lock held, so loading must not need it.
    const CriticalSectionGuard guard(GetLock());
    PurgeUnused(0);
    cache_.ForEachNamed([](Animation* animation) { animation->Reload(); });
}

void AnimationManager::Reload(const char* name)
{
    const CriticalSectionGuard guard(GetLock());
    PurgeUnused(0);
    if (!HasAnimationName(name))
        return;
    cache_.ForEachNamed([id = HashIdPath(name)](Animation* animation) {
        if (animation->GetId() == id)
            animation->Reload();
    });
}

std::int32_t AnimationManager::ReleaseReference(Animation* animation)
{
    // The cache reports through kept whether it holds on to the unreferenced animation; if not,
    // nobody else will delete it.
    bool kept = false;
    const std::int32_t left = cache_.ReleaseKeepingNamed(animation, Now(), kept);
    if (left == 0 && !kept)
        delete animation;
    return left;
}

void AnimationManager::Remove(Animation* animation)
{
    cache_.Remove(animation);
}

bool AnimationManager::IsLive(const char* name)
{
    return HasAnimationName(name) && cache_.HoldsNamed(HashIdPath(name));
}

bool AnimationManager::IsReleased(const char* name)
{
    return HasAnimationName(name) && cache_.HoldsReleased(HashIdPath(name));
}

AnimationManager* GetAnimationManager()
{
    if (AnimationManager* existing = g_animationManager.load(std::memory_order_acquire))
        return existing;
    const std::lock_guard<std::mutex> guard(g_animationManagerLock);
    // Another thread may have made the manager between the first look and the lock. The release
    // store pairs with the acquire loads, so whoever sees the pointer sees a constructed manager.
    if (g_animationManager.load(std::memory_order_relaxed) == nullptr)
        g_animationManager.store(new AnimationManager, std::memory_order_release);
    return g_animationManager.load(std::memory_order_relaxed);
}

AnimationManager* ExistingAnimationManager()
{
    return g_animationManager.load(std::memory_order_acquire);
}

void DestroyAnimationManager()
{
    const std::lock_guard<std::mutex> guard(g_animationManagerLock);
    // The pointer is null before the destructor runs. Animations deleted by it then find no
    // manager and do not call back into the one being destroyed.
    delete g_animationManager.exchange(nullptr, std::memory_order_acq_rel);
}
