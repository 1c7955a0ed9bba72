/*
 * Deletes the emitter states the runtime owns, here where EmitterState is a complete type.
 */
#include "particles/ParticleEffectRuntime.h"

#include "particles/EmitterState.h"

ParticleEffectRuntime::~ParticleEffectRuntime()
{
    for (EmitterState* state : emitters)
        delete state;
}
