/*
 * Holds one effect parameter, which is a plain value, a sampler or a texture according to type_,
 * and feeds it to shaders. The constructor reads it from its XML element and registers it with the
 * effect; calls that do not suit the type change nothing. Setters write the storage and clear the
 * uploaded flag of the dependent bindings, and Upload later hands the current content to a shader.
 * Parameter and binding point at each other, so each one's destructor detaches it from the other.
 */
#include "render/EffectParameter.h"

#include "core/Base64.h"
#include "core/HashId.h"
#include "core/XmlNode.h"
#include "dal/DAL_Device.h"
#include "render/Effect.h"
#include "render/EffectAttributes.h"
#include "render/EffectBinding.h"
#include "render/EffectParameterType.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
// Sixteen floats of 4 bytes.
constexpr std::uint32_t kParameterMatrixBytes = 64;

std::uint32_t ParameterEnumValue(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}
} // namespace

// Must pass before a parameter is built from the element, because ReadValue narrows the count and
// takes the size without checking them again.
bool EffectParameter::HasSoundSize(const XmlNode& element)
{
    std::int32_t type = 0;
    EffectAttributes::ReadInt(element, "DALType", type);
    // Other types have no byte value, so their count and size do not matter.
    if (!EffectParameterType::IsValue(static_cast<std::uint32_t>(type)))
        return true;
    std::int32_t count = 0;
    std::int32_t size = 0;
    EffectAttributes::ReadInt(element, "DALArray", count);
    EffectAttributes::ReadInt(element, "DALData", size);
    // The upper bound is what the 16-bit arrayCount_ can hold: 65535 passes, 65536 is refused.
    if (count < 0 || count > std::numeric_limits<std::uint16_t>::max() || size < 0)
        return false;
    constexpr std::int64_t kRegisterBytes = 16;
    // A matrix takes four registers, any other value one. A matrix array of 3 may ask for up to 3
    // * 64 = 192 bytes; a count of 0 is treated as 1, so a lone vector may ask for 16.
    const std::int64_t elementBytes = type == EffectParameterType::kMatrix ? 4 * kRegisterBytes : kRegisterBytes;
    return size <= elementBytes * std::max<std::int64_t>(count, 1);
}

EffectParameter::EffectParameter(Effect& effect, const XmlNode& element, bool inBlock, DAL_Device* device)
    : inBlock_(inBlock), effect_(effect)
{
    if (const char* name = EffectAttributes::Text(element, "Name"))
        name_.AssignCString(name);
    // A missing name leaves name_ empty, and the hash is then that of the empty string. It must be
    // computed before RegisterParameter below, which uses it as the map key.
    nameHash_ = HashIdString(name_.CStr());
    std::int32_t type = 0;
    EffectAttributes::ReadInt(element, "DALType", type);
    type_ = static_cast<std::uint16_t>(type);

    if (EffectParameterType::IsValue(type_))
        ReadValue(element);
    else if (EffectParameterType::IsSampler(type_))
        ReadSampler(element, device);
    effect_.RegisterParameter(this);
}

EffectParameter::~EffectParameter()
{
    // Bindings outlive no parameter of theirs, but a binding must never
    // reach a freed one.
    for (EffectBinding* binding : dependents_)
        binding->parameter = nullptr;
}

void EffectParameter::ReadValue(const XmlNode& element)
{
    std::int32_t count = 0;
    std::int32_t size = 0;
    EffectAttributes::ReadInt(element, "DALArray", count);
    EffectAttributes::ReadInt(element, "DALData", size);
    arrayCount_ = static_cast<std::uint16_t>(count);
    byteSize_ = size > 0 ? ParameterEnumValue(size) : 0;
    // Small values stay in the storage inside the object; a larger one gets a heap block.
    // make_unique zeroes that block, so a missing or short RAWValue leaves zeros there.
    if (byteSize_ > kInlineBytes)
    {
        heapValue_ = std::make_unique<std::uint8_t[]>(byteSize_);
        value_ = heapValue_.get();
    }

    const char* raw = EffectAttributes::Text(element, "RAWValue");
    if (raw == nullptr || *raw == '\0' || byteSize_ == 0)
        return;
    // The text may hold more than the value: what lies past the byte size
    // is dropped.
    const auto textLength = static_cast<std::uint32_t>(std::strlen(raw));
    // At least one byte, so that data() gives the decoder a real buffer even when nothing can be
    // decoded.
    std::vector<std::uint8_t> decoded(std::max<std::uint32_t>(Base64DecodableLength(raw, textLength), 1));
    std::uint32_t decodedLength = 0;
    if (!Base64Decode(raw, textLength, decoded.data(), static_cast<std::uint32_t>(decoded.size()), &decodedLength, 0))
        return;
    // Copies the shorter of the two lengths: with a byte size of 16 and 12 decoded bytes, the last
    // 4 keep what they held.
    std::memcpy(value_, decoded.data(), std::min(decodedLength, byteSize_));
    // Takes the full byte size, including any part the text did not fill. The earlier returns
    // leave default_ empty, which ResetToDefault takes to mean zeros.
    default_.assign(value_, value_ + byteSize_);
}

