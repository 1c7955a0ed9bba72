#pragma once

#include "core/RefHolder.h"

// Empties a holder slot and returns it: what an operation that made nothing
// hands back.
template <typename T>
RefHolder<T>* DAL_EmptyOut(RefHolder<T>* out)
{
    out->Release();
    return out;
}
