#pragma once

#include "TempFolder.h"
#include "core/RefHolder.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "support/DX11TestDevice.h"
#include "vfs/ResourceManager.h"

#include <filesystem>
#include <string>

// A Direct3D 11 stand-in device given to the effect manager, and a fresh
// resource root with its "Shaders/" and "Effects/" folders, for one test.
// Every effect still cached goes when the test ends, before the device.
class EffectFolder : public DX11DeviceFixture
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder_.PathOf("Shaders"));
        std::filesystem::create_directories(folder_.PathOf("Effects"));
        GetResourceManager().SetRootFolder(String((folder_.PathOf("")).c_str()));
        device_ = CreateDX11Device(window_, 0, 0);
        ASSERT_NE(device_, nullptr);
        EffectManager::Instance().SetDevice(device_.get());
    }

    void TearDown() override
    {
        EffectManager::Instance().DestroyAll();
        EffectManager::Instance().SetDevice(nullptr);
    }

    // Writes "Shaders/" + name + ".dx11".
    void WriteEffect(const std::string& name, const std::string& text) const
    {
        folder_.Write("Shaders/" + name + ".dx11", text);
    }

    RefHolder<Effect> Load(const char* name) { return EffectManager::Instance().GetEffect(name); }

    TempFolder folder_;
    DAL_HeadlessWindow window_{32, 32};
    DevicePtr device_;
};
