#pragma once

#include "core/Vector4.h"

class ParticleEffectRuntime;
class ParticleSceneObject;
struct EmitterState;

// An emitter attached to the "CENTER" locator adds that locator's
// translation once more to the locator's own frame, so it sits at twice the
// centre's translation. Authored effects are tuned to that placement.
constexpr bool kCenterEmittersAddCenterAgain = true;

// The world translation of the parent's "CENTER" locator (w 1), zero when
// it has none that is valid.
Vector4 ParticleCenterTranslation(const ParticleSceneObject& parent);

// For a locator-attached emitter of an owner hanging on a model: pushes
// the particle matrix and makes the locator's frame, composed with the
// current one, current. True when it pushed; the caller then pops once
// more. Without owner, model or usable locator nothing changes.
bool AttachToLocator(const ParticleEffectRuntime& runtime, const EmitterState& state);
