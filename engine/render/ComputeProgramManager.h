#pragma once

#include "core/RefHolder.h"
#include "render/ComputeProgram.h"
#include "render/NameKeyedCache.h"

#include <cstddef>

class DAL_Device;

// The compute programs by path (keyed by HashIdPath, so case and slash kind
// do not matter). A program leaves the cache when its last reference goes,
// unless it was asked for with keep-alive: then the cache holds a reference
// of its own until DestroyAll. Requests may come from any thread.
class ComputeProgramManager
{
public:
    ComputeProgramManager() = default;
    // Destroys the remaining programs.
    ~ComputeProgramManager();
    ComputeProgramManager(const ComputeProgramManager&) = delete;
    ComputeProgramManager& operator=(const ComputeProgramManager&) = delete;

    // The device new programs are made on; null while there is none.
    void SetDevice(DAL_Device* device);

    // The program of the path, cached or loaded now (from HLSL text with
    // fromSource, else from compiled code). Empty when the file is missing or
    // the device makes no shader or constant block of it; nothing is cached
    // then.
    RefHolder<ComputeProgram> GetComputeProgram(const char* name, bool fromSource, bool keepAlive);
    // Forgets the program's entry; its destructor calls this.
    void Remove(ComputeProgram* program);
    // Destroys every program, whatever references remain; holders still
    // pointing at one must not be used afterwards. For the renderer's
    // shutdown, before the device goes.
    void DestroyAll();

    std::size_t GetCount();

private:
    NameKeyedCache<ComputeProgram> cache_;
    DAL_Device* device_ = nullptr;
};

// The one manager, made on first use.
ComputeProgramManager* GetComputeProgramManager();
// Null when none has been made since the last deletion.
ComputeProgramManager* ExistingComputeProgramManager();
// For the application's teardown; a manager still there at exit is deleted
// then.
void DestroyComputeProgramManager();