void EffectParameter::ReadSampler(const XmlNode& element, DAL_Device* device)
{
    // Without a device or a sampler state nothing more is read, the alias target included, and
    // sampler_ has no state to offer.
    if (device == nullptr || device->CreateSamplerState(&sampler_) == nullptr || !sampler_)
        return;
    DAL_SamplerState& sampler = *sampler_;
    // Shared by the reads below. Each setter runs only after its own read succeeded, so a number
    // left from an earlier attribute is not applied, and a missing attribute keeps the sampler
    // state's own setting.
    std::int32_t number = 0;
    float real = 0.0f;
    if (EffectAttributes::ReadInt(element, "DALMinFilter", number))
        sampler.SetMinFilter(ParameterEnumValue(number));
    if (EffectAttributes::ReadInt(element, "DALMagFilter", number))
        sampler.SetMagFilter(ParameterEnumValue(number));
    if (EffectAttributes::ReadInt(element, "DALMipFilter", number))
        sampler.SetMipFilter(ParameterEnumValue(number));
    if (EffectAttributes::ReadInt(element, "DALAddressU", number))
        sampler.SetAddressU(ParameterEnumValue(number));
    if (EffectAttributes::ReadInt(element, "DALAddressV", number))
        sampler.SetAddressV(ParameterEnumValue(number));
    if (EffectAttributes::ReadInt(element, "DALAddressW", number))
        sampler.SetAddressW(ParameterEnumValue(number));
    if (EffectAttributes::ReadReal(element, "DALLODBias", real))
        sampler.SetMipLODBias(real);
    if (EffectAttributes::ReadInt(element, "SetMAXAnisotrophy", number))
        sampler.SetMaxAnisotropy(ParameterEnumValue(number));
    if (EffectAttributes::ReadInt(element, "DALComparision", number))
        sampler.SetComparison(ParameterEnumValue(number));
    if (const char* alias = EffectAttributes::Text(element, "DALAliasTarget"))
        aliasTarget_.AssignCString(alias);
    // Unlike the settings above, the range is set even when neither attribute is present; with
    // only a DALLODMax of 4 it becomes 0 to 4.
    float minimum = 0.0f;
    float maximum = 1024.0f;
    EffectAttributes::ReadReal(element, "DALLODMin", minimum);
    EffectAttributes::ReadReal(element, "DALLODMax", maximum);
    sampler.SetLODRange(minimum, maximum);
}

bool EffectParameter::IsValue() const
{
    return EffectParameterType::IsValue(type_);
}

// The room that may be written, which for a small value is the whole inline buffer and so can
// exceed byteSize_. Upload still sends just byteSize_ bytes.
std::uint32_t EffectParameter::StorageSize() const
{
    return std::max(byteSize_, kInlineBytes);
}

void EffectParameter::CopyOut(void* destination, std::uint32_t length) const
{
    if (IsValue() && destination != nullptr)
        std::memcpy(destination, value_, length);
}

void EffectParameter::GetBools(bool* values, std::uint32_t count) const
{
    if (!IsValue() || values == nullptr)
        return;
    for (std::uint32_t index = 0; index < count; ++index)
    {
        // Each bool is stored as a 4-byte word, and any nonzero word reads as true. memcpy is used
        // because the storage is a plain byte array.
        std::uint32_t word = 0;
        std::memcpy(&word, value_ + index * 4, 4);
        values[index] = word != 0;
    }
}

void EffectParameter::GetMatrix(float* matrix) const
{
    if (type_ != EffectParameterType::kMatrix || matrix == nullptr)
        return;
    // When the storage is smaller than a matrix, the rest of the output is zeroed, so the caller
    // gets 16 defined floats; a storage of 48 bytes would give 12 stored floats and 4 zeros.
    const std::uint32_t length = std::min(kParameterMatrixBytes, StorageSize());
    std::memcpy(matrix, value_, length);
    std::fill(reinterpret_cast<std::uint8_t*>(matrix) + length,
              reinterpret_cast<std::uint8_t*>(matrix) + kParameterMatrixBytes, std::uint8_t{0});
}

