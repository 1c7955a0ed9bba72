/*
 * Hands out shared entries and frees them later, never at the release itself. A definition is put
 * in the map before it is read, so a second request finds it and waits; a mask is built first and
 * inserted afterwards, so two threads may build the same one and the later copy is dropped.
 * Releasing only lowers a use count, and AgeAll, behind Age and Purge, later takes out entries
 * whose count is zero. File and image loading stays outside the lock, which guards the maps,
 * counts and screen factors.
 */
#include "particles/ParticleResourceCaches.h"

#include "particles/ParticleEffectData.h"
#include "particles/ParticleModelName.h"

#include "core/CriticalSection.h"
#include "core/Event.h"
#include "core/HashId.h"

#include "dal/DAL_TextureHandle.h"
#include "vfs/ResourceManager.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace
{
std::int32_t& UseCountOf(ParticleEffectData& data)
{
    return data.useCount;
}
std::int32_t& IdleTicksOf(ParticleEffectData& data)
{
    return data.idleTicks;
}
// Serves both mask types, so that TakeDueEntries can treat every cache alike. A definition picks
// the plain overload above, which wins over a template on an equal match.
template <typename Mask>
std::int32_t& UseCountOf(Mask& mask)
{
    return mask.useCount;
}
template <typename Mask>
std::int32_t& IdleTicksOf(Mask& mask)
{
    return mask.idleTicks;
}

// Takes the entries that are due out of one cache; the caller frees them
// outside the lock, since freeing a definition releases its masks.
template <typename Map, typename ObjectOf>
std::vector<typename Map::mapped_type> TakeDueEntries(Map& map, std::int32_t ticks, bool purge, ObjectOf objectOf)
{
    std::vector<typename Map::mapped_type> due;
    for (auto it = map.begin(); it != map.end();)
    {
        auto& object = objectOf(it->second);
        // An entry in use is passed over whole: not even a purge takes it, and its idle ticks do
        // not move.
        if (UseCountOf(object) != 0)
        {
            ++it;
            continue;
        }
        std::int32_t& idle = IdleTicksOf(object);
        // The ticks are added before the limit is tested, so an entry at 200 that gets 60 reaches
        // 260 and goes in this same pass.
        if (!purge && idle < ParticleResourceCaches::kIdleTicksToFree)
            idle += ticks;
        if (purge || idle >= ParticleResourceCaches::kIdleTicksToFree)
        {
            // Moved out before the erase, so the object outlives its map node and is destroyed
            // only when the caller drops the vector.
            due.push_back(std::move(it->second));
            it = map.erase(it);
        }
        else
            ++it;
    }
    return due;
}

// Call with the lock held. The idle count restarts when the last user leaves, so an entry that was
// picked up again gets the full waiting time once more.
void LowerUse(std::int32_t& useCount, std::int32_t& idleTicks)
{
    if (--useCount == 0)
        idleTicks = 0;
}

String TextureMaskKey(const String& name, bool transparent, bool colours)
{
    // The 4 extra characters are the colon, two digits and the terminator: "a" with transparency
    // and without colours becomes "a:10".
    std::vector<char> text(name.Length() + 4);
    std::snprintf(text.data(), text.size(), "%s:%i%i", name.CStr(), transparent ? 1 : 0, colours ? 1 : 0);
    return String(text.data());
}
} // namespace

ParticleResourceCaches::ParticleResourceCaches(CriticalSection& lock, ImageLoader images, DefinitionReader reader)
    : lock_(lock), images_(std::move(images)), reader_(std::move(reader))
{
    if (!reader_)
        reader_ = [](ParticleEffectData& data, const String& path) { return data.LoadFile(path); };
}

ParticleResourceCaches::~ParticleResourceCaches()
{
    // Everything goes at once, without the lock, which may already be gone
    // at the end of the process.
    for (auto& [key, entry] : definitions_)
        entry.data->owner = nullptr;
    // The owner pointers in all three maps are cleared before anything is destroyed, so no object
    // points back to this cache while the maps empty.
    for (auto& [key, mask] : hitMasks_)
        mask->owner = nullptr;
    for (auto& [key, mask] : textureMasks_)
        mask->owner = nullptr;
    // Definitions hold masks of this cache; they go first.
    definitions_.clear();
    textureMasks_.clear();
    hitMasks_.clear();
}

