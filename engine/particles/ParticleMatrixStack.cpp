/*
 * Holds one current matrix and a stack of saved ones in the shared ParticleState, where depth
 * counts the saved entries. A caller pushes, writes a local matrix through GetParticleMatrix,
 * composes it with the saved one and pops when done.
 */
#include "particles/ParticleMatrixStack.h"

#include "particles/ParticleState.h"
#include "particles/ParticleVectors.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <cassert>

Matrix4& GetParticleMatrix()
{
    return GetParticleState().current;
}

void PushParticleMatrix()
{
    ParticleState& state = GetParticleState();
    assert(state.depth < ParticleState::kStackDepth && "particle matrix stack overflow");
    // A full stack keeps its depth: the top is overwritten.
    const int slot = std::min(state.depth, ParticleState::kStackDepth - 1);
    state.stack[slot] = state.current;
    state.depth = slot + 1;
}

void ComposeParticleMatrix()
{
    ParticleState& state = GetParticleState();
    assert(state.depth > 0 && "particle matrix composed with an empty stack");
    // The local matrix stands on the left, so a row vector passes through it first and then
    // through the saved one. The entry stays on the stack.
    state.current = MultiplyMatrices(state.current, state.stack[std::max(state.depth - 1, 0)]);
}

void PopParticleMatrix()
{
    ParticleState& state = GetParticleState();
    assert(state.depth > 0 && "particle matrix stack underflow");
    // Lowered before the read because the newest entry sits at depth - 1.
    state.depth = std::max(state.depth - 1, 0);
    state.current = state.stack[state.depth];
}

int GetParticleMatrixDepth()
{
    return GetParticleState().depth;
}

void TransformDirectionByCurrent(Vector4& v)
{
    v = TransformDirection(GetParticleMatrix(), v);
}

void TransformPointByCurrent(Vector4& v)
{
    // The incoming w is replaced by 1 so that the translation row applies in full.
    v = TransformRowVector({v.x, v.y, v.z, 1.0f}, GetParticleMatrix());
}
