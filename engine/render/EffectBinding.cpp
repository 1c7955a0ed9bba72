/*
 * Takes a dying binding out of its parameter's list, so MarkDirty cannot write through a freed
 * pointer.
 */
#include "render/EffectBinding.h"

#include "render/EffectParameter.h"

EffectBinding::~EffectBinding()
{
    if (parameter != nullptr)
        parameter->RemoveDependent(this);
}
