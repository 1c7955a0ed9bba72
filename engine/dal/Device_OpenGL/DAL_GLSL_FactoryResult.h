#pragma once

#include "core/RefHolder.h"

// What a device factory hands back for a new object: the object with its
// first reference, or, when it failed its test, nothing. Releasing the failed
// object destroys it, which takes it off its device list.
template <typename T, typename U>
RefHolder<T>* DAL_GLSL_AdoptNew(RefHolder<T>* out, U* object)
{
    out->Reset(object);
    return out;
}

template <typename T, typename U>
RefHolder<T>* DAL_GLSL_DiscardNew(RefHolder<T>* out, U* object)
{
    object->Release();
    out->Release();
    return out;
}
