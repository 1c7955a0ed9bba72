#include "platform/ShaderCompilerLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace
{
std::atomic<const ShaderCompilerEntryPoints*> g_compilerStandIn{nullptr};

void* CompilerLibraryHandle()
{
    static std::once_flag loaded;
    static void* handle = nullptr;
    // A failed load counts as done too, so the handle stays null and dlopen is not tried again.
    std::call_once(loaded, [] { handle = dlopen(ShaderCompilerLibrary::kLibraryName, RTLD_NOW | RTLD_LOCAL); });
    return handle;
}

// One compile export and the release, from the stand-in while one is set.
template <typename Function>
bool FindCompilerEntryPoints(ShaderCompilerEntryPoints& entryPoints, Function ShaderCompilerEntryPoints::*compile,
                             const char* compileExport)
{
    if (const ShaderCompilerEntryPoints* standIn = g_compilerStandIn.load(std::memory_order_acquire))
    {
        entryPoints = *standIn;
        return entryPoints.*compile != nullptr && entryPoints.releaseResult != nullptr;
    }
    void* handle = CompilerLibraryHandle();
    if (handle == nullptr)
        return false;
    // dlsym gives null for a missing export, so entryPoints may be half filled when the result is
    // false.
    entryPoints.*compile = reinterpret_cast<Function>(dlsym(handle, compileExport));
    entryPoints.releaseResult = reinterpret_cast<ShaderCompilerEntryPoints::ReleaseResult>(
        dlsym(handle, ShaderCompilerLibrary::kReleaseExport));
    return entryPoints.*compile != nullptr && entryPoints.releaseResult != nullptr;
}
} // namespace

bool ShaderCompilerLibrary::GetEntryPoints(ShaderCompilerEntryPoints& entryPoints)
{
    return FindCompilerEntryPoints(entryPoints, &ShaderCompilerEntryPoints::compile, kCompileExport);
}

bool ShaderCompilerLibrary::GetShaderEntryPoints(ShaderCompilerEntryPoints& entryPoints)
{
    return FindCompilerEntryPoints(entryPoints, &ShaderCompilerEntryPoints::compileShader, kCompileShaderExport);
}

void ShaderCompilerLibrary::SetStandIn(const ShaderCompilerEntryPoints* standIn)
{
    g_compilerStandIn.store(standIn, std::memory_order_release);
}
