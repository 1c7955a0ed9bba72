/*
 * Resolves a block holder and a parameter record to the Direct3D 11 constant buffer behind them
 * and stores a value there. Each setter does nothing when the record is null or the holder has no
 * such buffer, so the result of a failed parameter lookup can be passed straight in. Plain values
 * end in Write, which takes the record's offset as a byte position; for textures, samplers and
 * views the same field is a slot number.
 */
#include "dal/Device_DX11/DAL_DX11_ShaderSetters.h"

#include "dal/DAL_ResourceView.h"
#include "dal/DAL_Texture.h"
#include "dal/Device_DX11/DAL_DX11_ConstantBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
constexpr std::uint32_t kRegisterBytes = 16;

DAL_DX11_ConstantBuffer* BlockOf(const DAL_Shader::BlockHolder& block, const DAL_ShaderParameter* record)
{
    if (record == nullptr)
        return nullptr;
    // The cast gives null for an empty holder as well as for a block of another class, so callers
    // test one pointer for every case.
    return dynamic_cast<DAL_DX11_ConstantBuffer*>(block.Get());
}
} // namespace

void DAL_DX11_ShaderSetters::SetResourceView(const BlockHolder& block, const DAL_ShaderParameter* record,
                                             const RefHolder<DAL_ResourceView>& view)
{
    DAL_DX11_ConstantBuffer* target = BlockOf(block, record);
    if (target == nullptr || !view)
        return;
    // The view's kind must match the record's: read-write parameters take only views that are not
    // shader resource views, the others only those that are. A mismatch leaves the slot as it was.
    const bool unorderedAccess = record->type == DAL_PARAM_RW_BUFFER || record->type == DAL_PARAM_RW_BYTE_ADDRESS_BUFFER;
    if (unorderedAccess && !view->IsShaderResourceView())
        target->SetUnorderedAccess(record->offset, view);
    else if (!unorderedAccess && view->IsShaderResourceView())
        target->SetTexture(record->offset, RefHolder<DAL_Resource>(view));
}

void DAL_DX11_ShaderSetters::SetBytes(const BlockHolder& block, const DAL_ShaderParameter* record, const void* data,
                                      std::uint32_t length)
{
    if (DAL_DX11_ConstantBuffer* target = BlockOf(block, record))
        target->Write(record->offset, data, length);
}

void DAL_DX11_ShaderSetters::SetBool(const BlockHolder& block, const DAL_ShaderParameter* record, bool value)
{
    // A shader bool fills a 32-bit register component, so four bytes are written rather than the
    // single byte of a C++ bool.
    const std::uint32_t word = value ? 1 : 0;
    SetBytes(block, record, &word, sizeof(word));
}

void DAL_DX11_ShaderSetters::SetSampler(const BlockHolder& block, const DAL_ShaderParameter* record,
                                        const RefHolder<DAL_SamplerState>& sampler)
{
    if (DAL_DX11_ConstantBuffer* target = BlockOf(block, record))
        target->SetSampler(record->offset, sampler);
}

void DAL_DX11_ShaderSetters::SetTexture(const BlockHolder& block, const DAL_ShaderParameter* record,
                                        const RefHolder<DAL_Texture>& texture)
{
    if (DAL_DX11_ConstantBuffer* target = BlockOf(block, record))
        target->SetTexture(record->offset, RefHolder<DAL_Resource>(texture));
}

void DAL_DX11_ShaderSetters::SetScalarArray(const BlockHolder& block, const DAL_ShaderParameter* record,
                                            const void* values, std::uint32_t count)
{
    DAL_DX11_ConstantBuffer* target = BlockOf(block, record);
    if (target == nullptr || values == nullptr || count == 0)
        return;
    // The last value needs only its own 4 bytes, not a whole register: offset 16 with 3 values
    // ends at 16 + 32 + 4 = 52. The sum is 64-bit so a large count cannot wrap past the size test,
    // and testing before the loop means an array that does not fit writes nothing at all.
    const std::uint64_t end = std::uint64_t{record->offset} + std::uint64_t{kRegisterBytes} * (count - 1) + 4;
    if (end > target->GetSize())
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(values);
    for (std::uint32_t i = 0; i < count; ++i)
        target->Write(record->offset + kRegisterBytes * i, bytes + std::size_t{4} * i, 4);
}

void DAL_DX11_ShaderSetters::SetArray(const BlockHolder& block, const DAL_ShaderParameter* record, const void* values,
                                      std::uint32_t count, std::uint32_t elementSize)
{
    // Multiplied in 64 bits so that an oversized array is dropped instead of being cut to a small
    // wrapped length.
    const std::uint64_t length = std::uint64_t{count} * elementSize;
    if (count == 0 || length > UINT32_MAX)
        return;
    SetBytes(block, record, values, static_cast<std::uint32_t>(length));
}

void DAL_DX11_ShaderSetters::SetRaw(const BlockHolder& block, const DAL_ShaderParameter* record, const void* data,
                                    std::uint32_t size)
{
    if (record == nullptr)
        return;
    // Longer input is cut to the record's size, which keeps it from running into the variables
    // that follow.
    const std::uint32_t length = std::min(size, record->size);
    if (length != 0)
        SetBytes(block, record, data, length);
}
