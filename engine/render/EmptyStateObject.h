#pragma once

#include "core/RefHolder.h"

// The process-wide placeholder that stands for "none given, keep your own"
// where a state or shader object may be passed; it is distinct from an
// empty holder and is never freed.
RefHolder<RefCounted>* GetEmptyStateObject(RefHolder<RefCounted>* out);
