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
    std::call_once(loaded, [] { handle = dlopen(ShaderCompilerLibrary::kLibraryName, RTLD_NOW | RTLD_LOCAL); });
    return handle;
}
} // namespace

bool ShaderCompilerLibrary::GetEntryPoints(ShaderCompilerEntryPoints& entryPoints)
{
    if (const ShaderCompilerEntryPoints* standIn = g_compilerStandIn.load(std::memory_order_acquire))
    {
        entryPoints = *standIn;
        return entryPoints.compile != nullptr && entryPoints.releaseResult != nullptr;
    }
    void* handle = CompilerLibraryHandle();
    if (handle == nullptr)
        return false;
    entryPoints.compile = reinterpret_cast<ShaderCompilerEntryPoints::Compile>(dlsym(handle, kCompileExport));
    entryPoints.releaseResult =
        reinterpret_cast<ShaderCompilerEntryPoints::ReleaseResult>(dlsym(handle, kReleaseExport));
    return entryPoints.compile != nullptr && entryPoints.releaseResult != nullptr;
}

void ShaderCompilerLibrary::SetStandIn(const ShaderCompilerEntryPoints* standIn)
{
    g_compilerStandIn.store(standIn, std::memory_order_release);
}