// Works in three stages: find or insert the entry under the lock, read the file without it, then
// settle the screen scale and signal the waiters under it again.
ParticleEffectData* ParticleResourceCaches::GetEffectData(const String& path)
{
    const std::uint64_t key = HashIdPath(path.CStr());
    // A shared copy keeps the event alive for this call, whatever becomes of the map entry.
    std::shared_ptr<Event> read;
    ParticleEffectData* data = nullptr;
    bool firstRequest = false;
    {
        const CriticalSectionGuard guard(lock_);
        auto found = definitions_.find(key);
        // The use is added under the same hold of the lock as the lookup, so ageing cannot free
        // the entry before the wait below.
        if (found != definitions_.end())
            found->second.data->AddUse();
        else
        {
            DefinitionEntry entry;
            entry.data = std::make_unique<ParticleEffectData>();
            entry.data->fileName = path;
            entry.data->owner = this;
            entry.read = std::make_shared<Event>();
            entry.read->Create("Particle definition read", false, true);
            found = definitions_.emplace(key, std::move(entry)).first;
            firstRequest = true;
        }
        data = found->second.data.get();
        read = found->second.read;
    }
    if (!firstRequest)
    {
        // Must not be reached with the lock held: the reading thread needs the lock before it can
        // set the event, and both would hang.
        read->Wait();
        return data;
    }

    // Read outside the lock; other requesters wait on the event, and the
    // use count of 1 keeps ageing and purging away from the entry.
    const bool loaded = reader_(*data, path);
    // The factors applied so far; they stay 1 for a definition that is not in screen space.
    float scaled[2] = {1.0f, 1.0f};
    if (loaded)
    {
        // Scaled before the hit mask is placed, at the factors of now.
        {
            const CriticalSectionGuard guard(lock_);
            if (data->IsScreenSpace())
            {
                scaled[0] = screenScale_[0];
                scaled[1] = screenScale_[1];
                if (scaled[0] != 1.0f || scaled[1] != 1.0f)
                    data->Rescale(scaled[0], scaled[1]);
            }
        }
        // The masks take the lock themselves, and never while images load.
        data->SetUpHitMask(*this);
        data->LoadReferences(*this);
    }
    {
        // A change of the screen factors meanwhile skipped this entry; it
        // is made up for under the same hold of the lock that ends the read.
        const CriticalSectionGuard guard(lock_);
        // Only the difference is applied: if the read scaled by 2 and the factor is now 3,
        // rescaling by 1.5 brings the total to 3.
        if (loaded && data->IsScreenSpace() && (screenScale_[0] != scaled[0] || screenScale_[1] != scaled[1]))
            data->Rescale(screenScale_[0] / scaled[0], screenScale_[1] / scaled[1]);
        // Set after a failed read as well, or the waiting requests would never wake.
        read->Set();
    }
    if (loaded)
        return data;
    // Only this request's use goes back. Erasing the entry instead would leave the waiting
    // requests with a dangling pointer.
    ReleaseEffectData(*data);
    return nullptr;
}

void ParticleResourceCaches::AddEffectDataUse(ParticleEffectData& data)
{
    const CriticalSectionGuard guard(lock_);
    ++data.useCount;
}

void ParticleResourceCaches::ReleaseEffectData(ParticleEffectData& data)
{
    const CriticalSectionGuard guard(lock_);
    LowerUse(data.useCount, data.idleTicks);
}

RefHolder<DAL_TextureHandle> ParticleResourceCaches::LoadMaskImage(const String& name) const
{
    String path("Textures/");
    path.Append(name);
    return images_ ? images_(path) : RefHolder<DAL_TextureHandle>();
}

HitMask* ParticleResourceCaches::GetHitMask(const String& name)
{
    const std::uint64_t key = HashIdPath(name.CStr());
    {
        const CriticalSectionGuard guard(lock_);
        if (const auto found = hitMasks_.find(key); found != hitMasks_.end())
        {
            ++found->second->useCount;
            return found->second.get();
        }
    }
    // Built outside the lock: the image may load on a thread that takes it.
    const RefHolder<DAL_TextureHandle> image = LoadMaskImage(name);
    std::unique_ptr<HitMask> built = image ? HitMask::Build(*image) : nullptr;
    if (!built)
        return nullptr;
    built->name = name;
    built->owner = this;
    const CriticalSectionGuard guard(lock_);
    // When another thread was first, try_emplace leaves the new mask in its pointer. That spare
    // copy is freed on return, after the lock, because it was declared before the guard. An
    // inserted mask gets no increment, so it must come from Build already counting one use.
    const auto [slot, inserted] = hitMasks_.try_emplace(key, std::move(built));
    if (!inserted)
        ++slot->second->useCount;
    return slot->second.get();
}

TextureMask* ParticleResourceCaches::GetTextureMask(const String& name, bool transparent, bool colours)
{
    if (name.IsEmpty())
        return nullptr;
    const String keyText = TextureMaskKey(name, transparent, colours);
    const std::uint64_t key = HashIdPath(keyText.CStr());
    const std::uint64_t withColours = HashIdPath(TextureMaskKey(name, transparent, true).CStr());
    // Call with the lock held, as it raises the use count of what it finds. A plain request for
    // "a" looks for "a:00" and then "a:01"; a request with colours never accepts a plain mask,
    // which would lack them.
    const auto findShared = [&]() -> TextureMask* {
        auto found = textureMasks_.find(key);
        if (found == textureMasks_.end() && !colours)
            found = textureMasks_.find(withColours);
        if (found == textureMasks_.end())
            return nullptr;
        ++found->second->useCount;
        return found->second.get();
    };
    {
        const CriticalSectionGuard guard(lock_);
        if (TextureMask* shared = findShared())
            return shared;
    }
    const RefHolder<DAL_TextureHandle> image = LoadMaskImage(name);
    std::unique_ptr<TextureMask> built = image ? TextureMask::Build(*image, transparent, colours) : nullptr;
    if (!built)
        return nullptr;
    built->name = keyText;
    built->owner = this;
    const CriticalSectionGuard guard(lock_);
    // Another thread may have built the same mask meanwhile.
    if (TextureMask* shared = findShared())
        return shared;
    // The pointer is taken before the move below empties the owner.
    TextureMask* mask = built.get();
    textureMasks_.emplace(key, std::move(built));
    return mask;
}

