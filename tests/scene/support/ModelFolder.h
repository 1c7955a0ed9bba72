#pragma once

#include "render/EffectManager.h"
#include "render/MaterialManager.h"
#include "scene/AnimationManager.h"
#include "scene/ModelManager.h"
#include "tools/ModelSamples.h"
#include "vfs/ResourceManager.h"

#include "TempFolder.h"
#include "support/StandInMeshDevice.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Generated model documents on disk under a temporary resource root, and
// the stand-in device the model manager builds parts on. The present clock
// ages released models; every manager goes when the test ends.
class ModelFolder : public StandInMeshDevice
{
protected:
    void SetUp() override
    {
        StandInMeshDevice::SetUp();
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        EffectManager::Instance().SetDevice(device_.get());
        GetModelManager()->SetDevice(device_.get());
    }

    void TearDown() override
    {
        DestroyModelManager();
        DestroyAnimationManager();
        MaterialManager::Destroy();
        EffectManager::Instance().DestroyAll();
        EffectManager::Instance().SetDevice(nullptr);
        StandInMeshDevice::TearDown();
    }

    void WriteModel(const std::string& name, const ModelSamples::Model& model,
                    MeshSamples::Form form = MeshSamples::Form::Binary)
    {
        WriteFile(name, ModelSamples::SaveModel(model, form));
    }

    // Makes the file's folders first.
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(folder_.PathOf(name)).parent_path());
        folder_.Write(name, bytes);
    }

    // Moves the present clock on by that many milliseconds.
    void Present(std::uint32_t milliseconds)
    {
        clock_.Advance(milliseconds);
        device_->Present(&window_, false, false);
    }

    TempFolder folder_;
};
