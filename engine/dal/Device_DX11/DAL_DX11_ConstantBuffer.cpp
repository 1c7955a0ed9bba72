#include "dal/Device_DX11/DAL_DX11_ConstantBuffer.h"

#include "dal/DAL_ResourceView.h"
#include "dal/DAL_Shader.h"
#include "dal/Device_DX11/DAL_DX11_ShaderCode.h"

#include <cstring>

DAL_DX11_ConstantBuffer::DAL_DX11_ConstantBuffer(DAL_Shader& shader, DAL_DX11_ShaderCode& code,
                                                 const Layout& layout)
    : code_(code), layout_(layout), data_(layout.size, 0), textures_(layout.textureSlots),
      unorderedAccess_(layout.unorderedAccessSlots), samplers_(layout.samplerSlots)
{
    shader_.Assign(&shader);
}

DAL_DX11_ConstantBuffer::~DAL_DX11_ConstantBuffer()
{
    code_.ForgetBlock(this);
}

RefHolder<DAL_Shader>* DAL_DX11_ConstantBuffer::GetShader(RefHolder<DAL_Shader>* out) const
{
    *out = shader_;
    return out;
}

void DAL_DX11_ConstantBuffer::ClearBindings()
{
    for (RefHolder<DAL_Resource>& texture : textures_)
        texture.Release();
    for (RefHolder<DAL_ResourceView>& view : unorderedAccess_)
        view.Release();
    for (RefHolder<DAL_SamplerState>& sampler : samplers_)
        sampler.Release();
    MarkChanged();
}

bool DAL_DX11_ConstantBuffer::Write(std::uint32_t offset, const void* bytes, std::uint32_t length)
{
    if (bytes == nullptr || offset > data_.size() || length > data_.size() - offset)
        return false;
    std::memcpy(data_.data() + offset, bytes, length);
    MarkChanged();
    return true;
}

bool DAL_DX11_ConstantBuffer::SetTexture(std::uint32_t slot, const RefHolder<DAL_Resource>& texture)
{
    return PutInSlot(textures_, slot, texture);
}

bool DAL_DX11_ConstantBuffer::SetUnorderedAccess(std::uint32_t slot, const RefHolder<DAL_ResourceView>& view)
{
    return PutInSlot(unorderedAccess_, slot, view);
}

bool DAL_DX11_ConstantBuffer::SetSampler(std::uint32_t slot, const RefHolder<DAL_SamplerState>& sampler)
{
    return PutInSlot(samplers_, slot, sampler);
}

template <typename T>
bool DAL_DX11_ConstantBuffer::PutInSlot(std::vector<RefHolder<T>>& table, std::uint32_t slot,
                                        const RefHolder<T>& object)
{
    if (slot >= table.size())
        return false;
    table[slot] = object;
    MarkChanged();
    return true;
}

void DAL_DX11_ConstantBuffer::MarkChanged()
{
    dirty_.store(true, std::memory_order_release);
    DAL_RaiseConstantChangeCounter();
}
