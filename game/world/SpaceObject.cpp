/*
 * Runs an object from Init through movement, damage and collision until it is collected or
 * explodes. The entity holds the true position; the world centre, the attached effect and the
 * collision shape follow it. Moves refresh the centre at once but only mark the shape stale, and
 * TestSphere and TestSegment bring it up to date before using it. The removed flag ends an
 * object's part in the world without deleting it, so that it can be used again.
 */
#include "game/world/SpaceObject.h"

#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/GameEntity.h"
#include "game/world/ParameterRecords.h"
#include "game/world/PickupCollector.h"
#include "game/world/ShapeInstance.h"
#include "game/world/ShapeTests.h"

#include "core/Matrix4.h"
#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Shared by all objects and not owned. It has to be set back to null before the collector is
    // deleted, because CollectPickup calls through it.
    PickupCollector* g_pickupCollector = nullptr;

    constexpr Vector4 kNoVector = {0.0f, 0.0f, 0.0f, 0.0f};

    float ObjectPointDistance(const Vector4& a, const Vector4& b)
    {
        Vector4 offset = Vector4Difference(a, b);
        offset.w = 0.0f;
        return std::sqrt(Dot3(offset, offset));
    }
}

SpaceObject::SpaceObject() = default;

SpaceObject::~SpaceObject()
{
    // The effect is borrowed from the effect cache, so it is handed back here; the entity and the
    // shape are owned and delete themselves.
    ReleaseAttachedEffect();
}

void SpaceObject::SetPickupCollector(PickupCollector* collector)
{
    g_pickupCollector = collector;
}

PickupCollector* SpaceObject::GetPickupCollector()
{
    return g_pickupCollector;
}

void SpaceObject::Init(const ObjectParams& params)
{
    // Init can run again on the same object. The old effect must go back first, or its pointer
    // would be overwritten or, with no new effect, stay attached.
    ReleaseAttachedEffect();
    params_ = &params;
    paramsId_ = params.id;
    immune_ = params.immune != 0;
    hitPoints_ = params.hitPoints;
    velocity_ = kNoVector;
    centreOffset_ = kNoVector;
    rollRate_ = 0.0f;
    pitchRate_ = 0.0f;
    collisionShape_.reset();
    removed_ = false;
    shapeSynced_ = false;
    centreFlag_ = false;

    entity_ = std::make_unique<GameEntity>();
    entity_->Init(kNoVector, 0.0f, 0.0f, params.scale, params.mesh, params.fx, true, false);
    UpdateCentre();
    // Ids of 0 or less mean no effect. A null from the cache is fine too, since
    // PlaceAttachedEffect then does nothing.
    if (params.fxCacheId > 0)
    {
        attachedEffect_ = EffectPools::Instance().Get(params.fxCacheId, false);
        PlaceAttachedEffect();
    }
    auto shape = std::make_unique<ShapeInstance>();
    // The shape is kept only if it initialises; otherwise collisionShape_ stays null and the
    // collision tests settle for the bounding sphere.
    if (shape->Init(params.id, String(params.mesh), params.scale))
        collisionShape_ = std::move(shape);
}

GameEntity& SpaceObject::ResetEntity()
{
    // Deletes the previous entity, so pointers from GetEntity and references from earlier calls
    // become invalid.
    entity_ = std::make_unique<GameEntity>();
    return *entity_;
}

void SpaceObject::SetCollisionShape(std::unique_ptr<ShapeInstance> shape)
{
    collisionShape_ = std::move(shape);
    // The new shape has not been given the object's place yet; the next test that needs it does
    // so.
    shapeSynced_ = false;
}

bool SpaceObject::ApplyDamage(const Vector4&, float damage, bool, bool)
{
    if (immune_ || removed_)
        return false;
    // Nothing explodes here: 50 damage on 30 hit points leaves 0, and the next Update destroys the
    // object.
    hitPoints_ = std::max(0.0f, hitPoints_ - damage);
    return false;
}

void SpaceObject::SetPosition(const Vector4& position)
{
    if (!entity_)
        return;
    entity_->position = position;
    entity_->UpdateWorldMatrix();
    // The attached effect belongs where the object is shown.
    PlaceAttachedEffect();
    UpdateCentre();
    shapeSynced_ = false;
}

