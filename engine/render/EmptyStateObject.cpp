#include "render/EmptyStateObject.h"

namespace
{
class EmptyStateObject final : public RefCounted
{
public:
    // Immortal: a holder released once too often must not free the object
    // every other holder still compares against.
    std::int32_t Release() override { return DecrementRef(); }
};
} // namespace

RefHolder<RefCounted>* GetEmptyStateObject(RefHolder<RefCounted>* out)
{
    // Made once, safely for concurrent first callers, and never freed.
    static EmptyStateObject* const placeholder = new EmptyStateObject;
    out->Assign(placeholder);
    return out;
}
