#include "FuzzReaders.h"
#include "GlFuzzDevice.h"
#include "ScratchFolder.h"
#include "StandInFuzzDevice.h"

#include "dal/DAL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/EmptyStateObject.h"

#include <filesystem>

namespace
{
constexpr char kEffectReader[] = "EffectFile";

// Draws every pass of the effect file of the device's kind once (shaders,
// bindings, states and uploads), asks each for a variant and reloads the
// effect from the same bytes. Returns the passes drawn.
std::uint32_t DrawEffect(DAL_Device& device)
{
    EffectManager& manager = EffectManager::Instance();
    manager.SetDevice(&device);
    RefHolder<DAL_Commandbuffer> commandbuffer;
    device.GetImmediateCommandbuffer(&commandbuffer);
    commandbuffer->Acquire();
    RefHolder<RefCounted> none;
    GetEmptyStateObject(&none);
    std::uint32_t passes = 0;
    {
        RefHolder<Effect> effect = manager.GetEffect("Fuzz.efo");
        for (std::uint32_t index = 0; effect && index < effect->GetTechniqueCount(); ++index)
        {
            EffectTechnique& technique = *effect->GetTechnique(index);
            for (std::uint32_t passIndex = 0; passIndex < technique.GetPassCount(); ++passIndex)
            {
                EffectPass& pass = *technique.GetPass(passIndex);
                pass.Begin(commandbuffer, passIndex % 2 == 1);
                pass.Commit();
                pass.End();
                technique.GetPassVariant(pass, none, none, none);
                ++passes;
            }
        }
        if (effect)
            effect->Reload();
    }
    manager.DestroyAll();
    manager.SetDevice(nullptr);
    commandbuffer->Unacquire();
    return passes;
}

// Reads the bytes as an effect file of the shader folder on both kinds of
// device: the Direct3D 11 stand-in's file, whose shaders are SPIR-V
// modules, and the GL device's, whose shaders are GLSL text. Returns the
// passes drawn.
std::uint32_t ReadEffectFile(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = ScratchFolder::Of(kEffectReader);
    if (folder.empty())
        return 0;
    std::error_code failed;
    std::filesystem::create_directories(folder + "Shaders", failed);
    if (failed || !ScratchFolder::UseAsRoot(GetResourceManager(), kEffectReader))
        return 0;
    std::uint32_t passes = 0;
    if (DAL_Device* standIn = StandInFuzzDevice();
        standIn != nullptr && ScratchFolder::Write(kEffectReader, "Shaders/Fuzz.efo.dx11", data, size))
        passes += DrawEffect(*standIn);
    DAL_Device* gl = GlFuzzDevice();
    if (gl != nullptr && ScratchFolder::Write(kEffectReader, "Shaders/Fuzz.efo.GLSL", data, size))
    {
        DAL_GLSL_DeviceWorkScope work(static_cast<DAL_GLSL_Device&>(*gl));
        DAL_Device::SelectType(DAL_DEVICE_GLSL);
        if (work.HasContext())
            passes += DrawEffect(*gl);
        DAL_Device::SelectType(DAL_DEVICE_DX11);
    }
    return passes;
}

const FuzzReaderRegistration effectFileRegistration(kEffectReader, ReadEffectFile);
} // namespace