// The common end of SetFloats and SetExact, called once they have found a difference. Data beyond
// the storage is cut off.
void EffectParameter::Store(const void* data, std::uint32_t length)
{
    std::memcpy(value_, data, std::min(length, StorageSize()));
    MarkDirty();
}

void EffectParameter::SetFloats(const float* values, std::uint32_t count)
{
    if (!IsValue())
        return;
    // Room for four floats, so count must not exceed 4; the SetFloat family passes 1 to 4.
    float stored[4];
    std::memcpy(stored, value_, count * sizeof(float));
    for (std::uint32_t index = 0; index < count; ++index)
    {
        // One component that moved by the tolerance or more stores all of them. Smaller moves
        // leave the stored value alone, so a slow drift is measured from the last stored value and
        // is written once it adds up to the tolerance.
        if (std::fabs(values[index] - stored[index]) >= kFloatTolerance)
        {
            Store(values, count * sizeof(float));
            return;
        }
    }
}

template <typename Element>
void EffectParameter::SetExact(const Element* data, std::uint32_t count)
{
    if (!IsValue() || data == nullptr)
        return;
    // Compared as their own type: a NaN float always counts as a change.
    const std::uint32_t compared = std::min<std::uint32_t>(count, StorageSize() / sizeof(Element));
    for (std::uint32_t index = 0; index < compared; ++index)
    {
        Element stored{};
        std::memcpy(&stored, value_ + index * sizeof(Element), sizeof(Element));
        // Comparing as the element type also makes 0.0 and -0.0 equal, so a change of sign on zero
        // alone does not cause an upload.
        if (!(data[index] == stored))
        {
            Store(data, count * static_cast<std::uint32_t>(sizeof(Element)));
            return;
        }
    }
}

void EffectParameter::SetFloat(float value)
{
    SetFloats(&value, 1);
}

void EffectParameter::SetFloat2(float x, float y)
{
    const float values[] = {x, y};
    SetFloats(values, 2);
}

void EffectParameter::SetFloat3(float x, float y, float z)
{
    const float values[] = {x, y, z};
    SetFloats(values, 3);
}

void EffectParameter::SetFloat4(float x, float y, float z, float w)
{
    const float values[] = {x, y, z, w};
    SetFloats(values, 4);
}

void EffectParameter::SetVector4(const float* vector)
{
    SetExact(vector, 4);
}

void EffectParameter::SetInt(std::int32_t value)
{
    SetExact(&value, 1);
}

void EffectParameter::SetInt2(std::int32_t x, std::int32_t y)
{
    const std::int32_t values[] = {x, y};
    SetExact(values, static_cast<std::uint32_t>(std::size(values)));
}

void EffectParameter::SetInt3(std::int32_t x, std::int32_t y, std::int32_t z)
{
    const std::int32_t values[] = {x, y, z};
    SetExact(values, static_cast<std::uint32_t>(std::size(values)));
}

void EffectParameter::SetInt4(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w)
{
    const std::int32_t values[] = {x, y, z, w};
    SetExact(values, static_cast<std::uint32_t>(std::size(values)));
}

void EffectParameter::SetMatrix(const float* matrix)
{
    SetExact(matrix, 16);
}

void EffectParameter::SetArray(const void* data, std::uint32_t count, std::uint32_t elementSize)
{
    if (!IsValue() || data == nullptr)
        return;
    // Multiplied in 64 bits so that the product cannot wrap: 65536 elements of 65536 bytes would
    // come out as 0 in 32 bits and copy nothing.
    const std::uint64_t length = std::uint64_t{count} * elementSize;
    // Limited by the declared byte size, not the storage size. Shorter data leaves the tail as it
    // was, and the bindings are marked without comparing old and new content.
    std::memcpy(value_, data, static_cast<std::size_t>(std::min<std::uint64_t>(length, byteSize_)));
    MarkDirty();
}

