#pragma once

#include "core/CriticalSection.h"
#include "platform/D3D11Device.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// One input layout: a vertex declaration's elements as one vertex shader's
// input signature reads them.
struct DAL_DX11_InputLayoutRecord
{
    // The declaration's element hash and the signature's id.
    std::uint64_t elementHash = 0;
    std::uint64_t signatureId = 0;
    // Null when the device refused the layout.
    std::shared_ptr<d3d11::InputLayout> layout;
};

// The records a vertex shader was drawn with, searched before the device's.
using DAL_DX11_ShaderLayouts = std::vector<const DAL_DX11_InputLayoutRecord*>;

// What a draw asks for: the declaration's elements and the shader's input
// signature.
struct DAL_DX11_LayoutRequest
{
    std::uint64_t elementHash = 0;
    const d3d11::InputElementDesc* elements = nullptr;
    std::uint32_t elementCount = 0;
    std::uint64_t signatureId = 0;
    const void* signature = nullptr;
    std::size_t signatureSize = 0;
};

// The device's input layouts, one per declaration and signature. Records
// stay where they are until the device goes, so shaders keep pointers to
// them.
class DAL_DX11_InputLayoutCache
{
public:
    explicit DAL_DX11_InputLayoutCache(CriticalSection& lock) : lock_(lock) {}
    DAL_DX11_InputLayoutCache(const DAL_DX11_InputLayoutCache&) = delete;
    DAL_DX11_InputLayoutCache& operator=(const DAL_DX11_InputLayoutCache&) = delete;

    // The shader's own record for the elements; else the device's for the
    // elements and signature, which the shader then remembers; else a new
    // one that both keep.
    const DAL_DX11_InputLayoutRecord& Lookup(d3d11::Device& device, const DAL_DX11_LayoutRequest& request,
                                             DAL_DX11_ShaderLayouts& shaderLayouts);

    std::size_t GetCount() const;
    // For the device's teardown, when no shader refers to a record any more.
    void Clear();

private:
    CriticalSection& lock_;
    std::deque<DAL_DX11_InputLayoutRecord> records_;
};
