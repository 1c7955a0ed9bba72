/*
 * Keeps the single ParticleState together with the thread that owns it. GetParticleState asserts
 * that its caller is the owner, while ResetParticleStateForTests goes round that check because it
 * makes its caller the new owner.
 */
#include "particles/ParticleState.h"

#include "particles/ParticleLights.h"

#include "core/VectorMath.h"

#include <cassert>
#include <thread>

namespace
{
struct OwnedState
{
    ParticleState state;
    std::thread::id owner = std::this_thread::get_id();
};

OwnedState& Owned()
{
    // Built on the first call, which is what makes the first caller the owner.
    static OwnedState owned;
    return owned;
}
} // namespace

ParticleState::ParticleState()
    : current(IdentityMatrix()), scratch(IdentityMatrix()), projection(IdentityMatrix()),
      cameraOrientation(IdentityMatrix())
{
    for (Matrix4& saved : stack)
        saved = IdentityMatrix();
}

ParticleState& GetParticleState()
{
    OwnedState& owned = Owned();
    assert(owned.owner == std::this_thread::get_id() && "particle state used off the scene thread");
    return owned.state;
}

void ResetParticleStateForTests()
{
    OwnedState& owned = Owned();
    owned.state = ParticleState();
    ReleaseParticleLights();
    owned.owner = std::this_thread::get_id();
}
