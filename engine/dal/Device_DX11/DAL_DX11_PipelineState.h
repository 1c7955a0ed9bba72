#pragma once

#include "dal/Device_DX11/DAL_DX11_Device.h"

// What the four Direct3D 11 pipeline states share: a Direct3D description,
// zeroed and then given the state's defaults, that the setters change until
// Create shares it through the device's state cache. From then on the
// state is frozen and keeps its cache record, which outlives it.
template <typename Interface, typename Desc, typename Object>
class DAL_DX11_PipelineState : public Interface
{
public:
    using Record = typename DAL_DX11_StateCache<Desc, Object>::Record;

    void Create() override
    {
        if (record_ == nullptr)
            record_ = &device_.LookupState(desc_);
    }
    bool IsCreated() const override { return record_ != nullptr; }
    // Before Create, asks the device whether it takes the description, past
    // the cache.
    bool IsValid() override { return record_ != nullptr || device_.AcceptsState(desc_); }

    const Desc& GetDescription() const { return desc_; }
    // Null before Create, and when the device refused the description: the
    // command buffer then binds Direct3D's default.
    Object* GetD3DState() const { return record_ != nullptr ? record_->object.get() : nullptr; }

protected:
    explicit DAL_DX11_PipelineState(DAL_DX11_Device& device) : device_(device) {}

    bool IsOpen() const { return record_ == nullptr; }

    DAL_DX11_Device& device_;
    Desc desc_{};

private:
    const Record* record_ = nullptr;
};
