/*
 * Copies the elements, their semantic names and the signature, then points the copied elements at
 * the copied names.
 */
#include "platform/D3D11InputLayout.h"

namespace d3d11
{
InputLayout::InputLayout(const InputElementDesc* elements, std::uint32_t count, const void* signature,
                         std::size_t signatureSize)
    : elements_(elements, elements + count),
      signature_(static_cast<const std::uint8_t*>(signature), static_cast<const std::uint8_t*>(signature) + signatureSize)
{
    names_.reserve(count);
    for (std::uint32_t index = 0; index < count; ++index)
        names_.emplace_back(elements[index].semanticName);
    // Pointers are taken once names_ is complete, since a growing vector would move its strings
    // and leave them dangling.
    for (std::uint32_t index = 0; index < count; ++index)
        elements_[index].semanticName = names_[index].c_str();
}
} // namespace d3d11
