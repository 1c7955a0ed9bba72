/*
 * Plays explosions by lending entities of the effect cache to slots and handing them back once
 * their effects are over. Spawn picks or adds a slot, whose Play finds the record, gets the entity
 * and then calls the sound. Update must run regularly, since it is what frees the slots of
 * finished effects.
 */
#include "game/world/EffectPool.h"

#include "game/world/EffectPools.h"
#include "game/world/ParameterDatabase.h"

#include "scene/VisualEffectObject.h"

CachedEffect* PooledEffect::Play(EffectPools& pools, const ExplosionSound& sound, const Vector4& position,
                                 std::int32_t explosionId)
{
    const ExplosionParams* record = ParameterDatabase::Instance().FindExplosion(explosionId);
    if (record == nullptr)
        return nullptr;
    // A null from the cache is stored as it is, which leaves the slot free for the next Spawn.
    entity_ = pools.Get(record->fxCacheId, false);
    if (entity_ == nullptr)
        return nullptr;
    entity_->position = position;
    entity_->UpdateWorldMatrix();
    entity_->Show();
    if (sound)
        sound(position, {1.0f, 0.0f, 0.0f, 0.0f}, record->soundId);
    return entity_;
}

void PooledEffect::Show()
{
    if (entity_)
        entity_->Show();
}

void PooledEffect::Hide()
{
    if (entity_)
        entity_->Hide();
}

void PooledEffect::Release()
{
    if (entity_ == nullptr)
        return;
    entity_->Release();
    entity_ = nullptr;
}

void PooledEffect::ReleaseIfFinished()
{
    VisualEffectObject* effect = entity_ ? entity_->GetEffect() : nullptr;
    if (effect && effect->IsFinished())
        Release();
}

EffectPool& EffectPool::Instance()
{
    // Asking for the cache here builds it first, so at exit it is destroyed after this pool, whose
    // destructor still releases entities into it.
    static EffectPool pool(EffectPools::Instance());
    return pool;
}

EffectPool::EffectPool(EffectPools& pools) : pools_(pools) {}

EffectPool::~EffectPool()
{
    HideAll();
}

CachedEffect* EffectPool::Spawn(const Vector4& position, std::int32_t explosionId)
{
    PooledEffect* slot = nullptr;
    for (const std::unique_ptr<PooledEffect>& candidate : slots_)
    {
        if (candidate->IsFree())
        {
            slot = candidate.get();
            break;
        }
    }
    if (slot == nullptr)
    {
        slots_.push_back(std::make_unique<PooledEffect>());
        slot = slots_.back().get();
    }
    return slot->Play(pools_, sound_, position, explosionId);
}

void EffectPool::Update()
{
    for (const std::unique_ptr<PooledEffect>& slot : slots_)
        slot->ReleaseIfFinished();
}

void EffectPool::ShowAll()
{
    for (const std::unique_ptr<PooledEffect>& slot : slots_)
        slot->Show();
}

void EffectPool::HideAll()
{
    // This frees the slots instead of just hiding them, so a later ShowAll does not bring these
    // explosions back.
    for (const std::unique_ptr<PooledEffect>& slot : slots_)
        slot->Release();
}