void ParticleResourceCaches::ReleaseHitMask(HitMask& mask)
{
    const CriticalSectionGuard guard(lock_);
    LowerUse(mask.useCount, mask.idleTicks);
}

void ParticleResourceCaches::ReleaseTextureMask(TextureMask& mask)
{
    const CriticalSectionGuard guard(lock_);
    LowerUse(mask.useCount, mask.idleTicks);
}

std::unique_ptr<ParticleModel> ParticleResourceCaches::LoadModel(const String& reference) const
{
    if (!modelMaker_)
        return nullptr;
    String modelName;
    String path;
    String animation;
    NormaliseParticleModelName(reference, modelName, path, animation);
    const ResourceManager& files = GetResourceManager();
    // The fallback drops the animation too, even when the reference names one that exists.
    if (!files.FileExists(modelName, false))
        return modelMaker_(String(kDefaultModelName), String());
    if (!animation.IsEmpty() && !files.FileExists(animation, false))
        animation.Clear();
    return modelMaker_(modelName, animation);
}

void ParticleResourceCaches::Age(std::int32_t ticks)
{
    AgeAll(ticks, false);
}

void ParticleResourceCaches::Purge()
{
    AgeAll(0, true);
}

void ParticleResourceCaches::AgeAll(std::int32_t ticks, bool purge)
{
    {
        // Declared outside the guarded block, so the definitions are destroyed after the lock is
        // let go. Their masks are released at that point, before the texture mask and hit mask
        // passes below look at the use counts; another order would leave those masks for a later
        // call.
        std::vector<DefinitionEntry> due;
        {
            const CriticalSectionGuard guard(lock_);
            due = TakeDueEntries(definitions_, ticks, purge, [](DefinitionEntry& e) -> auto& { return *e.data; });
        }
    }
    {
        // Declared before the guard, so it is destroyed after it and the masks are freed without
        // the lock. The hit mask pass relies on the same order.
        std::vector<std::unique_ptr<TextureMask>> due;
        const CriticalSectionGuard guard(lock_);
        due = TakeDueEntries(textureMasks_, ticks, purge, [](auto& mask) -> auto& { return *mask; });
    }
    std::vector<std::unique_ptr<HitMask>> due;
    const CriticalSectionGuard guard(lock_);
    due = TakeDueEntries(hitMasks_, ticks, purge, [](auto& mask) -> auto& { return *mask; });
}

bool ParticleResourceCaches::SetScreenScale(float horizontal, float vertical)
{
    const auto usable = [](float factor) { return std::isfinite(factor) && factor > 0.0f; };
    // Refused before anything is stored: a zero kept here would become the divisor of the next
    // change. NaN fails the test as well.
    if (!usable(horizontal) || !usable(vertical))
        return false;
    const CriticalSectionGuard guard(lock_);
    const float byH = horizontal / screenScale_[0];
    const float byV = vertical / screenScale_[1];
    screenScale_[0] = horizontal;
    screenScale_[1] = vertical;
    // The zero wait only polls. Blocking here with the lock held would keep the reading thread
    // from ever finishing.
    for (auto& [key, entry] : definitions_)
        // One still being read takes the new factors when its read ends.
        if (entry.read->WaitFor(0) && entry.data->IsScreenSpace())
            entry.data->Rescale(byH, byV);
    return true;
}

float ParticleResourceCaches::GetHorizontalScreenScale() const
{
    const CriticalSectionGuard guard(lock_);
    return screenScale_[0];
}

float ParticleResourceCaches::GetVerticalScreenScale() const
{
    const CriticalSectionGuard guard(lock_);
    return screenScale_[1];
}

// Counts entries still being read and unused ones that have not aged out yet, not just those in
// use.
std::size_t ParticleResourceCaches::GetEffectDataCount() const
{
    const CriticalSectionGuard guard(lock_);
    return definitions_.size();
}

std::size_t ParticleResourceCaches::GetHitMaskCount() const
{
    const CriticalSectionGuard guard(lock_);
    return hitMasks_.size();
}

std::size_t ParticleResourceCaches::GetTextureMaskCount() const
{
    const CriticalSectionGuard guard(lock_);
    return textureMasks_.size();
}
