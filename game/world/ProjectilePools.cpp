/*
 * Fills three fixed pools once and then hands out their entries, so a request for a shot allocates
 * nothing. It prefers an entry that is not in flight and otherwise takes one back by cursor.
 * Visits over all pools handle each entry as a Bullet, while missiles need extra steps for their
 * trails.
 */
#include "game/world/ProjectilePools.h"

#include "game/world/Bullet.h"
#include "game/world/Flare.h"
#include "game/world/GameEntity.h"
#include "game/world/Missile.h"

namespace
{
template <typename Projectile>
void FillPool(std::vector<std::unique_ptr<Projectile>>& pool, std::size_t count)
{
    pool.reserve(count);
    while (pool.size() < count)
        pool.push_back(std::make_unique<Projectile>());
}
} // namespace

// Defined here, where the projectile types are complete, as the unique_ptr members need for
// deletion.
ProjectilePools::ProjectilePools() = default;

ProjectilePools::~ProjectilePools() = default;

void ProjectilePools::Create()
{
    // The bullets stand for all three pools, which are filled and cleared together.
    if (!bullets_.empty())
        return;
    FillPool(bullets_, kBulletCount);
    FillPool(missiles_, kMissileCount);
    FillPool(flares_, kFlareCount);
}

void ProjectilePools::Destroy()
{
    bullets_.clear();
    missiles_.clear();
    flares_.clear();
}

template <typename Projectile>
Projectile* ProjectilePools::Acquire(const std::vector<std::unique_ptr<Projectile>>& pool)
{
    if (pool.empty())
        return nullptr;
    // Nothing marks the entry as lent: until it is in flight, the next request finds the same one
    // again.
    for (const std::unique_ptr<Projectile>& projectile : pool)
    {
        if (!projectile->IsInFlight())
            return projectile.get();
    }
    // Advanced before use: from 0, a full bullet pool gives entry 1, and a full missile pool after
    // it gives 2 % 80 = 2.
    ++cursor_;
    const std::size_t index = cursor_ % pool.size();
    Projectile& stolen = *pool[index];
    stolen.Release();
    return &stolen;
}

Bullet* ProjectilePools::AcquireBullet()
{
    return Acquire(bullets_);
}

Missile* ProjectilePools::AcquireMissile()
{
    return Acquire(missiles_);
}

Flare* ProjectilePools::AcquireFlare()
{
    return Acquire(flares_);
}

template <typename Visit>
void ProjectilePools::ForEach(Visit visit) const
{
    for (const std::unique_ptr<Bullet>& bullet : bullets_)
        visit(*bullet);
    for (const std::unique_ptr<Missile>& missile : missiles_)
        visit(*missile);
    for (const std::unique_ptr<Flare>& flare : flares_)
        visit(*flare);
}

void ProjectilePools::Update(float seconds)
{
    ForEach([seconds](Bullet& projectile) { projectile.Update(seconds); });
}

void ProjectilePools::ReleaseAll()
{
    ForEach([](Bullet& projectile) { projectile.Release(); });
}

void ProjectilePools::ShowInFlight()
{
    ForEach([](Bullet& projectile) {
        GameEntity* entity = projectile.GetEntity();
        if (entity != nullptr && projectile.IsInFlight())
            entity->Show();
    });
    for (const std::unique_ptr<Missile>& missile : missiles_)
    {
        if (missile->IsInFlight())
            missile->ShowTrail(true);
    }
}

void ProjectilePools::HideMissiles()
{
    for (const std::unique_ptr<Missile>& missile : missiles_)
    {
        // Hides missiles in flight or not; ShowInFlight brings back just those still flying.
        if (GameEntity* entity = missile->GetEntity())
            entity->Hide();
        missile->ShowTrail(false);
    }
}