void SpaceObject::Update(float seconds)
{
    if (removed_ || !entity_ || params_ == nullptr)
        return;
    // Pickup comes first, so an object collected in this frame neither decays nor explodes in it.
    if ((params_->type == kSalvage || params_->type == kAmmunition) && CollectPickup())
        return;
    if (params_->type == kDrifting)
        Drift(seconds);
    // Regeneration is the ships' business; plain objects only decay.
    if (params_->hitPointsRegeneration < 0.0f)
        hitPoints_ += params_->hitPointsRegeneration * seconds;
    // The same limit of 1 as in IsAlive, so 0.4 hit points left count as destroyed. Immunity only
    // stops ApplyDamage; an immune object can still decay to this point.
    if (hitPoints_ < 1.0f)
        Explode();
}

bool SpaceObject::CollectPickup()
{
    PickupCollector* collector = g_pickupCollector;
    // Without an entity DistanceTo gives the largest float, which keeps the object out of any
    // ordinary range.
    if (collector == nullptr || DistanceTo(collector->GetCollectorPosition()) > collector->GetPickupRange())
        return false;
    if (params_->type == kSalvage)
        collector->AddStorage(PickupCollector::kSalvageStorage);
    else
        collector->RefillAmmunition();
    Hide();
    removed_ = true;
    return true;
}

void SpaceObject::Explode()
{
    hitPoints_ = 0.0f;
    // The entity and the record are used unchecked here; Update has tested both before it calls
    // this.
    EffectPool::Instance().Spawn(entity_->position, params_->explosionId);
    // Hiding comes before the release, while the effect is still attached, so that the effect is
    // hidden as well.
    Hide();
    ReleaseAttachedEffect();
    removed_ = true;
}

void SpaceObject::Drift(float seconds)
{
    if (!entity_)
        return;
    // Velocity is in units per second: 10 along x over 0.02 seconds moves the object by 0.2.
    entity_->Move(Vector4Scaled(velocity_, seconds));
    entity_->RotateAroundForward(rollRate_ * seconds);
    entity_->RotateAroundSide(pitchRate_ * seconds);
    entity_->UpdateWorldMatrix();
    PlaceAttachedEffect();
    UpdateCentre();
    shapeSynced_ = false;
}

void SpaceObject::PlaceAttachedEffect()
{
    if (attachedEffect_ == nullptr || !entity_)
        return;
    // Only place and axes are copied; the effect keeps its own scale.
    attachedEffect_->position = entity_->position;
    attachedEffect_->up = entity_->up;
    attachedEffect_->forward = entity_->forward;
    attachedEffect_->UpdateWorldMatrix();
}

void SpaceObject::ReleaseAttachedEffect()
{
    if (attachedEffect_ == nullptr)
        return;
    attachedEffect_->Release();
    attachedEffect_ = nullptr;
}

float SpaceObject::GetRadius() const
{
    return params_ ? params_->collisionRadius : 0.0f;
}

void SpaceObject::Show()
{
    // The removed flag must be cleared before an object can be shown; Hide has no such condition.
    if (removed_)
        return;
    if (entity_)
        entity_->Show();
    if (attachedEffect_)
        attachedEffect_->Show();
}

void SpaceObject::Hide()
{
    if (entity_)
        entity_->Hide();
    if (attachedEffect_)
        attachedEffect_->Hide();
}

float SpaceObject::GetHitPointFraction() const
{
    // Written as a negation so that a NaN in the record also gives 0.
    if (params_ == nullptr || !(params_->hitPoints > 0.0f))
        return 0.0f;
    return hitPoints_ / params_->hitPoints;
}

std::int32_t SpaceObject::GetCursorId() const
{
    return params_ ? params_->cursorId : 0;
}

void SpaceObject::RefreshFromParams()
{
    // Position, velocity, immunity and visibility stay as they were, so the caller still has to
    // place and show the object.
    if (params_)
        hitPoints_ = params_->hitPoints;
    removed_ = false;
}

float SpaceObject::DistanceTo(const Vector4& point) const
{
    return entity_ ? ObjectPointDistance(entity_->position, point) : std::numeric_limits<float>::max();
}

float SpaceObject::DistanceToSurface(const Vector4& point) const
{
    // Negative inside the sphere: with a radius of 5, a point 3 from the centre gives -2.
    return ObjectPointDistance(worldCentre_, point) - GetRadius();
}

void SpaceObject::Move(const Vector4& offset)
{
    if (!entity_)
        return;
    entity_->Move(offset);
    entity_->UpdateWorldMatrix();
    PlaceAttachedEffect();
    UpdateCentre();
    shapeSynced_ = false;
}

Vector4 SpaceObject::LocalToWorld(const Vector4& local) const
{
    if (!entity_)
        return local;
    Matrix4 frame;
    BuildOrientationMatrix(entity_->up, entity_->forward, entity_->position, frame);
    // The w of 1 makes the frame's translation count. The frame is built without the entity's
    // scale, so local is in world units.
    return TransformRowVector({local.x, local.y, local.z, 1.0f}, frame);
}

