#pragma once

#include "platform/D3D11Descriptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace d3d11
{
// The vertex elements a vertex shader's input signature reads, with their
// semantic names and the signature copied.
class InputLayout
{
public:
    InputLayout(const InputElementDesc* elements, std::uint32_t count, const void* signature,
                std::size_t signatureSize);
    InputLayout(const InputLayout&) = delete;
    InputLayout& operator=(const InputLayout&) = delete;

    std::uint32_t GetElementCount() const { return static_cast<std::uint32_t>(elements_.size()); }
    // The semantic name points into the layout.
    const InputElementDesc& GetElement(std::uint32_t index) const { return elements_[index]; }
    const std::vector<std::uint8_t>& GetSignature() const { return signature_; }

private:
    std::vector<std::string> names_;
    std::vector<InputElementDesc> elements_;
    std::vector<std::uint8_t> signature_;
};
} // namespace d3d11
