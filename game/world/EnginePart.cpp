/*
 * Runs one engine part from its record through damage to its destroyed look. Init takes the effect
 * and builds the model, Place moves both with the ship, and ApplyDamage sets off the explosion,
 * the debris and the change of look when the hit points run out. The model is owned here, while
 * the effect is borrowed and must go back through ReleaseEffect before another is taken.
 */
#include "game/world/EnginePart.h"

#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/GameEntity.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/SpaceObject.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/WorldObjects.h"

#include "core/RuntimeRandom.h"
#include "core/VectorMath.h"

#include <algorithm>

namespace
{
// rand() scaled onto min..max.
float UniformBetween(RuntimeRandom& random, float min, float max)
{
    return static_cast<float>(random.Next()) * (1.0f / static_cast<float>(RuntimeRandom::kMax)) * (max - min) + min;
}

// parts_min, or a draw from parts_min up to below parts_max; never more
// pieces than the record names.
std::int32_t DebrisPieceCount(const ShipPartsParams& parts, RuntimeRandom& random)
{
    std::int32_t count = parts.partsMin;
    if (parts.partsMax != parts.partsMin)
    {
        // The span is 64-bit because the difference of two record values may not fit 32 bits. With
        // a minimum of 2 and a maximum of 5 it is 3, so a draw of 7 gives 7 % 3 + 2 = 3. Equal
        // bounds skip this, as the remainder by 0 is undefined.
        const auto span = static_cast<std::int64_t>(parts.partsMax) - parts.partsMin;
        count = static_cast<std::int32_t>(static_cast<std::int64_t>(random.Next()) % span + parts.partsMin);
    }
    return std::clamp(count, 0, ShipPartsParams::kPieceKinds);
}
} // namespace

EnginePart::EnginePart(EffectPools& effects, EffectPool& explosions) : effects_(effects), explosions_(explosions)
{
}

EnginePart::~EnginePart()
{
    ReleaseEffect();
}

void EnginePart::Init(const ShipFrameSpot& spot, std::int32_t elementId)
{
    spot_ = spot;
    record_ = ParameterDatabase::Instance().FindShipElement(elementId);
    ReleaseEffect();
    model_.reset();
    hitPoints_ = 0.0f;
    if (record_ == nullptr)
        return;
    // Taken before the mesh check, so a record without a mesh still shows its effect, though the
    // part never counts as alive.
    TakeEffect(record_->fx);
    if (record_->mesh == nullptr)
        return;
    hitPoints_ = static_cast<float>(record_->hitPoints);
    SetModel(record_->mesh);
}

void EnginePart::Place(const Vector4& shipPosition, const Vector4& shipForward, const Vector4& shipUp)
{
    const Matrix4 orientation = ShipFrameSpot::ShipOrientation(shipForward, shipUp);
    if (model_)
        spot_.PlaceEntity(*model_, orientation, shipPosition);
    if (effect_ != nullptr)
        spot_.PlaceEntity(*effect_, orientation, shipPosition);
}

void EnginePart::SetHitPoints(float value)
{
    hitPoints_ = value;
    if (value <= 0.0f)
        TakeDestroyedLook();
}

bool EnginePart::ApplyDamage(float damage)
{
    if (!IsAlive())
        return false;
    hitPoints_ -= damage;
    if (hitPoints_ > 0.0f)
        return true;
    hitPoints_ = 0.0f;
    // The explosion and the debris start from the whole model's pose, so both come before
    // TakeDestroyedLook deletes that model.
    model_->Hide();
    if (record_ != nullptr)
    {
        explosions_.Spawn(model_->position, record_->explosionId);
        ThrowDebris();
    }
    TakeDestroyedLook();
    // Without a destroyed mesh there is no model any more.
    if (model_)
        model_->Show();
    return true;
}

void EnginePart::ThrowDebris()
{
    const ShipPartsParams* parts = ParameterDatabase::Instance().FindShipParts(record_->partsId);
    if (parts == nullptr)
        return;
    RuntimeRandom& random = GetRuntimeRandom();
    const std::int32_t count = DebrisPieceCount(*parts, random);
    for (std::int32_t index = 0; index < count; ++index)
    {
        SpaceObject* piece = SpecialObjectPools::Instance().Get(parts->objects[index]);
        if (piece == nullptr)
            continue;
        WorldObjects::Instance().AddToWorld(piece, true);
        // A pooled piece may have been worn down in an earlier life.
        piece->RefreshFromParams();
        piece->SetShipId(index + 1);
        piece->SetPosition(Vector4Sum(model_->position, parts->position));
        const float upSpeed = UniformBetween(random, parts->speedMin, parts->speedMax);
        const float forwardSpeed = UniformBetween(random, parts->speedMin, parts->speedMax);
        // Both speeds are drawn separately, so a piece flies off in the plane of the model's
        // forward and up axes, which the roll below turns for the next piece.
        piece->SetVelocity(
            Vector4Sum(Vector4Scaled(model_->forward, forwardSpeed), Vector4Scaled(model_->up, upSpeed)));
        // The next piece leaves in another direction.
        model_->RotateAroundForward(kDebrisRoll);
        piece->SetRollRate(UniformBetween(random, parts->rollSpeedMin, parts->rollSpeedMax));
        piece->SetPitchRate(UniformBetween(random, parts->turnSpeedMin, parts->turnSpeedMax));
        piece->Show();
        piece->SyncCollisionShape();
    }
}

void EnginePart::Show()
{
    if (model_)
        model_->Show();
    if (effect_ != nullptr)
        effect_->Show();
}

void EnginePart::Hide()
{
    if (model_)
        model_->Hide();
    if (effect_ != nullptr)
        effect_->Hide();
}

void EnginePart::TakeDestroyedLook()
{
    if (record_ == nullptr)
        return;
    // The destroyed mesh stands where the whole one stood.
    Transform placement;
    placement.position = spot_.position;
    // The pose is copied out first because SetModel deletes the old model and sets the new one to
    // the bare spot, not to where the ship has carried it.
    if (model_)
        placement = *model_;
    SetModel(record_->destroyedMesh);
    if (model_)
    {
        model_->position = placement.position;
        model_->forward = placement.forward;
        model_->up = placement.up;
        model_->UpdateWorldMatrix();
    }
    // The old effect goes back first, so its entity is already free if destroyedFx names the same
    // cache ID.
    ReleaseEffect();
    TakeEffect(record_->destroyedFx);
}

void EnginePart::SetModel(const char* mesh)
{
    model_.reset();
    if (mesh == nullptr)
        return;
    model_ = std::make_unique<GameEntity>();
    // Reads the scale from record_, so callers must have checked that the record exists.
    model_->Init(spot_.position, 0.0f, 0.0f, record_->scale, mesh, nullptr, true, false);
    model_->forward = spot_.forward;
    model_->up = spot_.up;
    model_->UpdateWorldMatrix();
}

void EnginePart::TakeEffect(std::int32_t effectCacheId)
{
    // An ID of 0 or less means no effect. effect_ is overwritten without a release, so it must be
    // null by now or its entity would stay in use.
    if (effectCacheId > 0)
        effect_ = effects_.Get(effectCacheId, false);
}

void EnginePart::ReleaseEffect()
{
    if (effect_ != nullptr)
        effect_->Release();
    effect_ = nullptr;
}