void SpaceObject::UpdateCentre()
{
    if (!entity_)
        return;
    // An offset centre turns with the object, so this must run after each change of place or axes.
    worldCentre_ = centreFlag_ ? LocalToWorld(centreOffset_) : entity_->position;
}

void SpaceObject::SetCentreOffset(const Vector4& offset)
{
    centreOffset_ = offset;
    centreFlag_ = true;
    UpdateCentre();
}

void SpaceObject::SyncCollisionShape()
{
    if (!collisionShape_ || !entity_)
        return;
    collisionShape_->Update(entity_->position, entity_->forward, entity_->up);
    shapeSynced_ = true;
}

Vector4 SpaceObject::TestSphere(const Vector4& point, float radius, bool& hit, float& distance)
{
    // hit carries the request in and the answer out, so the request is saved before it is
    // overwritten.
    const bool pushOut = hit;
    hit = false;
    distance = std::numeric_limits<float>::max();
    const float ownRadius = GetRadius();
    if (!entity_ || ownRadius == 0.0f)
        return point;
    const Vector4 centre = centreFlag_ ? worldCentre_ : entity_->position;
    // With radii 5 and 4, centres 12 apart give a gap of 3 and centres 7 apart give -2, an
    // overlap.
    distance = ObjectPointDistance(point, centre) - (ownRadius + radius);
    if (!(distance < 0.0f))
        return point;
    if (collisionShape_)
    {
        if (!shapeSynced_)
            SyncCollisionShape();
        // The shape takes the request the same way and its answer is final, so overlapping spheres
        // can still end without a hit. distance remains the gap between the spheres.
        hit = pushOut;
        return collisionShape_->TestSphere(point, radius, hit);
    }
    hit = true;
    if (!pushOut)
        return point;
    // Onto the bounding sphere about the same centre the overlap was
    // measured from.
    Vector4 outward = Vector4Difference(point, centre);
    outward.w = 0.0f;
    // Leaves the two spheres just touching: radii 5 and 4 put the point 9 from the centre.
    Vector4 pushed = Vector4Sum(centre, Vector4Scaled(Normalize3(outward), ownRadius + radius));
    pushed.w = point.w;
    return pushed;
}

bool SpaceObject::TestSegment(const Vector4& origin, const Vector4& direction, float maxLength, Vector4& hitPoint,
                              float& distance)
{
    if (!entity_)
        return false;
    Vector4 sphereHit;
    float sphereDistance = 0.0f;
    // The sphere's result goes into locals, so a miss here leaves the caller's hitPoint and
    // distance untouched.
    if (!RaySphere(origin, direction, maxLength, entity_->position, GetRadius(), sphereHit, sphereDistance))
        return false;
    if (collisionShape_)
    {
        if (!shapeSynced_)
            SyncCollisionShape();
        return collisionShape_->TestSegment(origin, direction, maxLength, hitPoint, distance);
    }
    hitPoint = sphereHit;
    distance = sphereDistance;
    return true;
}

bool SpaceObject::FindCollision(const std::vector<SpaceObject*>& worldObjects, SpaceObject*& other)
{
    nearestContact_ = nullptr;
    if (!entity_)
        return false;
    Vector4 point = entity_->position;
    const float radius = GetRadius();
    for (std::size_t index = 1; index < worldObjects.size(); ++index)
    {
        SpaceObject* candidate = worldObjects[index];
        if (candidate == nullptr || candidate == this || candidate->IsRemoved())
            continue;
        // Going in as true, this asks TestSphere to push the point out.
        bool hit = true;
        float distance = 0.0f;
        point = candidate->TestSphere(point, radius, hit, distance);
        // A mover of radius 5 makes contact at gaps below 20. This precedes the hit check, so near
        // misses count as well.
        if (distance < kContactRadii * radius)
            nearestContact_ = candidate;
        if (!hit)
            continue;
        entity_->position = {point.x, point.y, point.z, entity_->position.w};
        UpdateCentre();
        shapeSynced_ = false;
        other = candidate;
        return true;
    }
    return false;
}

void SpaceObject::ForgetContact(const SpaceObject& gone)
{
    if (nearestContact_ == &gone)
        nearestContact_ = nullptr;
}

std::uint32_t SpaceObject::GetCursorColour() const
{
    const std::int32_t type = params_ ? params_->type : 0;
    if (type == kSalvage)
        return kSalvageCursorColour;
    if (type == kAmmunition)
        return kAmmunitionCursorColour;
    return kPlainCursorColour;
}
