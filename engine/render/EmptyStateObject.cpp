#include "render/EmptyStateObject.h"

namespace
{
class EmptyStateObject final : public RefCounted
{
};
} // namespace

RefHolder<RefCounted>* GetEmptyStateObject(RefHolder<RefCounted>* out)
{
    // Its construction reference is never given up, so balanced holders
    // never bring its count to 0.
    static EmptyStateObject* const placeholder = new EmptyStateObject;
    out->Assign(placeholder);
    return out;
}
