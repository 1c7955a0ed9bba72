#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/EmptyStateObject.h"

#include <SDL.h>

#include <filesystem>

namespace
{
constexpr char kEffectReader[] = "EffectFile";

// One Direct3D 11 stand-in device for the life of the program, on SDL's
// dummy video driver.
DAL_Device* EffectFuzzDevice()
{
    static DAL_Device* const device = [] {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        static DAL_HeadlessWindow window(16, 16);
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        return DAL_Device::Create(0, 0, false, &window, 0, false, 0, false, 0);
    }();
    return device;
}

// Reads the bytes as an effect file of the shader folder, then draws every
// pass once (shaders, bindings, states and uploads), asks each for a
// variant and reloads the effect from the same bytes. Returns the passes
// drawn.
std::uint32_t ReadEffectFile(const std::uint8_t* data, std::size_t size)
{
    DAL_Device* device = EffectFuzzDevice();
    const std::string& folder = ScratchFolder::Of(kEffectReader);
    if (device == nullptr || folder.empty())
        return 0;
    std::error_code failed;
    std::filesystem::create_directories(folder + "Shaders", failed);
    if (failed || !ScratchFolder::UseAsRoot(GetResourceManager(), kEffectReader) ||
        !ScratchFolder::Write(kEffectReader, "Shaders/Fuzz.efo.dx11", data, size))
        return 0;

    EffectManager& manager = EffectManager::Instance();
    manager.SetDevice(device);
    RefHolder<DAL_Commandbuffer> commandbuffer;
    device->GetImmediateCommandbuffer(&commandbuffer);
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

const FuzzReaderRegistration registration(kEffectReader, ReadEffectFile);
} // namespace