void EffectParameter::SetMatrixArray3x4(const float* matrices, std::uint32_t count)
{
    if (!IsValue() || matrices == nullptr)
        return;
    constexpr std::uint32_t kRowsBytes = 48;
    // Only whole matrices are written: a byte size of 160 gives 160 / 48 = 3, and the last 16
    // bytes stay untouched.
    const std::uint32_t fitting = std::min<std::uint32_t>(count, byteSize_ / kRowsBytes);
    for (std::uint32_t index = 0; index < fitting; ++index)
    {
        const float* matrix = matrices + std::size_t{index} * 16;
        float rows[12];
        for (std::uint32_t row = 0; row < 3; ++row)
        {
            // Packs 16 floats into 12: the fourth float of each output row comes from elements 12
            // to 14. Row 1, for example, takes elements 4, 5, 6 and 13; elements 3, 7, 11 and 15
            // are dropped.
            rows[row * 4 + 0] = matrix[row * 4 + 0];
            rows[row * 4 + 1] = matrix[row * 4 + 1];
            rows[row * 4 + 2] = matrix[row * 4 + 2];
            rows[row * 4 + 3] = matrix[12 + row];
        }
        std::memcpy(value_ + std::size_t{index} * kRowsBytes, rows, kRowsBytes);
    }
    MarkDirty();
}

bool EffectParameter::SetTexture(const RefHolder<DAL_Texture>& texture)
{
    // Setting the texture already held returns false and causes no upload; true tells the caller
    // that the texture changed.
    if (!EffectParameterType::IsTexture(type_) || texture == texture_)
        return false;
    texture_ = texture;
    MarkDirty();
    return true;
}

void EffectParameter::SetSampler(const RefHolder<DAL_SamplerState>& sampler)
{
    if (!EffectParameterType::IsSampler(type_))
        return;
    // Not compared with the old sampler, so setting the same one again still makes the bindings
    // upload.
    sampler_ = sampler;
    MarkDirty();
}

RefHolder<DAL_SamplerState>* EffectParameter::GetSampler(RefHolder<DAL_SamplerState>* out) const
{
    // The caller's holder is overwritten either way: a parameter that is no sampler empties it, so
    // no earlier content is mistaken for an answer. The pointer returned is the one passed in.
    if (EffectParameterType::IsSampler(type_))
        *out = sampler_;
    else
        out->Release();
    return out;
}

void EffectParameter::ClearResource()
{
    // The old reference moves into a local and is dropped at the end of the function, after the
    // bindings have been marked. A parameter that held nothing marks nothing.
    RefHolder<DAL_SamplerState> oldSampler;
    RefHolder<DAL_Texture> oldTexture;
    if (EffectParameterType::IsSampler(type_))
        oldSampler = std::move(sampler_);
    else if (EffectParameterType::IsTexture(type_))
        oldTexture = std::move(texture_);
    if (oldSampler || oldTexture)
        MarkDirty();
}

void EffectParameter::ResetToDefault()
{
    if (!IsValue())
        return;
    // Without a default the whole storage is cleared, including inline room past the byte size
    // that a setter may have filled. Samplers and textures are not reset.
    if (default_.empty())
        std::memset(value_, 0, StorageSize());
    else
        std::memcpy(value_, default_.data(), default_.size());
    MarkDirty();
}

void EffectParameter::MarkDirty()
{
    // Only clears flags and uploads nothing itself, so several changes before the next commit cost
    // one upload per binding.
    for (EffectBinding* binding : dependents_)
        binding->uploaded = false;
}

void EffectParameter::AddDependent(EffectBinding* binding)
{
    // The binding's shader and variable must be set before this call, since the type to compare
    // comes from them.
    const DAL_ParameterType variableType = binding->shader->GetParameterType(binding->variable);
    // A binding of an unsuitable type is reported and left out of the list, so later changes of
    // the parameter do not clear its uploaded flag.
    if (EffectParameterType::AreCompatible(type_, variableType))
    {
        dependents_.push_back(binding);
        return;
    }
    std::fprintf(stderr, "Effect \"%s\": parameter \"%s\" (type %u) does not fit its shader variable (type %u)\n",
                 effect_.GetName().CStr(), name_.CStr(), unsigned{type_}, unsigned{variableType});
}

void EffectParameter::RemoveDependent(EffectBinding* binding)
{
    const auto found = std::find(dependents_.begin(), dependents_.end(), binding);
    // A binding that AddDependent refused is not in the list, and its removal does nothing.
    if (found != dependents_.end())
        dependents_.erase(found);
}

void EffectParameter::Upload(const RefHolder<DAL_Shader>& shader, const RefHolder<DAL_ConstantBuffer>& target,
                             const DAL_ShaderParameter* variable) const
{
    if (!shader)
        return;
    // The type picks the shader call. A value goes out with its declared byte size, while an empty
    // sampler or texture is handed on as it is.
    if (IsValue())
        shader->SetRaw(target, variable, value_, byteSize_);
    else if (EffectParameterType::IsSampler(type_))
        shader->SetSampler(target, variable, sampler_);
    else if (EffectParameterType::IsTexture(type_))
        shader->SetTexture(target, variable, texture_);
}
